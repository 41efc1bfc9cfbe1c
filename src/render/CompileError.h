#pragma once
// Where a shader compiler's log says the first error is: what messages name as PATH:LINE: MESSAGE.

#include <string>

namespace orvane {

// The line and message of a compiler log ("0:12(5): error: ..." as Mesa writes it); line 0 when
// none can be found.
struct CompileError {
  int line = 0;
  std::string message;
};
CompileError ParseCompileError(const std::string& log);

}  // namespace orvane
