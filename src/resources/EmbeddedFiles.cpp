/*
 * Gives data files by path, taking the file in the working directory first and else a built-in
 * file. Built-in files are found by a linear search that compares paths exactly, after
 * NormalizeDataPath, so table paths only match in the normalized spelling.
 */
#include "resources/EmbeddedFiles.h"

#include <filesystem>

#include "resources/ReadWholeFile.h"

namespace orvane {

std::string NormalizeDataPath(std::string_view path) {
  std::string normal;
  normal.reserve(path.size());
  for (const char c : path) {
    const char separator = c == '\\' ? '/' : c;
    // Only a separator right after another is dropped, so ".//./x" becomes "././x", and both
    // leading "./" pairs are then stripped to give "x".
    if (separator == '/' && !normal.empty() && normal.back() == '/') continue;
    normal += separator;
  }
  while (normal.rfind("./", 0) == 0) normal.erase(0, 2);
  return normal;
}

std::optional<std::string_view> FindEmbeddedFile(std::span<const EmbeddedFile> files,
                                                 std::string_view path) {
  const std::string normal = NormalizeDataPath(path);
  for (const EmbeddedFile& file : files) {
    if (normal == file.path) return std::string_view(file.text, file.size);
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadDataFile(std::string_view path,
                                                      std::span<const EmbeddedFile> builtIn) {
  // The path goes to disk unnormalized, and a folder file wins over a built-in one of the same
  // path.
  if (auto bytes = ReadWholeFileQuietly(path)) return bytes;
  if (const auto text = FindEmbeddedFile(builtIn, path)) {
    return std::vector<std::uint8_t>(text->begin(), text->end());
  }
  PrintFailedToOpen(path);
  return std::nullopt;
}

}  // namespace orvane
