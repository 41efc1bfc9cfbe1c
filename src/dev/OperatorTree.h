#pragma once
// The graph as the inspector shows it: which output an input's source is, and the tree of
// operators the final output (operator 0) pulls through its inputs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/Operator.h"

namespace orvane {

// An output of the graph: operator number and output index.
struct OutputAddress {
  int32_t op = 0;
  int32_t output = 0;
  auto operator<=>(const OutputAddress&) const = default;
};

// The output `port` is, or none when it is no output of the graph.
std::optional<OutputAddress> OutputOf(const OperatorList& graph, const Port* port);

// One line of the tree: an operator at a depth below the final output (0), reached through the
// input named `via` of the line above it at depth - 1. An operator shown already (higher up, or
// an ancestor: a cycle) is listed again as `repeated`, without what it pulls.
struct TreeLine {
  int32_t op = 0;
  int32_t depth = 0;
  std::string via;
  bool repeated = false;
};

// Depth first from operator 0, every input in declaration order and every source of it in order.
std::vector<TreeLine> PulledTree(const OperatorList& graph);

}  // namespace orvane
