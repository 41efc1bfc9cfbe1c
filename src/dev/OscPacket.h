#pragma once
// The messages of one OSC 1.0 packet as it arrives in a UDP datagram: a message, or a bundle of
// messages and bundles. liblo reads each message (address, type tags, arguments); the bundle
// framing around them is read here. Time tags are not waited for: a bundle's messages are taken
// at once, in order. Nothing in the bytes is trusted: whatever cannot be read becomes a reason.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dev/OscCommand.h"

namespace orvane {

struct OscMessage {
  std::string address;
  std::vector<OscArgument> arguments;
};

// A message read, or why some bytes held none ("malformed message to /a/b (12 bytes): ...").
using OscPacketPart = std::variant<OscMessage, std::string>;

// Every message of the packet, in order. A bundle whose framing is broken gives one reason and
// none of its messages, so that it never takes effect in part.
std::vector<OscPacketPart> ReadOscPacket(std::span<const uint8_t> packet);

// The bytes of a message with one float argument, as a reply is sent.
std::vector<uint8_t> WriteOscFloatMessage(const std::string& address, float value);

}  // namespace orvane
