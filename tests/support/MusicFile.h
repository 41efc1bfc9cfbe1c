#pragma once
// Test helper: a music file of `seconds` of one constant sample value, mono 16-bit WAV at 1000
// samples a second, so that a demo has a clock of a known length.

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace orvane::testing {

inline void WriteMusic(const std::filesystem::path& path, double seconds, short level = 100) {
  SF_INFO info{};
  info.samplerate = 1000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  const std::vector<short> samples(static_cast<size_t>(seconds * 1000), level);
  sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

}  // namespace orvane::testing
