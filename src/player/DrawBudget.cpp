/*
 * Implements the per-frame draw budget: a frame records the draw context's count at its start, and
 * each copy request checks draws since then and copies taken against the bound.
 */
#include "player/DrawBudget.h"

#include <algorithm>
#include <cstdio>

#include "player/Player.h"
#include "render/DrawContext.h"

namespace orvane {
namespace {
// Without a draw context the count stays 0, so only copies_ counts against the bound.
uint64_t DrawsIssued(const Player& player) { return player.drawContext ? player.drawContext->DrawsIssued() : 0; }
}  // namespace

void DrawBudget::StartFrame(uint64_t drawsIssued) {
  firstDraw_ = drawsIssued;
  copies_ = 0;
}

bool DrawBudget::TakeCopy(uint64_t drawsIssued) {
  // std::min turns a counter below the frame's start into 0 rather than a huge unsigned
  // difference.
  const auto draws = static_cast<int64_t>(drawsIssued - std::min(firstDraw_, drawsIssued));
  if (std::max(draws, copies_) >= kMaxDrawsPerFrame) {
    if (!warned_) {
      std::fprintf(stderr,
                   "orvane: a frame asks for more than %lld draws (copies of copies: a Repeat or Replicate "
                   "below another); the copies beyond are left out (said once)\n",
                   static_cast<long long>(kMaxDrawsPerFrame));
      std::fflush(stderr);
      warned_ = true;
    }
    return false;
  }
  ++copies_;
  return true;
}

void StartFrameBudget(Player& player) { player.drawBudget.StartFrame(DrawsIssued(player)); }

bool TakeSceneCopy(Player& player) { return player.drawBudget.TakeCopy(DrawsIssued(player)); }

}  // namespace orvane
