#pragma once
// How the render layer talks to the person running the program: messages and warnings that let
// it go on, and fatal errors that end it.

#include <string>

namespace orvane {

// Formats into a 4096-byte buffer and writes the text to standard error, flushed.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While one lives, DebugPrint writes nothing (live reload rebuilds what start-up announced, and
// reports each reload in one line of its own).
class QuietDebugPrint {
public:
  QuietDebugPrint();
  ~QuietDebugPrint();
  QuietDebugPrint(const QuietDebugPrint&) = delete;
  QuietDebugPrint& operator=(const QuietDebugPrint&) = delete;
};

// A warning about something the person can fix (their own shader file, say), written to
// standard error once per distinct `key` in the run, even while DebugPrint is quiet: a live reload
// that brings in a new fault must still say so, and one that brings back a known one need not.
void WarnOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into an 8192-byte buffer, writes it and a line break to standard error and ends the
// process with exit code 1. Fatal messages of the render layer use the form "Fatal error: %s\n".
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orvane
