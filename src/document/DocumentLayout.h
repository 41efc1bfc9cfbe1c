#pragma once
// Where in a document file each node's parts were written: the value token that set its value, the
// place right after its name and index, and its blocks. Tools that change a document by editing its
// bytes (rather than writing the tree anew) find their edit points here, so that every other byte of
// the file stays as written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/DataNode.h"

namespace orvane {

// A byte range of the file: [begin, end).
struct TextSpan {
  size_t begin = 0;
  size_t end = 0;
};

// One "{ ... }" of a node. A node reused by later statements may have several.
struct BlockSpan {
  size_t open = 0;   // just after the "{"
  size_t close = 0;  // where its statement list ended: its "}", or the end of the text without one
};

struct NodeLayout {
  // The value token (quotes, or the "$" of a blob, included) of the last statement that set the
  // node's value; none when no statement did.
  std::optional<TextSpan> value;
  bool valueFromVariable = false;  // that token was a variable's name, replaced by its value
  // Just after the name and index of the last statement naming the node: where ": value" would go.
  size_t afterName = 0;
  std::vector<BlockSpan> blocks;  // in the order of the text
};

// A variable definition "@name: value;": from `at` (its "@") on, a value that equals `name` reads
// as the variable's value.
struct VariableDefinition {
  std::string name;
  size_t at = 0;
};

// All offsets are byte offsets into the file as given, before CR LF is read as LF.
struct DocumentLayout {
  std::unordered_map<const DataNode*, NodeLayout> nodes;
  std::vector<VariableDefinition> variables;  // in the order of the text

  // The layout of a node of the tree parsed with this layout; null for a node the text never named
  // (the root).
  const NodeLayout* Find(const DataNode* node) const;
  // Whether a value token standing at `offset` that reads as `value` would be replaced by a
  // variable's value.
  bool NamesVariableAt(std::string_view value, size_t offset) const;
};

// Parses exactly as ParseDocumentBuffer does, and records the layout of every node of the tree.
void ParseDocumentLayout(DataNode& root, std::string_view fileBytes, DocumentLayout& layout);

}  // namespace orvane
