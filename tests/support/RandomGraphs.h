#pragma once
// Generated hostile graphs: documents of random registered operators with hostile input values
// (NaN, infinities, huge counts, missing files), connected at random, cycles included. Every
// document parses; what it asks of the player is as bad as a document can be.

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graph/OperatorRegistry.h"

namespace orvane::testing {

// The ports of one registered type, as a document names them.
struct TypePorts {
  std::string type;
  std::vector<std::pair<std::string, int32_t>> inputs;  // name, port type
  std::vector<std::string> outputs;
};

inline std::vector<TypePorts> RegisteredTypePorts() {
  std::vector<TypePorts> types;
  for (const auto& [name, factory] : OperatorRegistry::Entries()) {
    const std::unique_ptr<Operator> op = factory->Spawn();
    TypePorts ports{name, {}, {}};
    for (const Port& input : op->inputs) ports.inputs.emplace_back(input.name, input.type);
    for (const Port& output : op->outputs) ports.outputs.push_back(output.name);
    types.push_back(std::move(ports));
  }
  return types;
}

inline std::string RandomGraphDocument(std::mt19937& random, const std::vector<TypePorts>& types,
                                       size_t maxOperators) {
  static constexpr const char* kNumbers[] = {"1.#QNAN", "-1.#QNAN", "1e30", "-1e30", "1e9", "100000", "-1",
                                             "0",       "0.5",      "3",    "17",    "-7"};
  static constexpr const char* kTexts[] = {"missing.png", "", "data/none.lwo", "shaders/none.glsl",
                                           "/dev/null",   "..", "a.dds", "demo.opr"};
  const auto pick = [&random](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
  };
  const size_t count = 1 + pick(maxOperators);
  std::vector<size_t> chosen;
  for (size_t i = 0; i < count; ++i) chosen.push_back(pick(types.size()));

  // A random output of a random operator (1-based: 0 is the FinalOutput).
  const auto connectionTo = [&](size_t target, const std::string& targetProp) {
    const size_t source = 1 + pick(count);
    const TypePorts& ports = types[chosen[source - 1]];
    if (ports.outputs.empty()) return std::string();
    std::ostringstream line;
    line << "  connection { source: " << source << "; sourceProp: \"" << ports.outputs[pick(ports.outputs.size())]
         << "\"; target: " << target << "; targetProp: \"" << targetProp << "\"; }\n";
    return line.str();
  };

  std::ostringstream text;
  text << "operator {\n  type: FinalOutput;\n" << connectionTo(0, "In") << "}\n";
  for (size_t i = 0; i < count; ++i) {
    const TypePorts& ports = types[chosen[i]];
    text << "operator[] {\n  type: " << ports.type << ";\n";
    for (size_t p = 0; p < ports.inputs.size(); ++p) {
      const auto& [name, portType] = ports.inputs[p];
      if (pick(3) == 0) continue;
      if (portType == kPortFloat) {
        text << "  input[" << p << "] { \"" << name << "\": " << kNumbers[pick(std::size(kNumbers))] << "; }\n";
      } else if (portType == kPortText) {
        text << "  input[" << p << "] { \"" << name << "\": \"" << kTexts[pick(std::size(kTexts))] << "\"; }\n";
      }
      if (pick(2) == 0) text << connectionTo(i + 1, name);
    }
    text << "}\n";
  }
  return text.str();
}

}  // namespace orvane::testing
