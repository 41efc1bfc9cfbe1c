/*
 * Answers two lookups on a parsed layout: the recorded parts of a node, and whether an earlier
 * variable definition bears a given name.
 */
#include "document/DocumentLayout.h"

#include <algorithm>

namespace orvane {

const NodeLayout* DocumentLayout::Find(const DataNode* node) const {
  const auto found = nodes.find(node);
  return found == nodes.end() ? nullptr : &found->second;
}

bool DocumentLayout::NamesVariableAt(std::string_view value, size_t offset) const {
  return std::any_of(variables.begin(), variables.end(), [&](const VariableDefinition& variable) {
    // Only definitions whose "@" comes before the token count.
    return variable.at < offset && variable.name == value;
  });
}

}  // namespace orvane
