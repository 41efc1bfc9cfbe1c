/*
 * Samples a curve evenly between its first and last key times and places the current time on that
 * span for the inspector to draw.
 */
#include "dev/CurvePlot.h"

#include <algorithm>

namespace orvane {

CurvePlot PlotCurve(const Curve& curve, float time, int samples) {
  CurvePlot plot;
  if (curve.keys.empty()) return plot;
  samples = std::max(samples, 2);
  plot.from = curve.keys.front().time;
  plot.to = curve.keys.back().time;
  // One key, or keys all at one time, would give a zero span and divide by zero below, so the span
  // is widened to one second.
  if (!(plot.to > plot.from)) plot.to = plot.from + 1.0f;
  const float span = plot.to - plot.from;
  plot.values.reserve(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const float t = plot.from + span * static_cast<float>(i) / static_cast<float>(samples - 1);
    plot.values.push_back(curve.Evaluate(t));
  }
  plot.marker = std::clamp((time - plot.from) / span, 0.0f, 1.0f);
  plot.valueNow = curve.Evaluate(time);
  return plot;
}

}  // namespace orvane
