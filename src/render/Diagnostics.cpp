/*
 * Writes messages to standard error, flushed: DebugPrint is muted while any QuietDebugPrint lives,
 * WarnOnce prints each key once per run, and FatalError exits with code 1.
 */
#include "render/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace orvane {
namespace {
// Count of live QuietDebugPrint objects; nested ones add up.
int quietScopes = 0;

[[gnu::format(printf, 1, 0)]] void PrintToStderr(const char* format, va_list args) {
  char text[4096];
  // vsnprintf cuts longer text to fit and always terminates it.
  std::vsnprintf(text, sizeof text, format, args);
  std::fputs(text, stderr);
  std::fflush(stderr);
}
}  // namespace

QuietDebugPrint::QuietDebugPrint() { ++quietScopes; }
QuietDebugPrint::~QuietDebugPrint() { --quietScopes; }

void DebugPrint(const char* format, ...) {
  if (quietScopes > 0) return;
  va_list args;
  va_start(args, format);
  PrintToStderr(format, args);
  va_end(args);
}

void WarnOnce(const std::string& key, const char* format, ...) {
  static std::set<std::string> given;
  // insert fails for a key already given, which then prints nothing.
  if (!given.insert(key).second) return;
  va_list args;
  va_start(args, format);
  PrintToStderr(format, args);
  va_end(args);
}

void FatalError(const char* format, ...) {
  char text[8192];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace orvane
