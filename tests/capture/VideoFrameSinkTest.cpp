// Rendered videos as a viewer sees them: decoded by ffmpeg with the colours the stream names, and
// with each stream's pictures and sound at the times their timestamps give, as players show them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "capture/FrameSink.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

// Everything the command prints on stdout.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// ffprobe's values of the first stream of a kind ("v" or "a"), by name.
std::map<std::string, std::string> StreamFields(const std::filesystem::path& video, const char* kind,
                                                const std::string& fields) {
  std::istringstream lines(CommandOutput(std::string("ffprobe -v error -select_streams ") + kind + ":0 -show_entries stream=" +
                               fields + " -of default=noprint_wrappers=1 " + Quoted(video)));
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The first frame as a player shows it: YUV turned into 8-bit RGB with the matrix and range the
// stream names. A stream that names none is decoded as players decode HD video, as BT.709 in the
// limited range.
std::string DecodedRgb(const std::filesystem::path& video) {
  auto tags = StreamFields(video, "v", "color_space,color_range");
  // ffprobe's names for matrices against the names ffmpeg's scaler takes.
  const std::map<std::string, std::string> matrices{{"unknown", "bt709"},     {"bt709", "bt709"},
                                                    {"smpte170m", "smpte170m"}, {"bt470bg", "bt470"},
                                                    {"fcc", "fcc"},             {"smpte240m", "smpte240m"},
                                                    {"bt2020nc", "bt2020"}};
  const auto matrix = matrices.find(tags["color_space"]);
  const std::string range = tags["color_range"] == "pc" ? "pc" : "tv";
  if (matrix == matrices.end()) return {};
  return CommandOutput("ffmpeg -v error -i " + Quoted(video) + " -frames:v 1 -vf scale=in_color_matrix=" + matrix->second +
             ":in_range=" + range + ":flags=accurate_rnd+full_chroma_int,format=rgb24 -f rawvideo -");
}

class ReleasedVideoTest : public ::testing::Test {
protected:
  // Encodes the frames into `name` with the sound; the video's path.
  std::filesystem::path Encode(const std::string& name, const FrameFormat& format,
                               const std::vector<std::vector<uint8_t>>& frames, const SoundTrack& sound = {}) {
    std::string error;
    auto sink = OpenFrameSink(folder_ / name, format, sound, error);
    EXPECT_NE(sink, nullptr) << error;
    if (!sink) return {};
    for (const auto& frame : frames) EXPECT_TRUE(sink->Write(frame)) << sink->error();
    EXPECT_TRUE(sink->Finish()) << sink->error();
    return folder_ / name;
  }

  testing::TempFolder folder_;
};

// Four upright stripes of flat colour, 16 pixels wide, on a 64x36 frame: the first is the colour
// (0.1, 0.6, 0.3) that BT.601 encoding decoded as BT.709 showed as (13, 135, 73).
TEST_F(ReleasedVideoTest, VideosNameTheirColoursAndDecodeToTheRenderedOnes) {
  const FrameFormat format{64, 36, 30.0};
  const std::array<std::array<uint8_t, 3>, 4> stripes{{{25, 153, 76}, {230, 40, 90}, {60, 70, 220}, {128, 128, 128}}};
  std::vector<uint8_t> frame(static_cast<size_t>(format.width * format.height * 4));
  for (size_t pixel = 0; pixel < frame.size() / 4; ++pixel) {
    const auto& colour = stripes[pixel % static_cast<size_t>(format.width) / 16];
    std::copy(colour.begin(), colour.end(), &frame[pixel * 4]);
    frame[pixel * 4 + 3] = 255;
  }
  for (const char* name : {"clip.mp4", "clip.mkv", "clip.webm"}) {
    SCOPED_TRACE(name);
    const auto video = Encode(name, format, {frame, frame, frame});
    auto tags = StreamFields(video, "v", "color_primaries,color_transfer,color_space,color_range");
    // The frames' own colour space: sRGB, whose primaries are BT.709's, as limited-range BT.709 YUV.
    EXPECT_EQ(tags["color_primaries"], "bt709");
    EXPECT_EQ(tags["color_transfer"], "iec61966-2-1");
    EXPECT_EQ(tags["color_space"], "bt709");
    EXPECT_EQ(tags["color_range"], "tv");

    const std::string rgb = DecodedRgb(video);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(format.width * format.height * 3));
    int largest = 0;
    std::string shown;  // the stripes' centres as decoded
    for (size_t stripe = 0; stripe < stripes.size(); ++stripe) {
      const size_t centre = (18 * static_cast<size_t>(format.width) + 16 * stripe + 8) * 3;
      for (size_t channel = 0; channel < 3; ++channel) {
        const int level = static_cast<uint8_t>(rgb[centre + channel]);
        largest = std::max(largest, std::abs(level - stripes[stripe][channel]));
        shown += (channel == 0 ? " (" : ", ") + std::to_string(level) + (channel == 2 ? ")" : "");
      }
    }
    EXPECT_LE(largest, 3) << "levels off; decoded as" << shown;
  }
}

// A 16-bit mono WAV file at 44.1 kHz, silent but for a 1 kHz tone of half the full scale during
// the 0.2 seconds after each onset.
std::string ToneBursts(double seconds, const std::vector<double>& onsets) {
  constexpr uint32_t kRate = 44100;
  const auto count = static_cast<uint32_t>(seconds * kRate);
  std::string wav;
  const auto put = [&wav](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  wav += "RIFF";
  put(36 + count * 2, 4);
  wav += "WAVEfmt ";
  // Format chunk: 16 bytes of PCM, one channel, the rate, bytes a second, bytes a frame, bits.
  for (const auto& [value, bytes] : {std::pair<uint32_t, int>{16, 4}, {1, 2}, {1, 2}, {kRate, 4}, {kRate * 2, 4},
                                    {2, 2}, {16, 2}}) {
    put(value, bytes);
  }
  wav += "data";
  put(count * 2, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double value = 0.0;
    for (double onset : onsets) {
      if (t >= onset && t < onset + 0.2) value = 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * (t - onset));
    }
    put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0))), 2);
  }
  return wav;
}

// The times at which the picture turns bright, from the decoded frames' timestamps.
std::vector<double> FlashTimes(const std::filesystem::path& video) {
  std::istringstream lines(CommandOutput("ffprobe -v error -f lavfi -i movie=" + video.string() +
                               ",signalstats -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG -of csv=p=0"));
  std::vector<double> times;
  bool bright = false;
  for (std::string line; std::getline(lines, line);) {
    double time = 0.0, luma = 0.0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &time, &luma) != 2) continue;
    if (luma > 128.0 && !bright) times.push_back(time);
    bright = luma > 128.0;
  }
  return times;
}

// The times at which the decoded sound rises above a quarter of the full scale after at least
// 10 ms of quiet: sample n plays at the first decoded sound frame's timestamp + n / rate. A
// 1 kHz tone of half the full scale gets there 0.08 ms after it starts.
std::vector<double> SoundOnsets(const std::filesystem::path& video) {
  const double rate = std::stod("0" + StreamFields(video, "a", "sample_rate")["sample_rate"]);
  const double start = std::stod(
      "0" + CommandOutput("ffprobe -v error -select_streams a:0 -show_entries frame=pts_time -of csv=p=0 " + Quoted(video) +
                " | head -n 1"));
  const std::string pcm = CommandOutput("ffmpeg -v error -i " + Quoted(video) + " -map 0:a -ac 1 -f s16le -c:a pcm_s16le -");
  std::vector<double> onsets;
  size_t quiet = 0;
  for (size_t n = 0; n + 1 < pcm.size(); n += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, &pcm[n], 2);
    if (std::abs(static_cast<int>(sample)) < 8192) {
      ++quiet;
      continue;
    }
    if (rate > 0 && static_cast<double>(quiet) > 0.01 * rate) onsets.push_back(start + static_cast<double>(n / 2) / rate);
    quiet = 0;
  }
  return onsets;
}

// Frames with a one-frame flash at 0.5 and 2.5 seconds and music with a tone starting at those
// frames' times: decoded, each flash and its tone play together.
TEST_F(ReleasedVideoTest, PictureAndSoundPlayTogether) {
  struct Case {
    const char* name;
    double fps, from;
    double toleranceMs;  // MP4 times sound and picture exactly; Matroska rounds them to milliseconds
  };
  const Case cases[] = {
      {"clip.mp4", 24.0, 0.0, 0.2},  {"later.mp4", 30.0, 6.0, 0.2}, {"clip.mkv", 30.0, 6.0, 1.0},
      {"clip.webm", 60.0, 0.0, 1.0}, {"later.webm", 24.0, 6.0, 1.0},
  };
  const FrameFormat base{64, 36, 0.0};
  const std::vector<double> flashes{0.5, 2.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> onsets;
    for (double flash : flashes) onsets.push_back(c.from + flash);
    const auto music = folder_.Write(std::string(c.name) + ".wav", ToneBursts(c.from + 3.5, onsets));
    const FrameFormat format{base.width, base.height, c.fps};
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < static_cast<int>(3.0 * c.fps); ++k) {
      const bool flash = std::any_of(flashes.begin(), flashes.end(),
                                     [&](double time) { return std::lround(time * c.fps) == k; });
      std::vector<uint8_t> frame(static_cast<size_t>(format.width * format.height * 4), flash ? 255 : 0);
      frames.push_back(std::move(frame));
    }
    const auto video = Encode(c.name, format, frames, SoundTrack{music, c.from, 3.0});
    const std::vector<double> pictures = FlashTimes(video);
    const std::vector<double> sounds = SoundOnsets(video);
    const std::string starts = CommandOutput("ffprobe -v error -show_entries stream=codec_type,start_time -of csv=p=0 " +
                                   Quoted(video) + " | tr '\\n' ' '");
    ASSERT_EQ(pictures.size(), flashes.size()) << starts;
    ASSERT_EQ(sounds.size(), flashes.size()) << starts;
    for (size_t i = 0; i < flashes.size(); ++i) {
      EXPECT_NEAR(pictures[i], flashes[i], 0.05) << starts;  // Matroska may start the picture late
      EXPECT_NEAR((sounds[i] - 0.00008 - pictures[i]) * 1000.0, 0.0, c.toleranceMs)
          << "ms the sound plays after the picture at " << flashes[i] << " s; stream starts: " << starts;
    }
  }
}

}  // namespace
}  // namespace orvane
