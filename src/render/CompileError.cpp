#include "render/CompileError.h"

#include <regex>

namespace orvane {

CompileError ParseCompileError(const std::string& log) {
  CompileError error;
  // "0:12(5): error: message" (Mesa) or "ERROR: 0:12: message" (other drivers).
  static const std::regex located(R"((?:\d+):(\d+)(?:\(\d+\))?:\s*(?:error:?\s*)?(.*))");
  std::string firstLine = log.substr(0, log.find('\n'));
  std::smatch match;
  if (std::regex_search(firstLine, match, located)) {
    error.line = std::stoi(match[1].str());
    error.message = match[2].str();
  } else {
    error.message = firstLine;
  }
  while (!error.message.empty() && (error.message.back() == '\r' || error.message.back() == ' ')) error.message.pop_back();
  if (error.message.empty()) error.message = "does not compile";
  return error;
}

}  // namespace orvane
