/*
 * Maps output ports back to their operator and output numbers, and walks from operator 0 through
 * every input's sources to list what the final output pulls. OutputsByPort indexes every output by
 * its address once, so TreeWalk resolves each source with a map lookup. OutputOf scans the whole
 * graph instead, for one port.
 */
#include "dev/OperatorTree.h"

#include <map>
#include <set>

namespace orvane {
namespace {

std::map<const Port*, OutputAddress> OutputsByPort(const OperatorList& graph) {
  std::map<const Port*, OutputAddress> outputs;
  for (size_t op = 0; op < graph.size(); ++op) {
    if (!graph[op]) continue;
    const std::deque<Port>& ports = graph[op]->outputs;
    for (size_t i = 0; i < ports.size(); ++i) {
      outputs[&ports[i]] = {static_cast<int32_t>(op), static_cast<int32_t>(i)};
    }
  }
  return outputs;
}

class TreeWalk {
public:
  explicit TreeWalk(const OperatorList& graph) : graph_(graph), outputs_(OutputsByPort(graph)) {}

  void Visit(int32_t op, int32_t depth, const std::string& via) {
    // An operator already shown gets a line but is not expanded again, which ends the walk on
    // cycles and keeps shared operators from being listed in full twice.
    const bool repeated = shown_.contains(op);
    lines.push_back({op, depth, via, repeated});
    if (repeated) return;
    shown_.insert(op);
    for (const Port& input : graph_[static_cast<size_t>(op)]->inputs) {
      for (const Port* source : input.sources) {
        const auto found = outputs_.find(source);
        // A source that is no output of this graph is skipped.
        if (found != outputs_.end()) Visit(found->second.op, depth + 1, input.name);
      }
    }
  }

  std::vector<TreeLine> lines;

private:
  const OperatorList& graph_;
  std::map<const Port*, OutputAddress> outputs_;
  std::set<int32_t> shown_;
};

}  // namespace

std::optional<OutputAddress> OutputOf(const OperatorList& graph, const Port* port) {
  for (size_t op = 0; op < graph.size(); ++op) {
    if (!graph[op]) continue;
    const std::deque<Port>& ports = graph[op]->outputs;
    for (size_t i = 0; i < ports.size(); ++i) {
      if (&ports[i] == port) return OutputAddress{static_cast<int32_t>(op), static_cast<int32_t>(i)};
    }
  }
  return std::nullopt;
}

std::vector<TreeLine> PulledTree(const OperatorList& graph) {
  // An empty graph or an empty slot 0 gives no lines.
  if (graph.empty() || !graph[0]) return {};
  TreeWalk walk(graph);
  walk.Visit(0, 0, "");
  return walk.lines;
}

}  // namespace orvane
