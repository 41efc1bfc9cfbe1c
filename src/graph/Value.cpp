/*
 * Moves float and text values between a port's value and the evaluation context's scalar and text
 * registers, reads them from the document, and names port type codes.
 */
#include "graph/Value.h"

#include <array>

#include "document/DataAccessor.h"
#include "graph/EvaluationContext.h"

namespace orvane {

void Float::WriteTo(EvaluationContext& context) const { context.scalar = value; }
void Float::ReadFrom(const EvaluationContext& context) { value = context.scalar; }
void Float::Serialize(std::string_view name, const DataAccessor& node) { node.ReadFloat(name, value, 0.0f); }

void Text::WriteTo(EvaluationContext& context) const { context.text = value; }
void Text::ReadFrom(const EvaluationContext& context) { value = context.text; }
void Text::Serialize(std::string_view name, const DataAccessor& node) { node.ReadText(name, value); }

std::string_view PortTypeName(int32_t type) {
  // The names follow the PortType codes in order, so code 3 gives "text".
  static constexpr std::array<std::string_view, 5> kNames{"float", "scene", "image", "text", "generic"};
  // A negative code is rejected before the cast to size_t.
  if (type < 0 || static_cast<size_t>(type) >= kNames.size()) return "unknown";
  return kNames[static_cast<size_t>(type)];
}

}  // namespace orvane
