#include "render/CompileError.h"

#include <algorithm>
#include <regex>

namespace orvane {

CompileError ParseCompileError(const std::string& log) {
  CompileError error;
  // "0:12(5): error: message" (Mesa) or "ERROR: 0:12: message" (other drivers).
  static const std::regex located(R"((?:\d+):(\d+)(?:\(\d+\))?:\s*(?:error:?\s*)?(.*))");
  // Warnings may come before the error that stopped the build: the first line that says "error"
  // is the one to name, else the first line.
  std::string firstLine = log.substr(0, log.find('\n'));
  for (size_t start = 0; start < log.size();) {
    const size_t end = std::min(log.find('\n', start), log.size());
    const std::string line = log.substr(start, end - start);
    if (line.find("error") != std::string::npos || line.find("ERROR") != std::string::npos) {
      firstLine = line;
      break;
    }
    start = end + 1;
  }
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
