#pragma once
// OSC over UDP for the playing demo (--osc [HOST:]PORT): a socket bound to one address, read
// without blocking between two frames, so that every command takes effect from the next frame on
// and no thread touches the player. Each packet goes through ReadOscPacket, each message through
// ParseOscCommand and ApplyOscCommand; /orvane/get is answered to the sender's address and port.
// Whatever cannot be read or carried out changes nothing and prints one line on stderr:
//   orvane: osc: ADDRESS: REASON
//   orvane: osc: malformed message to ADDRESS (N bytes): REASON
//
// The socket is ours rather than liblo's server: liblo takes a host in a server's URL as a
// multicast group and binds every interface, where this must listen on 127.0.0.1 alone unless told
// otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class LiveEditing;
class Player;

class OscServer {
public:
  // Listens on HOST:PORT (an IPv4 address or a name that has one; port 0 takes a free port);
  // nothing when it cannot, with the reason in `error`.
  static std::unique_ptr<OscServer> Open(const std::string& host, int port, std::string& error);
  ~OscServer();
  OscServer(const OscServer&) = delete;
  OscServer& operator=(const OscServer&) = delete;

  // The port it listens on.
  int port() const { return port_; }

  // Carries out the messages of the packets waiting, at most kPacketsPerPoll of them, so that a
  // flood cannot hold up a frame; the rest wait for the next call. Returns the packets read.
  int Poll(LiveEditing& editing, Player& player);
  static constexpr int kPacketsPerPoll = 64;

private:
  OscServer(int socket, int port) : socket_(socket), port_(port) {}

  int socket_ = -1;
  int port_ = 0;
  std::vector<uint8_t> buffer_;  // the packet being read
};

}  // namespace orvane
