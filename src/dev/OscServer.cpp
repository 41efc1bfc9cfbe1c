/*
 * Listens for OSC on a UDP socket and carries out what arrives. Open resolves HOST:PORT to an IPv4
 * address, binds a non-blocking datagram socket there and records the port actually bound. Poll is
 * meant to be called once a frame. It reads up to kPacketsPerPoll datagrams into the reused buffer
 * and splits each one with ReadOscPacket. Each message is then parsed and applied, refusals are
 * printed, and replies go back to the sender of that datagram. Failures only print a line, and
 * nothing is retried.
 */
#include "dev/OscServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "dev/OscCommand.h"
#include "dev/OscPacket.h"

namespace orvane {
namespace {

// Larger than any UDP datagram over IPv4.
constexpr size_t kLargestPacket = 65536;

void PrintLine(const std::string& line) { std::fprintf(stderr, "orvane: osc: %s\n", line.c_str()); }

struct AddressInfoFree {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

// When port 0 was asked for, this reads the port the system chose. It returns 0 if the socket
// cannot be queried.
int BoundPort(int socket) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  return ntohs(bound.sin_port);
}

// Bytes come back empty only when the reply could not be serialised, and then nothing is sent.
void Answer(int socket, const OscReply& reply, const sockaddr_in& sender) {
  const std::vector<uint8_t> bytes = WriteOscFloatMessage(reply.address, reply.value);
  if (bytes.empty()) return;
  // A sender that no longer listens is no concern of the demo's.
  sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&sender), sizeof sender);
}

// A refusal from parsing or from applying is printed after the message's printable address. Any
// reply goes to the sender of the datagram that carried this message.
void CarryOut(const OscMessage& message, LiveEditing& editing, Player& player, int socket, const sockaddr_in& sender) {
  auto parsed = ParseOscCommand(message.address, message.arguments);
  if (auto* reason = std::get_if<std::string>(&parsed)) {
    PrintLine(PrintableAddress(message.address) + ": " + *reason);
    return;
  }
  const OscOutcome outcome = ApplyOscCommand(std::get<OscCommand>(parsed), editing, player);
  if (outcome.refusal) PrintLine(PrintableAddress(message.address) + ": " + *outcome.refusal);
  if (outcome.reply) Answer(socket, *outcome.reply, sender);
}

}  // namespace

std::unique_ptr<OscServer> OscServer::Open(const std::string& host, int port, std::string& error) {
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // With AI_NUMERICSERV the port string is used as a number, never looked up as a service name.
  if (const int failure = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); failure != 0) {
    error = "cannot listen for OSC on " + where + ": " + gai_strerror(failure);
    return nullptr;
  }
  const std::unique_ptr<addrinfo, AddressInfoFree> addresses(found);
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Only the first resolved address is bound.
  if (socket < 0 || bind(socket, addresses->ai_addr, addresses->ai_addrlen) != 0) {
    error = "cannot listen for OSC on " + where + ": " + std::strerror(errno);
    // The socket is closed only when it was opened, so a bind failure does not leak it.
    if (socket >= 0) close(socket);
    return nullptr;
  }
  // The port is read back after bind, so port() reports the real port even when 0 was requested.
  return std::unique_ptr<OscServer>(new OscServer(socket, BoundPort(socket)));
}

OscServer::~OscServer() { close(socket_); }

int OscServer::Poll(LiveEditing& editing, Player& player) {
  std::vector<uint8_t>& packet = buffer_;
  // The buffer is sized above any IPv4 datagram, so recvfrom never has to cut one short.
  packet.resize(kLargestPacket);
  int read = 0;
  for (; read < kPacketsPerPoll; ++read) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t size =
        recvfrom(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    // On a non-blocking socket an empty queue makes recvfrom fail at once, so the loop ends and
    // this frame is not held up.
    if (size < 0) break;  // nothing waiting (or nothing readable): the next frame looks again
    for (const OscPacketPart& part : ReadOscPacket(std::span(packet.data(), static_cast<size_t>(size)))) {
      if (const auto* reason = std::get_if<std::string>(&part)) {
        PrintLine(*reason);
      } else {
        CarryOut(std::get<OscMessage>(part), editing, player, socket_, sender);
      }
    }
  }
  // This counts datagrams, not the messages inside them.
  return read;
}

}  // namespace orvane
