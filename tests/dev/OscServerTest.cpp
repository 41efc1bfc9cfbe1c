/*
 * Checks how raw OSC datagrams become messages and how a UDP server applies them to a live-edited
 * graph. ReadOscPacket flattens a packet, nested bundles included, into one part per message:
 * either the parsed message or a one-line reason it could not be read. The Served fixture joins a
 * loaded two-operator graph, its LiveEditing, a loopback server and silent music driven by a fake
 * clock. Each test sends datagrams through an OscController, then calls Poll until the expected
 * count is read, capturing stderr. Last, it evaluates inputs or reads replies to see what changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/MusicChannel.h"
#include "dev/LiveEditing.h"
#include "dev/OscPacket.h"
#include "dev/OscServer.h"
#include "support/GraphFixture.h"
#include "support/OscClient.h"

namespace orvane {
namespace {

using testing::BundleBytes;
using testing::MessageBytes;
using testing::OscBytes;
using testing::OscController;

// #1 Time; #2 Sin with Value <- Time, Offset 0.5.
constexpr const char* kDocument =
    "operator { type: FinalOutput; }\n"
    "operator[] { type: Time; }\n"
    "operator[] { type: Sin; input[4] { Offset: 0.5; }\n"
    "  connection { source: 1; sourceProp: \"FloatOut\"; target: 2; targetProp: \"Value\"; } }\n";

// Operator 2, input 2. Messages name this input "Frequency", and the test checks that the name
// reaches this slot.
constexpr InputAddress kFrequency{2, 2};
// Operator 2, input 4, which the document gives an Offset of 0.5.
constexpr InputAddress kOffset{2, 4};

TEST(OscPacket, MessagesAndBundlesAreReadThroughLiblo) {
  const auto single = ReadOscPacket(MessageBytes("/orvane/input/2/Offset", ",f").Float(0.25f).data());
  ASSERT_EQ(single.size(), 1u);
  const auto& message = std::get<OscMessage>(single[0]);
  EXPECT_EQ(message.address, "/orvane/input/2/Offset");
  ASSERT_EQ(message.arguments.size(), 1u);
  EXPECT_EQ(message.arguments[0].type, 'f');
  // Every numeric argument is held as a double; 0.25 survives the float-to-double step exactly.
  EXPECT_EQ(message.arguments[0].number, 0.25);

  // The int and double arguments come back as numbers with their own type tags; the string
  // argument is checked only for its tag.
  const auto mixed = ReadOscPacket(MessageBytes("/x", ",ids").Int(-7).Double(1e300).String("text").data());
  ASSERT_EQ(mixed.size(), 1u);
  const auto& arguments = std::get<OscMessage>(mixed[0]).arguments;
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[0].type, 'i');
  EXPECT_EQ(arguments[0].number, -7.0);
  EXPECT_EQ(arguments[1].type, 'd');
  EXPECT_EQ(arguments[1].number, 1e300);
  EXPECT_EQ(arguments[2].type, 's');

  // A bundle in a bundle: every message, in order.
  OscBytes inner = BundleBytes();
  inner.Element(MessageBytes("/b", ","));
  OscBytes outer = BundleBytes();
  // The inner bundle sits between /a and /c, so the three parts come out in the order /a, /b, /c.
  outer.Element(MessageBytes("/a", ",")).Element(inner).Element(MessageBytes("/c", ",i").Int(1));
  const auto parts = ReadOscPacket(outer.data());
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(std::get<OscMessage>(parts[0]).address, "/a");
  EXPECT_EQ(std::get<OscMessage>(parts[1]).address, "/b");
  EXPECT_EQ(std::get<OscMessage>(parts[2]).address, "/c");

  // The reply writer must match the test's own message builder byte for byte.
  const std::vector<uint8_t> reply = WriteOscFloatMessage("/orvane/value/2/Offset", 0.25f);
  EXPECT_EQ(reply, MessageBytes("/orvane/value/2/Offset", ",f").Float(0.25f).data());
}

TEST(OscPacket, UnreadableBytesGiveOneReasonEach) {
  OscBytes deep = BundleBytes();
  deep.Element(MessageBytes("/deepest", ","));
  // `deep` starts as one bundle; eight wraps make nine levels, one past the limit the reason
  // names.
  for (int i = 0; i < 8; ++i) {
    OscBytes wrapper = BundleBytes();
    wrapper.Element(deep);
    deep = wrapper;
  }
  OscBytes good = MessageBytes("/orvane/save", ",");
  struct Case {
    const char* what;
    OscBytes packet;
    std::vector<std::string> reasons;  // one per part; "" for a message read
  };
  // Sizes follow OSC's 4-byte padding. For "type tags cut off", the padded 12-character address
  // takes 16 bytes and ",f" adds 2, giving 18. For "element larger", the 16-byte bundle header
  // plus a 4-byte size and the 20-byte good message end at byte 40; the 400 and "abcd" make 48.
  const Case cases[] = {
      {"empty", OscBytes(), {"malformed message (0 bytes): empty"}},
      {"no terminator", OscBytes().Raw("/orvane/save"),
       {"malformed message (12 bytes): the address is not a terminated, padded string"}},
      {"no type tags", OscBytes().String("/orvane/save"), {"malformed message to /orvane/save (16 bytes): there are no type tags"}},
      {"type tags without comma", MessageBytes("/orvane/time", "f").Float(1.0f),
       {"malformed message to /orvane/time (24 bytes): the type tags do not start with ','"}},
      {"type tags cut off", OscBytes().String("/orvane/time").Raw(",f"),
       {"malformed message to /orvane/time (18 bytes): the type tags are not a terminated, padded string"}},
      {"unknown type tag", MessageBytes("/orvane/time", ",q").Int(1),
       {"malformed message to /orvane/time (24 bytes): an argument is cut off, or a type tag is unknown"}},
      {"argument cut off", MessageBytes("/orvane/input/2/Offset", ",f").Raw("\x3e\x80"),
       {"malformed message to /orvane/input/2/Offset (30 bytes): an argument is cut off, or a type tag is unknown"}},
      {"string not terminated", MessageBytes("/orvane/time", ",s").Raw("abcd"),
       {"malformed message to /orvane/time (24 bytes): an argument is cut off, or a type tag is unknown"}},
      {"bundle without time tag", OscBytes().String("#bundle").Int(0),
       {"malformed bundle (12 bytes): no time tag"}},
      {"element larger than the bundle", BundleBytes().Element(good).Int(400).Raw("abcd"),
       {"malformed bundle (48 bytes): an element of 400 bytes at byte 40 does not fit"}},
      {"element size cut off", BundleBytes().Element(good).Raw(std::string_view("\0\0", 2)),
       {"malformed bundle (42 bytes): an element size is cut off at byte 40"}},
      {"bundles nested too deep", deep, {"malformed bundle (196 bytes): bundles nested deeper than 8"}},
      {"a bad message in a good bundle", BundleBytes().Element(good).Element(OscBytes().Raw("/bad")),
       {"", "malformed message (4 bytes): the address is not a terminated, padded string"}},
  };
  // Each case expects the same number of parts as reasons, and a reason only where a part failed;
  // a read message is compared as "".
  for (const Case& c : cases) {
    const auto parts = ReadOscPacket(c.packet.data());
    ASSERT_EQ(parts.size(), c.reasons.size()) << c.what;
    for (size_t i = 0; i < parts.size(); ++i) {
      const auto* reason = std::get_if<std::string>(&parts[i]);
      EXPECT_EQ(reason ? *reason : "", c.reasons[i]) << c.what;
    }
  }
}

struct Served {
  testing::LoadedGraph graph{kDocument};
  LiveEditing editing{graph.player};
  std::unique_ptr<OscServer> server;
  // The music's clock. It stays at 100 seconds, so any change of position comes from OSC, not from
  // time passing.
  double now = 100.0;

  // Inside a constructor only EXPECT can be used, so each test asserts again that `server` is
  // non-null before using it.
  Served() {
    std::string error;
    server = OscServer::Open("127.0.0.1", 0, error);
    EXPECT_NE(server, nullptr) << error;
    // Silent output with the fake clock; Play(0.0) starts at the top, so /orvane/time and
    // /orvane/pause have a running track to act on.
    graph.player.music = MusicChannel::Load(ORVANE_SOURCE_DIR "/examples/first-light/music.ogg",
                                            MusicChannel::Output::Silent, [this] { return now; });
    graph.player.music->Play(0.0);
  }
  // What the frames between now and when `packets` packets have been read print; every packet sent
  // from this thread has arrived on loopback by then.
  std::string PollFor(int packets) {
    ::testing::internal::CaptureStderr();
    int read = 0;
    // Poll returns how many packets it read. The loop keeps polling with 1 ms sleeps, up to 2000
    // tries, roughly two seconds, and sleeps only while packets are still missing.
    for (int tries = 0; read < packets && tries < 2000; ++tries) {
      read += server->Poll(editing, graph.player);
      if (read < packets) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // More packets than expected would also fail here, since the loop stops only once `read`
    // reaches or passes `packets`.
    EXPECT_EQ(read, packets);
    return ::testing::internal::GetCapturedStderr();
  }
  // The evaluated input leaves its result in player.scalar, which is read back here at time 0.
  float InputNow(InputAddress at) {
    graph.input(static_cast<size_t>(at.op), static_cast<size_t>(at.input)).Evaluate(0.0f, graph.player);
    return graph.player.scalar;
  }
};

TEST(OscServer, MessagesFromAUdpSocketOverrideInputsAndAnswerGets) {
  Served served;
  ASSERT_NE(served.server, nullptr);
  OscController controller(served.server->port());

  // Each of the three numeric tags, f, d and i, is accepted, each for a different message.
  controller.Send(MessageBytes("/orvane/input/2/Offset", ",f").Float(0.25f));
  controller.Send(MessageBytes("/orvane/input/2/Frequency", ",d").Double(3.0));
  controller.Send(MessageBytes("/orvane/time", ",i").Int(7));
  // An empty capture means none of the three packets printed a complaint.
  EXPECT_EQ(served.PollFor(3), "");
  EXPECT_EQ(served.InputNow(kOffset), 0.25f);
  EXPECT_EQ(served.InputNow(kFrequency), 3.0f);
  // The int argument of /orvane/time seeks the music to 7 seconds.
  EXPECT_DOUBLE_EQ(served.graph.player.music->PositionSeconds(), 7.0);

  // The reply goes to the sender's own address and port.
  controller.Send(MessageBytes("/orvane/get/2/Offset", ","));
  // Value is fed by the Time operator, so this get reports the connected result, not an override.
  controller.Send(MessageBytes("/orvane/get/2/Value", ","));
  EXPECT_EQ(served.PollFor(2), "");
  // The replies are expected in the order the gets were sent.
  const auto offset = controller.Receive();
  ASSERT_TRUE(offset);
  EXPECT_EQ(*offset, MessageBytes("/orvane/value/2/Offset", ",f").Float(0.25f).data());
  const auto value = controller.Receive();
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, MessageBytes("/orvane/value/2/Value", ",f").Float(7.0f).data());  // Time at the music's 7 s

  // A bundle's messages are carried out in order.
  controller.Send(BundleBytes().Element(MessageBytes("/orvane/release", ",")).Element(MessageBytes("/orvane/pause", ",i").Int(1)));
  // A bundle is one datagram, so one packet is read even though it carries two messages.
  EXPECT_EQ(served.PollFor(1), "");
  // A release with no input path clears every override, so Offset falls back to the document's
  // 0.5.
  EXPECT_EQ(served.editing.overrides().size(), 0u);
  EXPECT_EQ(served.InputNow(kOffset), 0.5f);
  EXPECT_TRUE(served.graph.player.music->paused());
}

TEST(OscServer, MalformedPacketsAndBadMessagesChangeNothingAndPrintOneLineEach) {
  Served served;
  ASSERT_NE(served.server, nullptr);
  OscController controller(served.server->port());
  controller.Send(MessageBytes("/orvane/input/2/Offset", ",f").Float(0.25f));
  // A single override is in place before the bad packets, so the checks below can see that none of
  // them disturbed it.
  ASSERT_EQ(served.PollFor(1), "");

  // Each one prints a single line, in send order. The truncated argument comes to 29 bytes: a
  // 24-byte padded address, 4 bytes of ",f" and 1 stray byte. The broken bundle's element claims
  // 1000 bytes at byte 40, where only 8 remain of 48.
  const OscBytes bad[] = {
      OscBytes().Raw("/orvane/input/2/Off"),                                     // truncated address
      MessageBytes("/orvane/input/2/Offset", ",f").Raw("\x3f"),                    // truncated argument
      MessageBytes("/orvane/input/2/Offset", ",x").Float(1.0f),                    // bad type tag
      MessageBytes("/orvane/input/2/Offset", ",s").String("one"),                  // wrong type
      MessageBytes("/orvane/input/2/Offset", ",f").Float(std::nanf("")),           // not finite
      MessageBytes("/orvane/input/2/Offset", ",d").Double(-INFINITY),              // not finite
      MessageBytes("/orvane/input/2/Offset", ","),                                 // missing argument
      MessageBytes("/orvane/input/9/Offset", ",f").Float(1.0f),                    // no such operator
      MessageBytes("/orvane/input/2/Value", ",f").Float(1.0f),                     // connected
      MessageBytes("/orvane/teleport", ",f").Float(1.0f),                          // unknown address
      MessageBytes("/orvane/pause", ",i").Int(5),                                  // not 1 or 0
      MessageBytes("/orvane/time", ",s").String("soon"),                           // wrong type
      BundleBytes().Element(MessageBytes("/orvane/release", ",")).Int(1000).Raw("xxxx"),  // broken bundle: no release
      OscBytes(),                                                                // empty datagram
  };
  for (const OscBytes& packet : bad) controller.Send(packet);
  // The empty datagram counts as a read packet too; otherwise this poll would miss its expected
  // count.
  const std::string printed = served.PollFor(static_cast<int>(std::size(bad)));
  EXPECT_EQ(printed,
            "orvane: osc: malformed message (19 bytes): the address is not a terminated, padded string\n"
            "orvane: osc: malformed message to /orvane/input/2/Offset (29 bytes): an argument is cut off, or a type tag is unknown\n"
            "orvane: osc: malformed message to /orvane/input/2/Offset (32 bytes): an argument is cut off, or a type tag is unknown\n"
            "orvane: osc: /orvane/input/2/Offset: takes one number (f, d or i), got \"s\"\n"
            "orvane: osc: /orvane/input/2/Offset: the value is not finite\n"
            "orvane: osc: /orvane/input/2/Offset: the value is not finite\n"
            "orvane: osc: /orvane/input/2/Offset: takes one number (f, d or i), got no argument\n"
            "orvane: osc: /orvane/input/9/Offset: no operator 9\n"
            "orvane: osc: /orvane/input/2/Value: 2/Value is connected\n"
            "orvane: osc: /orvane/teleport: unknown address\n"
            "orvane: osc: /orvane/pause: takes 1 or 0, got 5\n"
            "orvane: osc: /orvane/time: takes one number of seconds (f, d or i), got \"s\"\n"
            "orvane: osc: malformed bundle (48 bytes): an element of 1000 bytes at byte 40 does not fit\n"
            "orvane: osc: malformed message (0 bytes): empty\n");
  // The broken bundle's release did not run, so a malformed bundle is rejected whole, before any
  // of its messages apply.
  EXPECT_EQ(served.editing.overrides().size(), 1u);
  EXPECT_EQ(served.InputNow(kOffset), 0.25f);
  // /orvane/pause with 5 and /orvane/time with a string both changed nothing.
  EXPECT_FALSE(served.graph.player.music->paused());
  EXPECT_DOUBLE_EQ(served.graph.player.music->PositionSeconds(), 0.0);

  // And the server still listens.
  controller.Send(MessageBytes("/orvane/input/2/Offset", ",i").Int(-2));
  EXPECT_EQ(served.PollFor(1), "");
  EXPECT_EQ(served.InputNow(kOffset), -2.0f);
}

TEST(OscServer, AFloodIsReadOverSeveralFrames) {
  Served served;
  ASSERT_NE(served.server, nullptr);
  OscController controller(served.server->port());
  // Twenty more than one Poll call will take, so the rest must wait for the next call.
  const int sent = OscServer::kPacketsPerPoll + 20;
  for (int i = 0; i < sent; ++i) controller.Send(MessageBytes("/orvane/input/2/Offset", ",i").Int(i));
  // Let every datagram arrive before the first frame looks.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The first call stops at the cap even though more datagrams are waiting.
  EXPECT_EQ(served.server->Poll(served.editing, served.graph.player), OscServer::kPacketsPerPoll);
  // Values were sent as 0, 1, 2, …, so the last one applied equals the count read minus one, which
  // shows the packets were applied in order.
  EXPECT_EQ(served.InputNow(kOffset), static_cast<float>(OscServer::kPacketsPerPoll - 1));
  // The next call reads the 20 that were left, and the last value sent wins.
  EXPECT_EQ(served.server->Poll(served.editing, served.graph.player), 20);
  EXPECT_EQ(served.InputNow(kOffset), static_cast<float>(sent - 1));
}

TEST(OscServer, ListensOnlyWhereItIsTold) {
  std::string error;
  auto first = OscServer::Open("127.0.0.1", 0, error);
  ASSERT_NE(first, nullptr) << error;
  // The same address again: taken.
  EXPECT_EQ(OscServer::Open("127.0.0.1", first->port(), error), nullptr);
  // The text names the address and port tried, then the system's reason.
  EXPECT_EQ(error, "cannot listen for OSC on 127.0.0.1:" + std::to_string(first->port()) + ": Address already in use");
  // The name cannot be resolved. Only the prefix is checked, because the resolver's wording may
  // vary.
  EXPECT_EQ(OscServer::Open("no-such-host.invalid", 9000, error), nullptr);
  EXPECT_TRUE(error.starts_with("cannot listen for OSC on no-such-host.invalid:9000: ")) << error;

  // 127.0.0.2 is this machine too, but not the address it was told: nothing arrives from there,
  // while a server on 0.0.0.0 hears it.
  testing::LoadedGraph graph(kDocument);
  LiveEditing editing(graph.player);
  auto everywhere = OscServer::Open("0.0.0.0", 0, error);
  ASSERT_NE(everywhere, nullptr) << error;
  OscController toFirst(first->port(), "127.0.0.2");
  OscController toEverywhere(everywhere->port(), "127.0.0.2");
  toFirst.Send(MessageBytes("/orvane/input/2/Offset", ",f").Float(1.0f));
  toEverywhere.Send(MessageBytes("/orvane/input/2/Offset", ",f").Float(2.0f));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The sleep above gave both datagrams time to arrive, so a zero here means the one for `first`
  // never reached it.
  EXPECT_EQ(first->Poll(editing, graph.player), 0);
  EXPECT_EQ(everywhere->Poll(editing, graph.player), 1);
  EXPECT_EQ(graph.EvalFloat(2, 0, 0.0f), 2.0f);  // sin(0) * 1 + 2
}

}  // namespace
}  // namespace orvane
