/*
 * Turns the program's arguments into a CommandLine plus an error message, which stays empty when
 * everything was understood. A Parser walks the arguments once, and Handle treats each one in one
 * of three ways: it sets a field, it selects a command through SetCommand, or it records an error
 * through Fail. Only the first error is kept, and it stops the walk. Option values go through
 * small parse helpers that accept a number only when the whole text is that number, it is finite
 * and it is in range. After the walk, Run rejects combinations of options that cannot work
 * together. ParseCommandLine is the entry point, and UsageText returns the help text.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "capture/FrameSink.h"

namespace orvane {
namespace {

// UsageText returns this text unchanged. The option spellings listed here are the ones
// Parser::Handle compares against.
constexpr std::string_view kUsage =
    "usage: orvane [DEMO_DIR] [options]\n"
    "\n"
    "Plays the demo in DEMO_DIR (default: the current directory): \"demo.opr\", its music and data.\n"
    "\n"
    "  -h, --help              this text\n"
    "      --version           the version\n"
    "\n"
    "Playing:\n"
    "      --headless          no window (also chosen when no display is available)\n"
    "      --fullscreen        full screen (overrides config.ini)\n"
    "      --windowed          in a window (overrides config.ini)\n"
    "      --size WxH          window size (overrides config.ini)\n"
    "      --vsync 0|1         vertical sync (overrides config.ini)\n"
    "      --from S            start playing at S seconds\n"
    "      --loop A:B          play the range from A to B seconds again and again\n"
    "      --dev               development mode: keys (Space pause, Left/Right seek, Shift 10 s,\n"
    "                          Home start, [ ] loop, Backspace clear loop, Tab overlay), overlay\n"
    "                          and live reload of the document and the demo's shaders\n"
    "      --osc [HOST:]PORT   take OSC messages over UDP on HOST:PORT (default host 127.0.0.1,\n"
    "                          0.0.0.0 for every interface): override inputs, seek, pause, save\n"
    "\n"
    "Offline rendering:\n"
    "      --render OUT        render at a fixed frame rate into a folder of PNG frames, or a\n"
    "                          video file ending in .mp4, .mkv or .webm (through ffmpeg)\n"
    "      --fps N             frames per second (default 60)\n"
    "      --from S            first time in seconds (default 0)\n"
    "      --to E              end time in seconds (default: the music's length)\n"
    "      --supersample N     draw each frame at N times the size (1 to 4) and filter it down\n"
    "      --motion-blur K     average K evaluations over half a frame interval (1 to 64)\n"
    "      --preroll S         evaluate the S seconds before FROM without writing them, so that\n"
    "                          particles and other state build up as in one long render\n"
    "                          (never before 0: a demo has no time before 0)\n"
    "\n"
    "Measuring:\n"
    "      --profile           at the end, GPU time per label and CPU time per phase\n"
    "      --benchmark         render FROM..TO offscreen as fast as possible; print figures\n"
    "\n"
    "Inspecting:\n"
    "      --dump-document [FILE]  print the document tree of FILE (default demo.opr)\n"
    "      --dump-graph        print the loaded operator graph\n"
    "      --eval I:PORT       print output PORT of operator I, evaluated at --time T\n"
    "      --time T            the time for --eval, in seconds (default 0)\n"
    "      --check             report what the player would silently skip; exit 1 if anything\n"
    "      --operators         list every operator type with its ports and defaults\n"
    "      --json              with --operators: the list as JSON\n";

// Succeeds only when std::from_chars consumes the whole text. So "60fps" fails, and so does "12.5"
// read as an int, because parsing stops at the dot. An empty text fails, and from_chars refuses a
// leading '+' or whitespace.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  return result.ec == std::errc() && result.ptr == end;
}

// For doubles, from_chars accepts "inf" and "nan", so finiteness is checked separately. Every
// double option passes through here.
bool ParseFinite(std::string_view text, double& out) { return ParseNumber(text, out) && std::isfinite(out); }

// Both bounds are inclusive. For example, --supersample 4 passes, while 5 parses but falls outside
// 1..4 and is reported as a malformed value.
bool ParseInRange(std::string_view text, int low, int high, int& out) {
  return ParseNumber(text, out) && out >= low && out <= high;
}

// A day of preroll is already far more than any state needs to settle.
constexpr double kMaxPrerollSeconds = 86400.0;

// Splits at the first 'x'. "1280x720" gives 1280 and 720. "1280" alone fails, and so do "0x720"
// and "1280x-1", because both sides must be positive.
bool ParseSize(std::string_view text, WindowSize& out) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), out.width) && ParseNumber(text.substr(x + 1), out.height) &&
         out.width > 0 && out.height > 0;
}

// Splits at the first colon. Both ends must be finite, the start must not be negative, and the
// start must lie strictly before the end, so "2:2" and "-1:4" are refused. Nothing here compares
// the range with the music's length.
bool ParseRange(std::string_view text, CommandLine::Range& out) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return ParseFinite(text.substr(0, colon), out.start) && ParseFinite(text.substr(colon + 1), out.end) &&
         out.start >= 0.0 && out.start < out.end;
}

// The operator index is the text before the first colon and the port is everything after it. So
// "3:out" gives operator 3 and port "out", and "3:a:b" gives port "a:b". An empty port ("3:") or a
// negative index fails.
bool ParseEvalTarget(std::string_view text, CommandLine& out) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return false;
  out.evalPort = std::string(text.substr(colon + 1));
  return ParseNumber(text.substr(0, colon), out.evalOperator) && out.evalOperator >= 0;
}

// "--osc [HOST:]PORT": PORT 1 to 65535; HOST an IPv4 address or a host name.
bool ParseOscListenAddress(std::string_view text, OscListenAddress& out) {
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view host = text.substr(0, colon);
    // The host may contain only letters, digits, dots and hyphens. An empty host, as in ":9000",
    // is refused, as is one with an underscore or bracket.
    const bool hostName = !host.empty() && host.find_first_not_of(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") == std::string_view::npos;
    if (!hostName) return false;
    out.host = std::string(host);
  }
  // Without a colon the whole text is the port. Port 0 and port 65536 both fail the range check.
  return ParseInRange(text.substr(colon == std::string_view::npos ? 0 : colon + 1), 1, 65535, out.port);
}

// Extensions of video and image files that a render does not write: a name ending in one would
// otherwise become a folder of PNG frames under that name.
constexpr auto kUnwrittenExtensions = std::to_array<std::string_view>({
    ".mp4", ".mkv", ".webm", ".avi", ".mov", ".m4v", ".mpg", ".mpeg", ".ogv", ".ogg", ".flv",
    ".wmv", ".asf", ".ts",  ".mts", ".m2ts", ".3gp", ".mxf", ".vob", ".y4m", ".gif", ".png",
    ".apng", ".jpg", ".jpeg", ".bmp", ".tga", ".tif", ".tiff", ".webp", ".exr"});

// Each char is passed to tolower as an unsigned char, because tolower is undefined for negative
// values other than EOF.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// "--render OUT": a video named as ffmpeg writes it, or a folder; another video or image name is
// refused (".MP4" too, which would not be taken as a video).
bool ParseRenderOutput(std::string_view text, std::string& out, std::string& refusal) {
  // An empty OUT is the only value reported as malformed.
  if (text.empty()) return false;
  out = std::string(text);
  // path::extension takes the file name from its last dot onward, so "out.tar.mp4" gives ".mp4". A
  // name without a dot gives "", which matches no listed extension, so OUT is treated as a folder.
  const std::string extension = LowerCase(std::filesystem::path(out).extension().string());
  const bool unwritten = std::find(kUnwrittenExtensions.begin(), kUnwrittenExtensions.end(), extension) !=
                         kUnwrittenExtensions.end();
  // The refusal goes out through the refusal string rather than the return value. This way Handle
  // prints this specific message instead of the generic malformed-value one.
  if (unwritten && !IsVideoPath(out)) {
    refusal = "cannot render to '" + out + "': OUT is a video ending in .mp4, .mkv or .webm, or a folder for PNG frames";
  }
  return true;
}

// Accumulates one CommandLineResult over a single pass over the arguments. The first failure ends
// the pass, and its message is the one returned.
class Parser {
public:
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  CommandLineResult Run() {
    // The loop stops as soon as an error is set. TakeValue and --dump-document advance position_
    // themselves to consume a value, and the increment here then steps past that value.
    for (position_ = 0; position_ < arguments_.size() && result_.error.empty(); ++position_) {
      Handle(arguments_[position_]);
    }
    // These combination checks run only after every argument has been seen, so the order of
    // options does not matter. They all go through Fail, so a parse error found earlier stays the
    // one reported.
    if (result_.commandLine.json && result_.commandLine.command != Command::Operators) {
      Fail("option --json goes only with --operators");
    }
    // A loop never ends, so a render or a benchmark could not either.
    if (loopOption_ && result_.commandLine.command != Command::Play) {
      Fail("options --loop and " + commandOption_ + " cannot be combined");
    }
    // OSC drives a demo while it plays; a render or an inspection has no one to listen to it.
    if (result_.commandLine.osc && !commandOption_.empty() && result_.commandLine.command != Command::Help &&
        result_.commandLine.command != Command::Version) {
      // Playing is never selected by an option, so commandOption_ stays empty and --osc passes.
      // With --help or --version, --osc is tolerated.
      Fail("options --osc and " + commandOption_ + " cannot be combined");
    }
    // captureOption_ holds only the last of the three capture options given, so the message names
    // that one even when several were used.
    if (!captureOption_.empty() && result_.commandLine.command != Command::Render) {
      Fail("option " + captureOption_ + " goes only with --render");
    }
    return result_;
  }

private:
  // Keeps the first message only, so a later combination check cannot replace the error that
  // stopped the walk.
  void Fail(std::string message) {
    if (result_.error.empty()) result_.error = std::move(message);
  }

  // The first command option wins. Repeating the same command, as with --render twice, just
  // updates the spelling. A different command fails, so --render together with --benchmark is an
  // error in either order.
  void SetCommand(Command command, std::string_view option) {
    if (commandOption_.empty() || command == result_.commandLine.command) {
      result_.commandLine.command = command;
      commandOption_ = option;
      return;
    }
    Fail("options " + commandOption_ + " and " + std::string(option) + " cannot be combined");
  }

  // The value of an option that takes one: "--opt VALUE" or "--opt=VALUE".
  std::optional<std::string_view> TakeValue(std::string_view option, std::optional<std::string_view> attached) {
    // An attached value is returned even when it is empty. For example, "--fps=" hands "" to the
    // parse lambda, which then rejects it.
    if (attached) return attached;
    if (position_ + 1 >= arguments_.size()) {
      Fail("option " + std::string(option) + " needs a value");
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like. So "--from -5" reads -5, and "--fps
    // --dev" reports "--dev" as a malformed value for --fps.
    return arguments_[++position_];
  }

  void Malformed(std::string_view option, std::string_view value) {
    Fail("malformed value '" + std::string(value) + "' for " + std::string(option));
  }

  // Handles one argument. An empty argument, "-", or anything not starting with '-' is the demo
  // folder; a second such argument fails.
  void Handle(std::string_view argument) {
    CommandLine& line = result_.commandLine;
    if (argument.empty() || argument[0] != '-' || argument == "-") {
      if (line.demoDir) return Fail("unexpected argument '" + std::string(argument) + "'");
      line.demoDir = std::string(argument);
      return;
    }
    std::string_view option = argument;
    std::optional<std::string_view> attached;
    // Only long options are split at '='. "--fps=30" becomes --fps with the value 30, while "-h=1"
    // stays whole and ends as an unknown option.
    if (const size_t equals = argument.find('='); equals != std::string_view::npos && argument.starts_with("--")) {
      option = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
    }
    // Flags refuse an attached value, so "--dev=1" fails.
    const auto flag = [&](auto&& apply) {
      if (attached) return Fail("option " + std::string(option) + " takes no value");
      apply();
    };
    // A missing value has already failed inside TakeValue. A value that the parse lambda rejects
    // becomes a malformed-value error naming the option.
    const auto valued = [&](auto&& parse) {
      if (const auto value = TakeValue(option, attached)) {
        if (!parse(*value)) Malformed(option, *value);
      }
    };

    if (option == "-h" || option == "--help") return flag([&] { SetCommand(Command::Help, option); });
    if (option == "--version") return flag([&] { SetCommand(Command::Version, option); });
    if (option == "--headless") return flag([&] { line.headless = true; });
    if (option == "--fullscreen") return flag([&] { line.fullscreen = true; });
    if (option == "--windowed") return flag([&] { line.fullscreen = false; });
    if (option == "--dump-graph") return flag([&] { SetCommand(Command::DumpGraph, option); });
    if (option == "--check") return flag([&] { SetCommand(Command::Check, option); });
    if (option == "--operators") return flag([&] { SetCommand(Command::Operators, option); });
    if (option == "--json") return flag([&] { line.json = true; });
    if (option == "--dev") return flag([&] { line.dev = true; });
    if (option == "--profile") return flag([&] { line.profile = true; });
    if (option == "--benchmark") return flag([&] { SetCommand(Command::Benchmark, option); });
    // Records that --loop appeared, for Run's check against render and benchmark commands.
    if (option == "--loop") {
      loopOption_ = true;
      return valued([&](std::string_view v) { return ParseRange(v, line.loop.emplace()); });
    }
    if (option == "--osc") {
      return valued([&](std::string_view v) { return ParseOscListenAddress(v, line.osc.emplace()); });
    }
    if (option == "--size") {
      return valued([&](std::string_view v) { return ParseSize(v, line.size.emplace()); });
    }
    if (option == "--vsync") {
      return valued([&](std::string_view v) {
        // Only the exact texts "0" and "1" are accepted; "true" or "2" is malformed.
        if (v != "0" && v != "1") return false;
        line.vsync = v == "1";
        return true;
      });
    }
    if (option == "--render") {
      // The command is set before the value is read, so a conflicting command is reported even
      // when OUT is missing.
      SetCommand(Command::Render, option);
      std::string refusal;
      valued([&](std::string_view v) { return ParseRenderOutput(v, line.renderOut, refusal); });
      if (!refusal.empty()) Fail(refusal);
      return;
    }
    if (option == "--fps") {
      // The frame rate must be finite and above zero, so "0" and "-30" are malformed.
      return valued([&](std::string_view v) { return ParseFinite(v, line.fps) && line.fps > 0.0; });
    }
    if (option == "--supersample") {
      // Remembered so that Run can check that capture options come only with --render.
      captureOption_ = option;
      return valued([&](std::string_view v) { return ParseInRange(v, 1, 4, line.supersample); });
    }
    if (option == "--motion-blur") {
      captureOption_ = option;
      return valued([&](std::string_view v) { return ParseInRange(v, 1, 64, line.motionBlur); });
    }
    if (option == "--preroll") {
      captureOption_ = option;
      return valued([&](std::string_view v) {
        return ParseFinite(v, line.preroll) && line.preroll >= 0.0 && line.preroll <= kMaxPrerollSeconds;
      });
    }
    // The parser requires only that both values be finite; a negative time passes here.
    if (option == "--from") return valued([&](std::string_view v) { return ParseFinite(v, line.from.emplace()); });
    if (option == "--to") return valued([&](std::string_view v) { return ParseFinite(v, line.to.emplace()); });
    if (option == "--time") {
      return valued([&](std::string_view v) {
        double time = 0.0;
        if (!ParseFinite(v, time)) return false;
        // The value is parsed as a double and then narrowed to the float that evalTime holds.
        line.evalTime = static_cast<float>(time);
        return true;
      });
    }
    if (option == "--eval") {
      SetCommand(Command::Eval, option);
      return valued([&](std::string_view v) { return ParseEvalTarget(v, line); });
    }
    if (option == "--dump-document") {
      SetCommand(Command::DumpDocument, option);
      // The file is optional: the next argument is taken only when it is no option.
      if (attached) {
        // An attached file name is taken as it stands, even when empty, as in "--dump-document=".
        line.documentFile = std::string(*attached);
      } else if (position_ + 1 < arguments_.size() && !arguments_[position_ + 1].starts_with("-")) {
        // A following argument that starts with '-', including "-" alone, is left for the next
        // round. In that case documentFile keeps its default.
        line.documentFile = std::string(arguments_[++position_]);
      }
      return;
    }
    // The whole argument, including any "=VALUE" part, is quoted in the message.
    Fail("unknown option '" + std::string(argument) + "'");
  }

  // These views are borrowed from the caller. ParseCommandLine runs the Parser at once, within the
  // caller's call.
  std::span<const std::string_view> arguments_;
  // Run's loop, TakeValue and --dump-document all share this position; the latter two advance it
  // to consume a value.
  size_t position_ = 0;
  CommandLineResult result_;
  // The spelling of the option that chose the command, used in conflict messages. It is empty
  // while no command option has been given, which leaves the command at Play.
  std::string commandOption_;
  bool loopOption_ = false;
  std::string captureOption_;  // the last of --supersample, --motion-blur, --preroll given
};

}  // namespace

// A fresh Parser is built for each call, so no state carries over between calls.
CommandLineResult ParseCommandLine(std::span<const std::string_view> arguments) {
  return Parser(arguments).Run();
}

std::string_view UsageText() { return kUsage; }

}  // namespace orvane
