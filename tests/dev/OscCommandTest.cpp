/*
 * Tests the OSC control path in two stages. ParseOscCommand turns an address and typed arguments
 * into an OscCommand, or into a reason string when it refuses. ApplyOscCommand then carries the
 * command out on a LiveEditing and a Player, and returns an OscOutcome that holds a refusal or a
 * reply. Send chains both stages the way an incoming message would. Commands that need music are
 * refused until a MusicChannel is set on the player. The save test swaps the document writer for a
 * lambda so the values handed over can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/MusicChannel.h"
#include "dev/LiveEditing.h"
#include "dev/OscCommand.h"
#include "support/GraphFixture.h"
#include "support/OverrideDocument.h"

namespace orvane {
namespace {

constexpr const char* kDocument = testing::kOverrideDocument;

// Arguments carry their number as a double next to a type letter, so these test values are
// doubles.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(OscCommand, AddressesAndArgumentsAreReadOrRefusedWithTheReason) {
  using Kind = OscCommand::Kind;
  struct Good {
    const char* address;
    std::vector<OscArgument> arguments;
    Kind kind;
    int32_t op;
    const char* port;
    double value;
  };
  // Leading zeros in OP are accepted (007 reads as 7), an 'i' argument becomes a double, and pause
  // takes 1 or 0 under any numeric tag. Commands without an operator or port leave 0 and an empty
  // port.
  const Good good[] = {
      {"/orvane/input/66/Clear.R", {{'f', 0.25}}, Kind::Input, 66, "Clear.R", 0.25},
      {"/orvane/input/2/Offset", {{'d', -1e30}}, Kind::Input, 2, "Offset", -1e30},
      {"/orvane/input/0/Color.G", {{'i', 3}}, Kind::Input, 0, "Color.G", 3.0},
      {"/orvane/input/007/Offset", {{'i', 1}}, Kind::Input, 7, "Offset", 1.0},
      {"/orvane/release/2/Offset", {}, Kind::Release, 2, "Offset", 0.0},
      {"/orvane/release", {}, Kind::ReleaseAll, 0, "", 0.0},
      {"/orvane/get/12/Scale.X", {}, Kind::Get, 12, "Scale.X", 0.0},
      {"/orvane/time", {{'f', 12.5}}, Kind::Time, 0, "", 12.5},
      {"/orvane/time", {{'i', -3}}, Kind::Time, 0, "", -3.0},
      {"/orvane/pause", {{'i', 1}}, Kind::Pause, 0, "", 1.0},
      {"/orvane/pause", {{'f', 0.0}}, Kind::Pause, 0, "", 0.0},
      {"/orvane/pause", {{'d', 1.0}}, Kind::Pause, 0, "", 1.0},
      {"/orvane/save", {}, Kind::Save, 0, "", 0.0},
  };
  for (const Good& c : good) {
    const auto parsed = ParseOscCommand(c.address, c.arguments);
    const OscCommand* command = std::get_if<OscCommand>(&parsed);
    // When parsing fails, the reason is printed so the failing address can be seen.
    ASSERT_NE(command, nullptr) << c.address << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(command->kind, c.kind) << c.address;
    EXPECT_EQ(command->op, c.op) << c.address;
    EXPECT_EQ(command->port, c.port) << c.address;
    EXPECT_EQ(command->value, c.value) << c.address;
  }

  struct Bad {
    std::string address;
    std::vector<OscArgument> arguments;
    std::string reason;
  };
  // The address must match exactly, with no missing or extra segment. OP must be plain digits that
  // fit in an operator number, and PORT may hold no spaces or control bytes, so 65 characters is
  // refused. A wrong argument list is quoted by its type letters, such as "ff", while a single
  // numeric argument is quoted by its value. 1e300 fits a double but not a float.
  const Bad bad[] = {
      {"/orvane/fly", {}, "unknown address"},
      {"/orvane", {}, "unknown address"},
      {"/orvane/", {}, "unknown address"},
      {"/other/input/2/Offset", {{'f', 1.0}}, "unknown address"},
      {"orvane/save", {}, "unknown address"},
      {"/orvane/save/now", {}, "unknown address"},
      {"/orvane/time/2", {{'f', 1.0}}, "unknown address"},
      {"/orvane/input", {{'f', 1.0}}, "the address is /orvane/input/OP/PORT"},
      {"/orvane/input/2", {{'f', 1.0}}, "the address is /orvane/input/OP/PORT"},
      {"/orvane/input/2/", {{'f', 1.0}}, "the address is /orvane/input/OP/PORT"},
      {"/orvane/input//Offset", {{'f', 1.0}}, "the address is /orvane/input/OP/PORT"},
      {"/orvane/input/2/Offset/x", {{'f', 1.0}}, "the address is /orvane/input/OP/PORT"},
      {"/orvane/get/2", {}, "the address is /orvane/get/OP/PORT"},
      {"/orvane/release/2/", {}, "the address is /orvane/release/OP/PORT"},
      {"/orvane/input/x/Offset", {{'f', 1.0}}, "OP 'x' is not an operator number"},
      {"/orvane/input/-1/Offset", {{'f', 1.0}}, "OP '-1' is not an operator number"},
      {"/orvane/input/+1/Offset", {{'f', 1.0}}, "OP '+1' is not an operator number"},
      {"/orvane/input/1.5/Offset", {{'f', 1.0}}, "OP '1.5' is not an operator number"},
      {"/orvane/input/99999999999/Offset", {{'f', 1.0}}, "OP '99999999999' is not an operator number"},
      {"/orvane/input/\x01\xff/Offset", {{'f', 1.0}}, "OP '\\x01\\xff' is not an operator number"},
      {"/orvane/input/2/\x1b[2J", {{'f', 1.0}}, "PORT '\\x1b[2J' is not an input name"},
      {"/orvane/get/2/Off set", {}, "PORT 'Off set' is not an input name"},
      {"/orvane/release/2/" + std::string(65, 'x'), {}, "PORT '" + std::string(65, 'x') + "' is not an input name"},
      {"/orvane/input/2/Offset", {}, "takes one number (f, d or i), got no argument"},
      {"/orvane/input/2/Offset", {{'s', 0.0}}, "takes one number (f, d or i), got \"s\""},
      {"/orvane/input/2/Offset", {{'h', 0.0}}, "takes one number (f, d or i), got \"h\""},
      {"/orvane/input/2/Offset", {{'T', 0.0}}, "takes one number (f, d or i), got \"T\""},
      {"/orvane/input/2/Offset", {{'f', 1.0}, {'f', 2.0}}, "takes one number (f, d or i), got \"ff\""},
      {"/orvane/input/2/Offset", {{'f', kNaN}}, "the value is not finite"},
      {"/orvane/input/2/Offset", {{'d', -kInfinity}}, "the value is not finite"},
      {"/orvane/input/2/Offset", {{'d', 1e300}}, "1e+300 is beyond the range of a float"},
      {"/orvane/time", {}, "takes one number of seconds (f, d or i), got no argument"},
      {"/orvane/time", {{'s', 0.0}}, "takes one number of seconds (f, d or i), got \"s\""},
      {"/orvane/time", {{'f', kInfinity}}, "the time is not finite"},
      {"/orvane/pause", {}, "takes 1 or 0, got no argument"},
      {"/orvane/pause", {{'i', 2}}, "takes 1 or 0, got 2"},
      {"/orvane/pause", {{'f', 0.5}}, "takes 1 or 0, got 0.5"},
      {"/orvane/pause", {{'d', kNaN}}, "takes 1 or 0, got nan"},
      {"/orvane/pause", {{'T', 0.0}}, "takes 1 or 0, got \"T\""},
      {"/orvane/save", {{'f', 1.0}}, "takes no argument, got 1"},
      {"/orvane/release", {{'i', 1}, {'i', 0}}, "takes no argument, got \"ii\""},
      {"/orvane/release/2/Offset", {{'s', 0.0}}, "takes no argument, got \"s\""},
      {"/orvane/get/2/Offset", {{'f', 0.0}}, "takes no argument, got 0"},
  };
  for (const Bad& c : bad) {
    const auto parsed = ParseOscCommand(c.address, c.arguments);
    const std::string* reason = std::get_if<std::string>(&parsed);
    // PrintableAddress escapes the control bytes in the bad addresses so they cannot garble the
    // test output.
    ASSERT_NE(reason, nullptr) << PrintableAddress(c.address);
    EXPECT_EQ(*reason, c.reason) << PrintableAddress(c.address);
  }
}

TEST(OscCommand, AddressesInLinesAreEscapedAndCut) {
  EXPECT_EQ(PrintableAddress("/orvane/input/66/Clear.R"), "/orvane/input/66/Clear.R");
  // A newline becomes \x0a, a backslash is doubled and 0x7f is escaped, while '[' and letters stay
  // as they are.
  EXPECT_EQ(PrintableAddress(std::string("/a\nb\x1b[2J\\\x7f", 10)), "/a\\x0ab\\x1b[2J\\\\\\x7f");
  const std::string shown = PrintableAddress("/" + std::string(5000, 'x'));
  // The 5001-character address is cut to 120 characters plus three dots, which is 123.
  EXPECT_EQ(shown.size(), 123u);
  EXPECT_TRUE(shown.ends_with("xxx..."));
}

// Runs a message through reading and carrying out.
OscOutcome Send(std::string_view address, std::vector<OscArgument> arguments, LiveEditing& editing, Player& player) {
  const auto parsed = ParseOscCommand(address, arguments);
  EXPECT_TRUE(std::holds_alternative<OscCommand>(parsed)) << address;
  // If parsing failed, the expectation above records the failure and an empty outcome lets the
  // test carry on.
  if (!std::holds_alternative<OscCommand>(parsed)) return {};
  return ApplyOscCommand(std::get<OscCommand>(parsed), editing, player);
}

// The evaluation writes its result into player.scalar, which is read straight after.
float InputNow(testing::LoadedGraph& graph, InputAddress at, float time) {
  graph.input(static_cast<size_t>(at.op), static_cast<size_t>(at.input)).Evaluate(time, graph.player);
  return graph.player.scalar;
}

TEST(OscCommand, CommandsOverrideReadBackAndReleaseInputs) {
  testing::LoadedGraph graph(kDocument);
  LiveEditing editing(graph.player);
  constexpr InputAddress kAmplitude{2, 1};
  constexpr InputAddress kOffset{2, 4};

  // A command with no refusal has been applied, and the 'i' argument 4 is taken as the number 4.
  EXPECT_FALSE(Send("/orvane/input/2/Offset", {{'f', 0.25}}, editing, graph.player).refusal);
  EXPECT_FALSE(Send("/orvane/input/2/Amplitude", {{'i', 4}}, editing, graph.player).refusal);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.25f);
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 4.0f);
  // sin(1 * 0 + 0) * 4 + 0.25 at time 0, the time without music.
  EXPECT_EQ(graph.EvalFloat(2, 0, 0.0f), 0.25f);

  const OscOutcome got = Send("/orvane/get/2/Offset", {}, editing, graph.player);
  EXPECT_FALSE(got.refusal);
  ASSERT_TRUE(got.reply);
  // A get replies on /orvane/value/OP/PORT with the input's current value.
  EXPECT_EQ(got.reply->address, "/orvane/value/2/Offset");
  EXPECT_EQ(got.reply->value, 0.25f);
  // A connected input gives what its source gives: Time at 0.
  const OscOutcome connected = Send("/orvane/get/2/Value", {}, editing, graph.player);
  ASSERT_TRUE(connected.reply);
  EXPECT_EQ(connected.reply->value, 0.0f);

  EXPECT_FALSE(Send("/orvane/release/2/Offset", {}, editing, graph.player).refusal);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.5f);
  // The second release of Offset is refused because its override has already gone.
  EXPECT_EQ(*Send("/orvane/release/2/Offset", {}, editing, graph.player).refusal, "2/Offset has no override");
  // Releasing all also clears Amplitude, so its curve is back.
  EXPECT_FALSE(Send("/orvane/release", {}, editing, graph.player).refusal);
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 2.0f);  // the curve again
  EXPECT_EQ(editing.overrides().size(), 0u);
}

TEST(OscCommand, WhatCannotBeCarriedOutIsRefusedAndChangesNothing) {
  testing::LoadedGraph graph(kDocument);
  LiveEditing editing(graph.player);
  // One override is set first, so the final checks show that the refused commands left it in
  // place.
  ASSERT_FALSE(Send("/orvane/input/2/Offset", {{'f', 0.25}}, editing, graph.player).refusal);
  // All the Sends run in order while the array is built, before any check.
  const std::pair<OscOutcome, const char*> cases[] = {
      {Send("/orvane/input/9/Offset", {{'f', 1.0}}, editing, graph.player), "no operator 9"},
      {Send("/orvane/input/2/offset", {{'f', 1.0}}, editing, graph.player), "#2 Sin has no input offset"},
      {Send("/orvane/input/2/Value", {{'f', 1.0}}, editing, graph.player), "2/Value is connected"},
      {Send("/orvane/input/3/SceneIn", {{'f', 1.0}}, editing, graph.player),
       "3/SceneIn is a scene input and holds no value"},
      {Send("/orvane/input/3/PointLight", {{'f', 1.0}}, editing, graph.player), "3/PointLight takes a text"},
      {Send("/orvane/release/9/Offset", {}, editing, graph.player), "no operator 9"},
      {Send("/orvane/get/2/Nothing", {}, editing, graph.player), "#2 Sin has no input Nothing"},
      {Send("/orvane/get/3/PointLight", {}, editing, graph.player), "3/PointLight is a text input"},
      {Send("/orvane/time", {{'f', 3.0}}, editing, graph.player), "the demo has no music to seek"},
      {Send("/orvane/pause", {{'i', 1}}, editing, graph.player), "the demo has no music to pause"},
  };
  for (const auto& [outcome, reason] : cases) {
    ASSERT_TRUE(outcome.refusal) << reason;
    EXPECT_EQ(*outcome.refusal, reason);
    EXPECT_FALSE(outcome.reply) << reason;
  }
  EXPECT_EQ(editing.overrides().size(), 1u);
  EXPECT_EQ(InputNow(graph, {2, 4}, 0.0f), 0.25f);
}

TEST(OscCommand, TimeAndPauseMoveTheMusic) {
  testing::LoadedGraph graph(kDocument);
  LiveEditing editing(graph.player);
  double now = 100.0;
  // The music is silent and its clock reads now, so the test moves time by changing that variable.
  graph.player.music = MusicChannel::Load(ORVANE_SOURCE_DIR "/examples/first-light/music.ogg",
                                          MusicChannel::Output::Silent, [&] { return now; });
  ASSERT_NE(graph.player.music, nullptr);
  MusicChannel& music = *graph.player.music;
  music.Play(0.0);
  now += 2.0;
  // Playing from 0 and advancing the clock by 2 seconds puts the position at 2.
  EXPECT_DOUBLE_EQ(music.PositionSeconds(), 2.0);

  EXPECT_FALSE(Send("/orvane/time", {{'d', 12.5}}, editing, graph.player).refusal);
  EXPECT_DOUBLE_EQ(music.PositionSeconds(), 12.5);
  // The value an input gives now is the value at the music's position: Time into Sin's Value.
  const OscOutcome got = Send("/orvane/get/2/Value", {}, editing, graph.player);
  ASSERT_TRUE(got.reply);
  // Time feeds Sin's Value, so the value read is the music position after the seek.
  EXPECT_EQ(got.reply->value, 12.5f);

  EXPECT_FALSE(Send("/orvane/pause", {{'i', 1}}, editing, graph.player).refusal);
  EXPECT_TRUE(music.paused());
  now += 5.0;
  // While paused, the 5 seconds of clock time do not move the position.
  EXPECT_DOUBLE_EQ(music.PositionSeconds(), 12.5);
  EXPECT_FALSE(Send("/orvane/pause", {{'f', 0.0}}, editing, graph.player).refusal);
  EXPECT_FALSE(music.paused());
  now += 1.0;
  // After resuming, one second of clock time takes the position from 12.5 to 13.5.
  EXPECT_DOUBLE_EQ(music.PositionSeconds(), 13.5);
  // Before the start or past the end: the music's own ends.
  EXPECT_FALSE(Send("/orvane/time", {{'i', -4}}, editing, graph.player).refusal);
  // A seek to -4 ends at 0, the start of the music.
  EXPECT_DOUBLE_EQ(music.PositionSeconds(), 0.0);
}

TEST(OscCommand, SaveHandsTheOverridesToTheDocumentWriter) {
  testing::LoadedGraph graph(kDocument);
  std::vector<StoredValue> written;
  // The lambda stands in for the document writer and reports every value it receives as stored.
  LiveEditing editing(graph.player, "demo.opr", [&](const std::filesystem::path&, std::span<const StoredValue> values) {
    written.assign(values.begin(), values.end());
    SaveResult result;
    result.stored = static_cast<int32_t>(values.size());
    return result;
  });
  ASSERT_FALSE(Send("/orvane/input/2/Offset", {{'f', 0.75}}, editing, graph.player).refusal);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Send("/orvane/save", {}, editing, graph.player).refusal);
  // A save reports its count of stored values on stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvane: saved demo.opr (1 values)\n");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].inputName, "Offset");
  // The written value is the float from the 'f' argument, stored under the input's name.
  EXPECT_EQ(std::get<float>(written[0].value), 0.75f);
}

}  // namespace
}  // namespace orvane
