/*
 * Tests ParseCommandLine through a small Parse wrapper. The tests cover which Command each
 * argument list selects, the values and defaults each option fills in, and the host and port forms
 * of --osc. They also cover the ranges of the capture options, the forms of --eval and
 * --dump-document, and the exact error text for bad values, missing or extra values and
 * conflicting options. Each test feeds literal argument lists and checks the result's error
 * string, empty on success, and its commandLine fields.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Takes the vector by value so that braced literal lists can be passed directly.
CommandLineResult Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, Commands) {
  // An empty list and a bare folder both play. A repeated --check is accepted. --json may come
  // before --operators. --dev, --loop and --from leave the command at Play.
  const std::pair<std::vector<std::string_view>, Command> cases[] = {
      {{}, Command::Play},
      {{"demo"}, Command::Play},
      {{"-h"}, Command::Help},
      {{"--help"}, Command::Help},
      {{"--version"}, Command::Version},
      {{"--dump-graph"}, Command::DumpGraph},
      {{"--check", "demo"}, Command::Check},
      {{"--dump-document"}, Command::DumpDocument},
      {{"--eval", "2:FloatOut"}, Command::Eval},
      {{"--render", "out.mp4"}, Command::Render},
      {{"--check", "--check"}, Command::Check},
      {{"--operators"}, Command::Operators},
      {{"--json", "--operators"}, Command::Operators},
      {{"--benchmark"}, Command::Benchmark},
      {{"--benchmark", "--profile", "--size", "64x36"}, Command::Benchmark},
      {{"--dev", "--loop", "1:2", "--from", "1.5"}, Command::Play},
  };
  for (const auto& [arguments, command] : cases) {
    const CommandLineResult result = Parse(arguments);
    // An empty error string is how the parser reports success.
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.commandLine.command, command);
  }
}

TEST(CommandLine, ValuesAndOverrides) {
  // Options are accepted both with a separate value and in the --name=value form (--vsync=0,
  // --to=4), and the positional examples/x becomes the demo folder.
  const CommandLineResult result = Parse({"examples/x", "--size", "640x360", "--vsync=0", "--fullscreen",
                                          "--headless", "--fps", "30", "--from", "1.5", "--to=4", "--render",
                                          "frames"});
  ASSERT_EQ(result.error, "");
  const CommandLine& line = result.commandLine;
  EXPECT_EQ(line.demoDir, "examples/x");
  ASSERT_TRUE(line.size);
  EXPECT_EQ(line.size->width, 640);
  EXPECT_EQ(line.size->height, 360);
  EXPECT_EQ(line.vsync, false);
  EXPECT_EQ(line.fullscreen, true);
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.fps, 30.0);
  EXPECT_EQ(line.from, 1.5);
  EXPECT_EQ(line.to, 4.0);
  EXPECT_EQ(line.renderOut, "frames");

  // --windowed sets fullscreen to false.
  EXPECT_EQ(Parse({"--windowed"}).commandLine.fullscreen, false);
  const CommandLine defaults = Parse({}).commandLine;
  // With no arguments, size, vsync, from and to are all unset and fullscreen is false, so an unset
  // option differs from one given its default.
  EXPECT_FALSE(defaults.fullscreen || defaults.size || defaults.vsync || defaults.from || defaults.to);
  EXPECT_EQ(defaults.fps, 60.0);
  EXPECT_FALSE(defaults.json);
  // --json is accepted after --operators as well as before it.
  EXPECT_TRUE(Parse({"--operators", "--json"}).commandLine.json);
}

TEST(CommandLine, DevelopmentAndMeasuringOptions) {
  // --loop=1.5:4 is read as a start:end pair, giving start 1.5 and end 4.
  const CommandLine line = Parse({"--dev", "--loop=1.5:4", "--from", "2", "--profile"}).commandLine;
  EXPECT_TRUE(line.dev);
  EXPECT_TRUE(line.profile);
  ASSERT_TRUE(line.loop);
  EXPECT_EQ(line.loop->start, 1.5);
  EXPECT_EQ(line.loop->end, 4.0);
  EXPECT_EQ(line.from, 2.0);
  const CommandLine plain = Parse({}).commandLine;
  // Without these options none of them is set, and osc stays empty too.
  EXPECT_FALSE(plain.dev || plain.profile || plain.loop || plain.osc);
}

TEST(CommandLine, OscListensOnLoopbackUnlessAHostIsGiven) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {{"--osc", "9000"}, "127.0.0.1", 9000},
      {{"--osc=1"}, "127.0.0.1", 1},
      {{"--osc", "0.0.0.0:65535"}, "0.0.0.0", 65535},
      {{"--osc", "192.168.1.20:7000", "--dev", "--headless"}, "192.168.1.20", 7000},
      {{"--osc", "studio-pc.local:8000"}, "studio-pc.local", 8000},
  };
  for (const Case& c : cases) {
    const CommandLineResult result = Parse(c.arguments);
    // Streams the --osc value on failure; every case has it at index 1.
    ASSERT_EQ(result.error, "") << c.arguments[1];
    EXPECT_EQ(result.commandLine.command, Command::Play);
    ASSERT_TRUE(result.commandLine.osc);
    EXPECT_EQ(result.commandLine.osc->host, c.host);
    EXPECT_EQ(result.commandLine.osc->port, c.port);
  }
}

TEST(CommandLine, CaptureOptions) {
  const CommandLine line =
      Parse({"--render", "out.mp4", "--supersample", "3", "--motion-blur=16", "--preroll", "2.5"}).commandLine;
  EXPECT_EQ(line.supersample, 3);
  EXPECT_EQ(line.motionBlur, 16);
  EXPECT_EQ(line.preroll, 2.5);
  // Without capture options, supersample and motion blur are 1 and preroll is 0.
  const CommandLine defaults = Parse({"--render", "out"}).commandLine;
  EXPECT_EQ(defaults.supersample, 1);
  EXPECT_EQ(defaults.motionBlur, 1);
  EXPECT_EQ(defaults.preroll, 0.0);
  // The ends of each range are allowed.
  for (std::vector<std::string_view> arguments :
       {std::vector<std::string_view>{"--render", "x", "--supersample", "1"}, {"--render", "x", "--supersample", "4"},
        {"--render", "x", "--motion-blur", "1"}, {"--render", "x", "--motion-blur", "64"},
        {"--render", "x", "--preroll", "0"}}) {
    // arguments[2] and arguments[3] are the option and the value under test.
    EXPECT_EQ(Parse(arguments).error, "") << arguments[2] << " " << arguments[3];
  }
}

TEST(CommandLine, EvalAndDumpDocumentArguments) {
  // --time takes a negative number as its value rather than as an option.
  const CommandLine eval = Parse({"--eval", "12:Red", "--time", "-2.5"}).commandLine;
  EXPECT_EQ(eval.evalOperator, 12);
  EXPECT_EQ(eval.evalPort, "Red");
  EXPECT_EQ(eval.evalTime, -2.5f);
  // Only the first colon splits operator from port, so the port may itself contain colons.
  EXPECT_EQ(Parse({"--eval", "1:a:b"}).commandLine.evalPort, "a:b");

  // Without a file, --dump-document reads demo.opr, and an option that follows is not taken as a
  // file name.
  const std::pair<std::vector<std::string_view>, std::string_view> documents[] = {
      {{"--dump-document"}, "demo.opr"},
      {{"--dump-document", "other.opr"}, "other.opr"},
      {{"--dump-document=x.opr"}, "x.opr"},
      {{"--dump-document", "--check"}, "demo.opr"},  // an option is no file (and conflicts)
  };
  for (const auto& [arguments, file] : documents) EXPECT_EQ(Parse(arguments).commandLine.documentFile, file);
  // A positional folder does not change the document file, which stays demo.opr.
  const CommandLineResult withDir = Parse({"dir", "--dump-document"});
  EXPECT_EQ(withDir.commandLine.demoDir, "dir");
  EXPECT_EQ(withDir.commandLine.documentFile, "demo.opr");
}

TEST(CommandLine, ErrorsNameTheOffendingArgument) {
  // Each error names the offending argument. The cases cover unknown options and a second
  // positional, and values that are out of range or not finite numbers (nan, 1e999, inf). They
  // also cover missing or forbidden values, options that go only with --render or --operators, and
  // commands that exclude each other. --osc is refused next to every non-Play command tried.
  const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"a", "b"}, "unexpected argument 'b'"},
      {{"--size", "640"}, "malformed value '640' for --size"},
      {{"--size", "0x10"}, "malformed value '0x10' for --size"},
      {{"--size", "-5x10"}, "malformed value '-5x10' for --size"},
      {{"--vsync", "2"}, "malformed value '2' for --vsync"},
      {{"--fps", "0"}, "malformed value '0' for --fps"},
      {{"--fps", "abc"}, "malformed value 'abc' for --fps"},
      {{"--from", "nan"}, "malformed value 'nan' for --from"},
      {{"--to", "1e999"}, "malformed value '1e999' for --to"},
      {{"--time", "1s"}, "malformed value '1s' for --time"},
      {{"--eval", "x:Red"}, "malformed value 'x:Red' for --eval"},
      {{"--eval", "-1:Red"}, "malformed value '-1:Red' for --eval"},
      {{"--eval", "3"}, "malformed value '3' for --eval"},
      {{"--eval", "3:"}, "malformed value '3:' for --eval"},
      {{"--render"}, "option --render needs a value"},
      {{"--headless=1"}, "option --headless takes no value"},
      {{"--dump-graph", "--check"}, "options --dump-graph and --check cannot be combined"},
      {{"--eval", "1:a", "--render", "x"}, "options --eval and --render cannot be combined"},
      {{"--operators", "--check"}, "options --operators and --check cannot be combined"},
      {{"--json"}, "option --json goes only with --operators"},
      {{"--dump-graph", "--json"}, "option --json goes only with --operators"},
      {{"--operators", "--json=1"}, "option --json takes no value"},
      {{"--loop", "2:1"}, "malformed value '2:1' for --loop"},
      {{"--loop", "1:1"}, "malformed value '1:1' for --loop"},
      {{"--loop", "-1:1"}, "malformed value '-1:1' for --loop"},
      {{"--loop", "1"}, "malformed value '1' for --loop"},
      {{"--loop", "1:2", "--render", "x"}, "options --loop and --render cannot be combined"},
      {{"--benchmark", "--loop", "1:2"}, "options --loop and --benchmark cannot be combined"},
      {{"--render", "x", "--benchmark"}, "options --render and --benchmark cannot be combined"},
      {{"--dev=1"}, "option --dev takes no value"},
      {{"--render", "x", "--supersample", "0"}, "malformed value '0' for --supersample"},
      {{"--render", "x", "--supersample", "5"}, "malformed value '5' for --supersample"},
      {{"--render", "x", "--supersample", "2.0"}, "malformed value '2.0' for --supersample"},
      {{"--render", "x", "--motion-blur", "0"}, "malformed value '0' for --motion-blur"},
      {{"--render", "x", "--motion-blur", "65"}, "malformed value '65' for --motion-blur"},
      {{"--render", "x", "--preroll", "-1"}, "malformed value '-1' for --preroll"},
      {{"--render", "x", "--preroll", "inf"}, "malformed value 'inf' for --preroll"},
      {{"--supersample", "2"}, "option --supersample goes only with --render"},
      {{"--benchmark", "--motion-blur", "4"}, "option --motion-blur goes only with --render"},
      {{"--preroll", "1", "--from", "3"}, "option --preroll goes only with --render"},
      {{"--osc"}, "option --osc needs a value"},
      {{"--osc", "0"}, "malformed value '0' for --osc"},
      {{"--osc", "65536"}, "malformed value '65536' for --osc"},
      {{"--osc", "9000x"}, "malformed value '9000x' for --osc"},
      {{"--osc", "-5"}, "malformed value '-5' for --osc"},
      {{"--osc", ":9000"}, "malformed value ':9000' for --osc"},
      {{"--osc", "127.0.0.1:"}, "malformed value '127.0.0.1:' for --osc"},
      {{"--osc", "a b:9000"}, "malformed value 'a b:9000' for --osc"},
      {{"--osc", "[::1]:9000"}, "malformed value '[::1]:9000' for --osc"},
      {{"--osc", "9000", "--render", "x"}, "options --osc and --render cannot be combined"},
      {{"--benchmark", "--osc", "9000"}, "options --osc and --benchmark cannot be combined"},
      {{"--osc", "9000", "--dump-graph"}, "options --osc and --dump-graph cannot be combined"},
      {{"--eval", "1:a", "--osc", "9000"}, "options --osc and --eval cannot be combined"},
      {{"--osc", "9000", "--check"}, "options --osc and --check cannot be combined"},
  };
  // Only the error text is compared; the commandLine contents after a failure are not checked.
  for (const auto& [arguments, error] : cases) EXPECT_EQ(Parse(arguments).error, error);
}

// A name that looks like another video or image file would silently become a folder of frames.
TEST(CommandLine, RenderOutputsThatAreNeitherVideoNorFolder) {
  // Upper-case suffixes are refused too, x.MP4 included, although x.mp4 is accepted.
  for (const std::string_view out : {"x.avi", "x.mov", "clip.gif", "frame.png", "dir/x.AVI", "x.MP4", "x.jpeg"}) {
    EXPECT_EQ(Parse({"--render", out}).error,
              "cannot render to '" + std::string(out) +
                  "': OUT is a video ending in .mp4, .mkv or .webm, or a folder for PNG frames");
  }
  // A name with any other suffix, such as frames.d or out.2024, counts as a folder, and renderOut
  // keeps the text exactly as given.
  for (const std::string_view out : {"x.mp4", "x.mkv", "x.webm", "frames", "frames.d", "out.2024", "a.b/frames"}) {
    const CommandLineResult result = Parse({"--render", out});
    EXPECT_EQ(result.error, "") << out;
    EXPECT_EQ(result.commandLine.renderOut, out);
  }
}

}  // namespace
}  // namespace orvane
