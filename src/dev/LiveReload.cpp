#include "dev/LiveReload.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "dev/ShaderCheck.h"
#include "document/DataNode.h"
#include "document/DocumentParser.h"
#include "image/PostEffects.h"
#include "player/Player.h"
#include "render/Diagnostics.h"
#include "render/ShaderPass.h"
#include "resources/ResourceLoader.h"

namespace orvane {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(250);

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

}  // namespace

LiveReload::LiveReload(Player& player, std::filesystem::path document)
    : player_(player), document_(document.string()) {
  LoadDocument(lastGoodDocument_, document);
  stamps_[document_] = StampOf(document_);
  WatchLoadedFiles();
}

LiveReload::~LiveReload() = default;

LiveReload::Stamp LiveReload::StampOf(const std::string& path) {
  std::error_code error;
  Stamp stamp;
  stamp.time = std::filesystem::last_write_time(path, error);
  if (error) return stamp;
  stamp.size = std::filesystem::file_size(path, error);
  stamp.exists = !error;
  // A file saved by writing a new one and renaming it over the old (as editors and the save of
  // overrides do) is a new file, even when its size and modification time (which the file system
  // keeps in steps of a few milliseconds) are the same.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) stamp.file = status.st_ino;
  return stamp;
}

void LiveReload::WatchLoadedFiles() {
  for (const std::string& path : ShaderFilesFromFolder()) {
    if (!stamps_.contains(path)) stamps_[path] = StampOf(path);
  }
}

void LiveReload::Poll() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCheck_ < kPollInterval) return;
  lastCheck_ = now;
  CheckNow();
}

bool LiveReload::ShaderCompiles(const std::string& path) {
  std::string text;
  if (!ReadText(path, text) || text.empty()) {
    log_.Print(path + ":0: cannot be read (kept the last good version)");
    return false;
  }
  const std::optional<int32_t> stage = StageOfFile(path);
  if (!stage) return true;
  const std::optional<CompileError> error = TrialCompile(player_.adapter, text, *stage);
  if (error) log_.Print(path + ":" + std::to_string(error->line) + ": " + error->message + " (kept the last good version)");
  return !error;
}

void LiveReload::CheckNow() {
  // Passes made after start-up (an operator that loads its shaders on first use) are watched too.
  WatchLoadedFiles();
  std::vector<std::string> reloaded;
  bool rebuild = false;
  for (auto& [path, stamp] : stamps_) {
    const Stamp current = StampOf(path);
    if (current == stamp) continue;
    stamp = current;
    if (path == document_) {
      std::unique_ptr<DataNode> document;
      if (!LoadDocument(document, document_)) {
        log_.Print(path + ":0: cannot be read or is empty (kept the last good version)");
        continue;
      }
      lastGoodDocument_ = std::move(document);
    } else {
      if (!ShaderCompiles(path)) continue;
      ForgetShaderFile(path);
    }
    reloaded.push_back(path);
    rebuild = true;
  }
  if (!rebuild) return;
  Rebuild();
  for (const std::string& path : reloaded) log_.Print("reloaded " + path);
  WatchLoadedFiles();
}

void LiveReload::Rebuild() {
  const QuietDebugPrint quiet;
  player_.ClearGraph();
  if (postEffects) CreatePostEffects(postEffects->adapter, postEffects->screen, postEffects->camera);
  player_.RebuildGraph(lastGoodDocument_.get());
  ++rebuilds_;
}

}  // namespace orvane
