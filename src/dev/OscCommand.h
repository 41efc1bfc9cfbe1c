#pragma once
// What an OSC message asks of the playing demo, read from its address and arguments, and carried
// out on the live overrides and the music between two frames.
//   /orvane/input/OP/PORT VALUE   override an unconnected input (VALUE an f, d or i)
//   /orvane/release/OP/PORT       drop that override; /orvane/release drops all of them
//   /orvane/get/OP/PORT           reply /orvane/value/OP/PORT with the float the input gives now
//   /orvane/time SECONDS          seek
//   /orvane/pause 1|0             pause or resume
//   /orvane/save                  save the overrides into the document
// Reading is a pure function of the message, so that it can be fuzzed alone. A refusal is the
// reason, to follow the address on the message's line ("takes 1 or 0, got 2").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

class LiveEditing;
class Player;

// One argument of a message as commands see it: its OSC type tag, and its value for the numeric
// tags f, d and i.
struct OscArgument {
  char type = 0;
  double number = 0.0;
};

struct OscCommand {
  enum class Kind { Input, Release, ReleaseAll, Get, Time, Pause, Save };
  Kind kind = Kind::Save;
  int32_t op = 0;    // Input, Release, Get
  std::string port;  // Input, Release, Get
  double value = 0.0;  // Input: the value (a float); Time: seconds; Pause: 1 pauses, 0 resumes
};

// The command of a message, or why it is none.
std::variant<OscCommand, std::string> ParseOscCommand(std::string_view address, std::span<const OscArgument> arguments);

// An address as a line may show it: bytes outside printable ASCII as \xHH, at most 120 of them.
std::string PrintableAddress(std::string_view address);

// What carrying out a command gives: a refusal (nothing changed), or a reply for the sender.
struct OscReply {
  std::string address;
  float value = 0.0f;
};
struct OscOutcome {
  std::optional<std::string> refusal;
  std::optional<OscReply> reply;
};

// Carries out `command` on the player's graph through `editing`, and on its music (none: time and
// pause are refused). Saving reports through `editing` itself. The refusal is a reason, as above.
OscOutcome ApplyOscCommand(const OscCommand& command, LiveEditing& editing, Player& player);

}  // namespace orvane
