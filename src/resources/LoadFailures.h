#pragma once
// What the demo named that did not load: shader stages that are missing or do not build, textures
// and meshes that cannot be read. The player goes on without them; a render lists them at its end
// and reports failure.

#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct LoadFailure {
  std::string path;         // as the demo names it ("shaders/glowPS.ps")
  std::optional<int> line;  // shaders: the line of the first error, 0 where none applies
  std::string message;

  // "PATH:LINE: MESSAGE" for shaders, "PATH: MESSAGE" for other files.
  std::string Text() const;
  bool operator==(const LoadFailure&) const = default;
};

// Keeps the failure unless the same one is already kept.
void RecordLoadFailure(LoadFailure failure);
// The failures in the order they happened, since the start or the last ClearLoadFailures().
const std::vector<LoadFailure>& LoadFailures();
void ClearLoadFailures();

}  // namespace orvane
