/*
 * Keeps each input's source list free of duplicates and evaluates a port through its function, if
 * it has one.
 */
#include "graph/Port.h"

#include <algorithm>

namespace orvane {

void Port::AppendSource(Port* source) {
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void Port::Evaluate(float time, EvaluationContext& context) const {
  if (function) function->Evaluate(time, sources, context);
}

}  // namespace orvane
