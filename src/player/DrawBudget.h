#pragma once
// How much one frame may draw. Copies multiply: a Repeat of a Repeat draws the product of their
// counts, and a document can ask for billions of draws in one frame, which no player finishes.
// Once a frame has drawn kMaxDrawsPerFrame times, further copies of Repeat and Replicate are left
// out, so that every frame ends and is presented; a copy that draws nothing (lights, say) counts as
// one draw, since it still costs an evaluation of its scene. The first time a run reaches the
// bound, one warning on standard error says so.

#include <cstdint>

namespace orvane {

class Player;

class DrawBudget {
public:
  // Far above what real demos draw in a frame (the showcase under 200 draws, the scene benchmark's
  // Replicate 10,000) and above one Repeat's most copies, low enough that a frame at the bound
  // takes about a second on the software renderer.
  static constexpr int64_t kMaxDrawsPerFrame = 200'000;

  // A frame starts, `drawsIssued` draws into the run (the draw context's count).
  void StartFrame(uint64_t drawsIssued);
  // Whether one more copy may be drawn this frame, counting it; false once the frame's draws or
  // copies have reached the bound.
  bool TakeCopy(uint64_t drawsIssued);

private:
  uint64_t firstDraw_ = 0;
  int64_t copies_ = 0;
  bool warned_ = false;
};

// The player's budget with its draw context's count (none: copies alone count).
void StartFrameBudget(Player& player);
bool TakeSceneCopy(Player& player);

}  // namespace orvane
