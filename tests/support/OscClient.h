#pragma once
// Test helpers for OSC: packets built by hand (so that they can also be built wrong) and a
// controller, a UDP socket on 127.0.0.1 that sends them and reads the replies.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::testing {

// OSC bytes as a controller sends them.
class OscBytes {
public:
  OscBytes& String(std::string_view text) {
    data_.insert(data_.end(), text.begin(), text.end());
    do data_.push_back(0);
    while (data_.size() % 4 != 0);
    return *this;
  }
  OscBytes& Raw(std::string_view bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  OscBytes& Int(int32_t value) { return BigEndian(static_cast<uint32_t>(value), 4); }
  OscBytes& Float(float value) { return BigEndian(std::bit_cast<uint32_t>(value), 4); }
  OscBytes& Double(double value) { return BigEndian(std::bit_cast<uint64_t>(value), 8); }
  OscBytes& Element(const OscBytes& element) {
    Int(static_cast<int32_t>(element.data_.size()));
    data_.insert(data_.end(), element.data_.begin(), element.data_.end());
    return *this;
  }
  OscBytes& Cut(size_t size) {
    data_.resize(size);
    return *this;
  }
  const std::vector<uint8_t>& data() const { return data_; }

private:
  OscBytes& BigEndian(uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) data_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> data_;
};

inline OscBytes MessageBytes(std::string_view address, std::string_view types) {
  OscBytes bytes;
  bytes.String(address).String(types);
  return bytes;
}

inline OscBytes BundleBytes() {
  OscBytes bytes;
  bytes.String("#bundle").Int(0).Int(1);  // time tag "immediately"
  return bytes;
}

// A controller: a UDP socket on 127.0.0.1 that sends to the server and reads its replies.
class OscController {
public:
  explicit OscController(int serverPort, const char* serverHost = "127.0.0.1") {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    server_.sin_family = AF_INET;
    inet_pton(AF_INET, serverHost, &server_.sin_addr);
    server_.sin_port = htons(static_cast<uint16_t>(serverPort));
    timeval wait{2, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~OscController() { close(socket_); }
  OscController(const OscController&) = delete;
  OscController& operator=(const OscController&) = delete;

  void Send(const OscBytes& packet) {
    const auto& bytes = packet.data();
    EXPECT_EQ(sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server_), sizeof server_),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next packet that arrives, waiting up to two seconds.
  std::optional<std::vector<uint8_t>> Receive() {
    std::vector<uint8_t> packet(65536);
    const ssize_t size = recv(socket_, packet.data(), packet.size(), 0);
    if (size < 0) return std::nullopt;
    packet.resize(static_cast<size_t>(size));
    return packet;
  }

private:
  int socket_ = -1;
  sockaddr_in server_{};
};

}  // namespace orvane::testing
