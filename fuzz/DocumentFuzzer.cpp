// Feeds arbitrary bytes to the document reader, plain and recording the layout: both must make the
// same tree, and every recorded place must lie within the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "document/DocumentDump.h"
#include "document/DocumentLayout.h"
#include "document/DocumentParser.h"

namespace {

std::string Dump(const orvane::DataNode& root) {
  std::ostringstream out;
  orvane::DumpDocument(root, out);
  return out.str();
}

void CheckLayout(const orvane::DocumentLayout& layout, size_t size) {
  for (const auto& [node, parts] : layout.nodes) {
    if (parts.value && (parts.value->begin > parts.value->end || parts.value->end > size)) std::abort();
    if (parts.afterName > size) std::abort();
    for (const orvane::BlockSpan& block : parts.blocks) {
      if (block.open > block.close || block.close > size) std::abort();
    }
  }
  for (const orvane::VariableDefinition& variable : layout.variables) {
    if (variable.at >= size) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvane::DataNode root("", 0);
  orvane::ParseDocumentBuffer(root, bytes);

  orvane::DataNode laidOut("", 0);
  orvane::DocumentLayout layout;
  orvane::ParseDocumentLayout(laidOut, bytes, layout);
  CheckLayout(layout, size);

  // The printed tree grows with depth times lines; print only small inputs' trees.
  if (size <= 2048 && Dump(root) != Dump(laidOut)) std::abort();
  return 0;
}
