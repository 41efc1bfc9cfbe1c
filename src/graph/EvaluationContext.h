#pragma once
// What every function is evaluated against. The graph knows only the registers, through which
// results travel from a source to the input that pulls it: a float and a text; scenes draw and
// images are handed on by the layers above. The one context the program evaluates with is the
// player (player/Player.h), which adds the scene state, images and targets that scene and image
// functions draw with, and which they reach with PlayerOf.

#include <string>

namespace orvane {

class EvaluationContext {
public:
  float scalar = 0.0f;
  std::string text;

protected:
  // Only the player is a context: scene and image functions rely on that.
  EvaluationContext() = default;
  ~EvaluationContext() = default;
  EvaluationContext(const EvaluationContext&) = default;
  EvaluationContext& operator=(const EvaluationContext&) = default;
};

}  // namespace orvane
