/*
 * Loads, checks and frees the full-screen pass an OwnedPass holds.
 */
#include "image/OwnedPass.h"

#include "image/FullScreenPass.h"
#include "render/Adapter.h"
#include "render/ShaderPass.h"

namespace orvane {

OwnedPass::~OwnedPass() {
  if (pass_) DestroyShaderPass(pass_);
}

void OwnedPass::Load() {
  if (loaded_ || currentAdapter == nullptr) return;
  pass_ = LoadFullScreenPass(currentAdapter, name_, entries_, state_);
  // Set even when the pass came back null or incomplete, so it is never loaded again.
  loaded_ = true;
}

ShaderPass* OwnedPass::Get() {
  Load();
  if (pass_ == nullptr || !pass_->HasStage(kStageVertex) || !pass_->HasStage(kStagePixel)) return nullptr;
  return pass_;
}

}  // namespace orvane
