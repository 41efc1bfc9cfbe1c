#pragma once
// Compiles shader stage files as the player would, on an offscreen OpenGL context of its own
// (no window is shown): what --check says of the shaders a demo names.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "render/CompileError.h"

struct SDL_Window;

namespace orvane {

class Adapter;

// Compiles the text as that stage on a pass made for the trial and thrown away, printing
// nothing: where the first error is, or none when it builds.
std::optional<CompileError> TrialCompile(Adapter* adapter, const std::string& text, int32_t stage);

class ShaderCheck {
public:
  // Makes an offscreen context of its own and ends SDL with it: for the inspection commands.
  ShaderCheck();
  // Compiles on a running player's context, which stays as it is: for checks while playing.
  explicit ShaderCheck(Adapter* shared);
  ~ShaderCheck();
  ShaderCheck(const ShaderCheck&) = delete;
  ShaderCheck& operator=(const ShaderCheck&) = delete;

  // False when no OpenGL context could be made; nothing is compiled then.
  bool available() const { return adapter_ != nullptr; }

  // "PATH:LINE: MESSAGE" when the stage file (".vs" ... ".ps", in the demo's folder or built in)
  // does not compile or is refused; none when it builds, cannot be read or names no stage.
  // Each file is compiled once.
  std::optional<std::string> Problem(const std::string& file);

private:
  std::optional<std::string> Compile(const std::string& file);

  SDL_Window* window_ = nullptr;  // owned, with adapter_, only when the context is our own
  Adapter* adapter_ = nullptr;
  std::map<std::string, std::optional<std::string>> results_;
};

}  // namespace orvane
