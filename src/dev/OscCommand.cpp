/*
 * Turns an OSC address and its arguments into a command or the reason it is refused, then carries
 * the command out on the live editing state and the player. ParseOscCommand parses the address
 * after the /orvane/ prefix into a kind and, for input commands, an operator number and input
 * name. It then checks the arguments for that kind and copies the first number into the command's
 * value. ApplyOscCommand looks the input up by name on the player's current graph before setting,
 * releasing or reading it, or seeks, pauses or resumes the music. Text that came over the wire
 * passes through PrintableAddress before it appears in a message.
 */
#include "dev/OscCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "dev/LiveEditing.h"
#include "graph/Value.h"
#include "player/Player.h"

namespace orvane {
namespace {

constexpr std::string_view kPrefix = "/orvane/";
constexpr size_t kAddressShown = 120;

// Splits at every slash and keeps empty parts: "input/3/" gives "input", "3" and "". An empty text
// gives one empty part, so parts[0] always exists.
std::vector<std::string_view> SplitOnSlash(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t slash = text.find('/', start);
    parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// Type tags f, d and i count as numbers; their value is read from argument.number.
bool IsNumeric(const OscArgument& argument) {
  return argument.type == 'f' || argument.type == 'd' || argument.type == 'i';
}

// What was sent instead of what a command takes: "no argument", "2", "\"s\"".
std::string Shown(std::span<const OscArgument> arguments) {
  if (arguments.empty()) return "no argument";
  if (arguments.size() == 1 && IsNumeric(arguments[0])) {
    // %g prints compactly: 2.0 shows as "2".
    char number[32];
    std::snprintf(number, sizeof number, "%g", arguments[0].number);
    return number;
  }
  std::string types;
  // Each type tag passes through PrintableAddress, so a control byte sent as a tag is escaped.
  for (const OscArgument& argument : arguments) types += PrintableAddress(std::string_view(&argument.type, 1));
  return "\"" + types + "\"";
}

std::string Got(std::span<const OscArgument> arguments) { return "got " + Shown(arguments); }

bool OneNumber(std::span<const OscArgument> arguments) { return arguments.size() == 1 && IsNumeric(arguments[0]); }

// OP: a decimal operator number, nothing else.
std::optional<int32_t> ParseOperatorNumber(std::string_view text) {
  int32_t op = 0;
  // Only digits pass, so a sign, space or "+" is refused; from_chars then refuses a number beyond
  // int32_t, such as "99999999999".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), op);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return op;
}

// PORT: an input's name is printable ASCII without spaces, and short; anything else is none, and
// is not printed as it came (a terminal would take control bytes as commands).
bool CanBeInputName(std::string_view text) {
  constexpr size_t kLongestName = 64;
  if (text.size() > kLongestName) return false;
  for (const char c : text) {
    // Space, control bytes, DEL and every byte above it make the text no input name.
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  }
  return true;
}

using Parsed = std::variant<OscCommand, std::string>;

OscCommand Plain(OscCommand::Kind kind) {
  OscCommand command;
  command.kind = kind;
  return command;
}

// "/orvane/VERB/OP/PORT": the input the command is about.
Parsed ParseInputCommand(OscCommand::Kind kind, std::string_view verb, std::span<const std::string_view> parts) {
  const std::string form = "the address is /orvane/" + std::string(verb) + "/OP/PORT";
  // The parts are verb, OP and PORT: "/orvane/input/3" and "/orvane/input/3/x/y" both get the form
  // back.
  if (parts.size() != 3 || parts[1].empty() || parts[2].empty()) return form;
  const std::optional<int32_t> op = ParseOperatorNumber(parts[1]);
  if (!op) return "OP '" + PrintableAddress(parts[1]) + "' is not an operator number";
  if (!CanBeInputName(parts[2])) return "PORT '" + PrintableAddress(parts[2]) + "' is not an input name";
  OscCommand command = Plain(kind);
  command.op = *op;
  command.port = std::string(parts[2]);
  return command;
}

std::optional<std::string> CheckInputValue(std::span<const OscArgument> arguments) {
  if (!OneNumber(arguments)) return "takes one number (f, d or i), " + Got(arguments);
  const double value = arguments[0].number;
  if (!std::isfinite(value)) return std::string("the value is not finite");
  // Beyond the largest float the later conversion to float would not stay finite: 1e39 is refused.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return Shown(arguments) + " is beyond the range of a float";
  return std::nullopt;
}

std::optional<std::string> CheckArguments(OscCommand::Kind kind, std::span<const OscArgument> arguments) {
  switch (kind) {
    case OscCommand::Kind::Input: return CheckInputValue(arguments);
    case OscCommand::Kind::Time:
      if (!OneNumber(arguments)) return "takes one number of seconds (f, d or i), " + Got(arguments);
      if (!std::isfinite(arguments[0].number)) return std::string("the time is not finite");
      return std::nullopt;
    case OscCommand::Kind::Pause:
      // Exactly 0 or 1 of any numeric type passes: i 1 and f 1.0 both do, 0.5 does not.
      if (!OneNumber(arguments) || (arguments[0].number != 0.0 && arguments[0].number != 1.0)) {
        return "takes 1 or 0, " + Got(arguments);
      }
      return std::nullopt;
    case OscCommand::Kind::Release:
    case OscCommand::Kind::ReleaseAll:
    case OscCommand::Kind::Get:
    case OscCommand::Kind::Save:
      if (!arguments.empty()) return "takes no argument, " + Got(arguments);
      return std::nullopt;
  }
  return std::nullopt;
}

Parsed ParseAddress(std::string_view address) {
  if (!address.starts_with(kPrefix)) return std::string("unknown address");
  const std::vector<std::string_view> parts = SplitOnSlash(address.substr(kPrefix.size()));
  // An empty verb matches nothing below and gives "unknown address".
  const std::string_view verb = parts[0];
  using Kind = OscCommand::Kind;
  if (verb == "input") return ParseInputCommand(Kind::Input, verb, parts);
  if (verb == "get") return ParseInputCommand(Kind::Get, verb, parts);
  // A bare release drops every override; with more parts it addresses one input.
  if (verb == "release" && parts.size() == 1) return Plain(Kind::ReleaseAll);
  if (verb == "release") return ParseInputCommand(Kind::Release, verb, parts);
  // time, pause and save take nothing after the verb: "/orvane/time/x" is unknown.
  if (parts.size() == 1 && verb == "time") return Plain(Kind::Time);
  if (parts.size() == 1 && verb == "pause") return Plain(Kind::Pause);
  if (parts.size() == 1 && verb == "save") return Plain(Kind::Save);
  return std::string("unknown address");
}

}  // namespace

std::variant<OscCommand, std::string> ParseOscCommand(std::string_view address, std::span<const OscArgument> arguments) {
  Parsed parsed = ParseAddress(address);
  OscCommand* command = std::get_if<OscCommand>(&parsed);
  if (!command) return parsed;
  if (auto refusal = CheckArguments(command->kind, arguments)) return *refusal;
  // The checks allow at most one argument; a command without one keeps its default value.
  if (!arguments.empty()) command->value = arguments[0].number;
  return parsed;
}

std::string PrintableAddress(std::string_view address) {
  std::string shown;
  for (const char c : address.substr(0, kAddressShown)) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII is kept except backslash, which is doubled so it cannot be read as the start
    // of an escape; every other byte becomes \xHH. Only the first 120 bytes are shown, followed by
    // "..." when there were more.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, byte == '\\' ? "\\\\" : "\\x%02x", byte);
    shown += escaped;
  }
  if (address.size() > kAddressShown) shown += "...";
  return shown;
}

namespace {

struct Located {
  InputAddress at;
  const Port* port = nullptr;
};

std::variant<Located, std::string> LocateInput(const OscCommand& command, const Player& player) {
  auto found = LiveOverrides::Locate(player.operators, command.op, command.port);
  if (auto* reason = std::get_if<std::string>(&found)) return *reason;
  const InputAddress at = std::get<InputAddress>(found);
  // Locate has checked both indices, so indexing here stays in range.
  const Port& port = player.operators[static_cast<size_t>(at.op)]->inputs[static_cast<size_t>(at.input)];
  return Located{at, &port};
}

OscOutcome Refused(std::string reason) { return {std::move(reason), std::nullopt}; }

OscOutcome ApplyToInput(const OscCommand& command, LiveEditing& editing, Player& player) {
  auto located = LocateInput(command, player);
  if (auto* reason = std::get_if<std::string>(&located)) return Refused(*reason);
  const Located input = std::get<Located>(located);
  const std::string name = LiveOverrides::Name(player.operators, input.at);
  switch (command.kind) {
    case OscCommand::Kind::Input:
      // The reason editing.Set gives, if any, becomes the outcome's refusal.
      return {editing.Set(input.at, static_cast<float>(command.value)), std::nullopt};
    case OscCommand::Kind::Release:
      if (!editing.Release(input.at)) return Refused(name + " has no override");
      return {};
    case OscCommand::Kind::Get: {
      // Only float inputs can be read back as a number.
      if (input.port->type != kPortFloat) return Refused(name + " is a " + std::string(PortTypeName(input.port->type)) + " input");
      // Without music the value is read at time 0.
      const float now = player.music ? static_cast<float>(player.music->PositionSeconds()) : 0.0f;
      return {std::nullopt, OscReply{"/orvane/value/" + name, editing.FloatNow(input.at, now)}};
    }
    default: return {};
  }
}

}  // namespace

OscOutcome ApplyOscCommand(const OscCommand& command, LiveEditing& editing, Player& player) {
  switch (command.kind) {
    case OscCommand::Kind::Input:
    case OscCommand::Kind::Release:
    case OscCommand::Kind::Get: return ApplyToInput(command, editing, player);
    case OscCommand::Kind::ReleaseAll: editing.ReleaseAll(); return {};
    case OscCommand::Kind::Save: editing.Save(); return {};
    case OscCommand::Kind::Time:
      if (!player.music) return Refused("the demo has no music to seek");
      player.music->Seek(command.value);
      return {};
    case OscCommand::Kind::Pause:
      if (!player.music) return Refused("the demo has no music to pause");
      // Any value but 0 pauses; CheckArguments has already limited it to 0 or 1.
      if (command.value != 0.0) {
        player.music->Pause();
      } else {
        player.music->Resume();
      }
      return {};
  }
  return {};
}

}  // namespace orvane
