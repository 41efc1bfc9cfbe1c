#pragma once
// What the inspector draws of an animated input: its curve sampled evenly over the time its keys
// span, and where the current time falls on that span.

#include <vector>

#include "graph/Curve.h"

namespace orvane {

struct CurvePlot {
  float from = 0.0f;  // the first key's time
  float to = 0.0f;    // the last key's time (one second after `from` when the keys span none)
  std::vector<float> values;  // `samples` values from `from` to `to`, both ends included
  float marker = 0.0f;        // the current time as a fraction of the span, held within 0 to 1
  float valueNow = 0.0f;      // the curve's value at the current time
};

// Needs a curve with at least one key and two samples or more (fewer are taken as two).
CurvePlot PlotCurve(const Curve& curve, float time, int samples);

}  // namespace orvane
