/*
 * Turns one UDP datagram into messages. ReadOscPacket checks for the bundle tag: a plain message
 * goes to ReadMessage, which gives liblo a copy to deserialise and turns its arguments into
 * OscArgument values. A bundle is walked here by ReadBundle, which reads each big-endian,
 * size-prefixed element and recurses into nested bundles up to a depth limit. A message that
 * cannot be read becomes a reason in its place, while a broken bundle frame throws away everything
 * read from that packet and leaves a single reason. WriteOscFloatMessage goes the other way,
 * serialising a one-float reply through liblo.
 */
#include "dev/OscPacket.h"

#include <lo/lo.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane {
namespace {

// The tag includes its terminating zero, so all 8 bytes of the padded OSC string are compared.
constexpr std::string_view kBundleTag{"#bundle\0", 8};
// Elements start at byte 16. The time tag is skipped and never read.
constexpr size_t kBundleHeader = 16;  // the tag and the time tag
// ReadOscPacket starts at depth 1, so at most eight levels of bundles are read.
constexpr int kMaxBundleDepth = 8;

// Any code not listed here, including 0 when liblo was never called, reads as "unreadable".
std::string_view ReasonOf(int code) {
  switch (code) {
    case LO_EINVALIDPATH: return "the address is not a terminated, padded string";
    case LO_ENOTYPE: return "there are no type tags";
    case LO_EINVALIDTYPE: return "the type tags are not a terminated, padded string";
    case LO_EBADTYPE: return "the type tags do not start with ','";
    case LO_ESIZE: return "the arguments do not fit the packet";
    case LO_EINVALIDARG: return "an argument is cut off, or a type tag is unknown";
    case LO_ETERM: return "a string argument is not terminated";
    case LO_EPAD: return "a string argument is not padded";
    case LO_EALLOC: return "out of memory";
    default: return "unreadable";
  }
}

// The deleter frees the liblo message on every return path of ReadMessage and
// WriteOscFloatMessage.
struct LoMessageFree {
  void operator()(lo_message message) const { lo_message_free(message); }
};
using LoMessage = std::unique_ptr<std::remove_pointer_t<lo_message>, LoMessageFree>;

// liblo leaves each argument in host order where the packet put it, 4-byte aligned only: it is
// copied out rather than read through its union, which a double would want 8-byte aligned.
template <class T>
double Copied(const void* value) {
  T read{};
  std::memcpy(&read, value, sizeof read);
  return static_cast<double>(read);
}

// Tags other than f, d and i keep 0.0 as their number. An int32 converts to double exactly.
OscArgument ArgumentOf(char type, const void* value) {
  OscArgument argument{type, 0.0};
  if (type == 'f') argument.number = Copied<float>(value);
  if (type == 'd') argument.number = Copied<double>(value);
  if (type == 'i') argument.number = Copied<int32_t>(value);
  return argument;
}

OscPacketPart ReadMessage(std::span<const uint8_t> bytes) {
  // liblo reads from a buffer it may be handed for writing; it gets a copy.
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  int result = 0;
  // An empty span is never handed to liblo. The reason is then "empty" rather than a liblo code.
  const LoMessage message(copy.empty() ? nullptr : lo_message_deserialise(copy.data(), copy.size(), &result));
  if (!message) {
    // The address is named only when liblo can find one in the bytes, and PrintableAddress limits
    // how much of it is shown.
    const char* path = copy.empty() ? nullptr : lo_get_path(copy.data(), static_cast<ssize_t>(copy.size()));
    const std::string to = path ? " to " + PrintableAddress(path) : std::string();
    return "malformed message" + to + " (" + std::to_string(bytes.size()) + " bytes): " +
           std::string(copy.empty() ? "empty" : ReasonOf(result));
  }
  // The address is the packet's first string, which liblo found terminated within it.
  OscMessage read{lo_get_path(copy.data(), static_cast<ssize_t>(copy.size())), {}};
  const int count = lo_message_get_argc(message.get());
  const char* types = lo_message_get_types(message.get());
  lo_arg** values = lo_message_get_argv(message.get());
  // Each argument pairs its type tag with its value at the same index, for the count liblo
  // reports.
  for (int i = 0; i < count; ++i) read.arguments.push_back(ArgumentOf(types[i], values[i]));
  return read;
}

uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

bool IsBundle(std::span<const uint8_t> bytes) {
  return bytes.size() >= kBundleTag.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), kBundleTag.size()) == kBundleTag;
}

// The elements of a bundle into `parts`; the reason when its framing (or a nested bundle's) is
// broken.
std::optional<std::string> ReadBundle(std::span<const uint8_t> bytes, int depth, std::vector<OscPacketPart>& parts) {
  if (depth > kMaxBundleDepth) return "bundles nested deeper than " + std::to_string(kMaxBundleDepth);
  if (bytes.size() < kBundleHeader) return std::string("no time tag");
  size_t at = kBundleHeader;
  // Each element is a 4-byte big-endian size followed by that many bytes. For example, if the
  // header is followed by a size of 20, the element covers bytes 20 to 39 and the next size is
  // read at byte 40.
  while (at < bytes.size()) {
    if (bytes.size() - at < 4) return "an element size is cut off at byte " + std::to_string(at);
    const uint32_t size = BigEndian32(bytes.data() + at);
    at += 4;
    // The size is compared with the bytes remaining rather than added to `at`, so a huge size
    // cannot wrap around. Sizes must be positive multiples of four, as OSC elements are padded.
    if (size == 0 || size % 4 != 0 || size > bytes.size() - at) {
      return "an element of " + std::to_string(size) + " bytes at byte " + std::to_string(at - 4) + " does not fit";
    }
    const std::span<const uint8_t> element = bytes.subspan(at, size);
    at += size;
    if (!IsBundle(element)) {
      // A message that cannot be read is appended as a reason, and the walk goes on with the next
      // element.
      parts.push_back(ReadMessage(element));
      continue;
    }
    // A broken frame in a nested bundle stops the whole walk.
    if (auto reason = ReadBundle(element, depth + 1, parts)) return reason;
  }
  return std::nullopt;
}

}  // namespace

std::vector<OscPacketPart> ReadOscPacket(std::span<const uint8_t> packet) {
  if (!IsBundle(packet)) return {ReadMessage(packet)};
  std::vector<OscPacketPart> parts;
  // Parts already read are dropped, so that none of this bundle's messages take effect.
  if (auto reason = ReadBundle(packet, 1, parts)) {
    return {"malformed bundle (" + std::to_string(packet.size()) + " bytes): " + *reason};
  }
  return parts;
}

std::vector<uint8_t> WriteOscFloatMessage(const std::string& address, float value) {
  const LoMessage message(lo_message_new());
  // An empty result tells the caller there is nothing to send.
  if (!message || lo_message_add_float(message.get(), value) != 0) return {};
  size_t size = 0;
  // Without a buffer, liblo allocates one of the size it reports. That buffer is copied out and
  // then released with std::free.
  void* bytes = lo_message_serialise(message.get(), address.c_str(), nullptr, &size);
  if (!bytes) return {};
  const auto* begin = static_cast<const uint8_t*>(bytes);
  std::vector<uint8_t> written(begin, begin + size);
  std::free(bytes);
  return written;
}

}  // namespace orvane
