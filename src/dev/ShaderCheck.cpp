/*
 * Compiles shader stage files to report their first error. A ShaderCheck either opens a 16×16
 * offscreen window with an adapter of its own, or borrows a running player's adapter; only the
 * first kind closes the adapter, the window and SDL when it ends. Problem normalises the path and
 * caches each result, so each file is compiled once per ShaderCheck. Compile gets the stage from
 * StageOfFile and the text from disk or the embedded files, then hands it to TrialCompile, which
 * builds it on a throwaway pass with debug printing silenced.
 */
#include "dev/ShaderCheck.h"

#include <SDL.h>


#include "render/Adapter.h"
#include "render/CompileError.h"
#include "render/Diagnostics.h"
#include "render/ShaderPass.h"
#include "render/Window.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ReadWholeFile.h"
#include "resources/ResourceLoader.h"

namespace orvane {
namespace {

// The file's text as the loader finds it: in the demo's folder, else built into the program.
std::optional<std::string> StageText(const std::string& file) {
  // A file in the demo's folder takes precedence over the built-in copy of the same name.
  if (const auto bytes = ReadWholeFileQuietly(file)) return std::string(bytes->begin(), bytes->end());
  if (const auto text = FindEmbeddedFile(EmbeddedShaderFiles(), file)) return std::string(*text);
  return std::nullopt;
}

}  // namespace

std::optional<CompileError> TrialCompile(Adapter* adapter, const std::string& text, int32_t stage) {
  ShaderPass* trial = CreateShaderPass(adapter);
  bool compiles = false;
  {
    // Printing is silenced only for the duration of AddShader, while the pass is built.
    const QuietDebugPrint quiet;
    compiles = AddShader(trial, ShaderBlob::FromText(text, stage));
  }
  DestroyShaderPass(trial);
  if (compiles) return std::nullopt;
  return ParseCompileError(LastCompilerMessage());
}

ShaderCheck::ShaderCheck() {
  UseOffscreenVideoWhenHeadless(true);
  ScreenParams params;
  params.width = 16;
  params.height = 16;
  window_ = OpenWindow(params);
  // If no window opens, adapter_ stays null and available() is false.
  if (window_ != nullptr) adapter_ = CreateAdapter(window_);
}

ShaderCheck::ShaderCheck(Adapter* shared) : adapter_(shared) {}

ShaderCheck::~ShaderCheck() {
  if (window_ == nullptr) return;  // a player's context, not ours to end
  DestroyAdapter(adapter_);
  CloseWindow(window_);
  SDL_Quit();
}

std::optional<std::string> ShaderCheck::Problem(const std::string& file) {
  const std::string path = NormalizeDataPath(file);
  const auto known = results_.find(path);
  // A cached "none" counts as a result too, so a file that builds is not compiled again.
  if (known != results_.end()) return known->second;
  return results_[path] = Compile(path);
}

std::optional<std::string> ShaderCheck::Compile(const std::string& file) {
  const std::optional<int32_t> stage = StageOfFile(file);
  const std::optional<std::string> text = StageText(file);
  // An unavailable context, a file that names no stage, or text that is missing or empty all give
  // none, and that none is cached.
  if (!available() || !stage || !text || text->empty()) return std::nullopt;
  const std::optional<CompileError> error = TrialCompile(adapter_, *text, *stage);
  if (!error) return std::nullopt;
  // For example: "shaders/a.ps:12: " followed by the compiler's message.
  return file + ":" + std::to_string(error->line) + ": " + error->message;
}

}  // namespace orvane
