/*
 * Turns bytes into text forms for printing and for writing documents. EscapeText and HexBytes give
 * printable forms, and FormatFloat gives floats through std::to_chars. QuoteDocumentText and
 * DocumentName write texts and names that the document parser reads back unchanged, and they share
 * their common escapes with EscapeText.
 */
#include "document/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "document/DocumentParser.h"

namespace orvane {
namespace {
constexpr char kHexDigits[] = "0123456789abcdef";

// The escapes that both printed texts and documents write.
const char* CommonEscape(char c) {
  switch (c) {
    case '\\': return "\\\\";
    case '"': return "\\\"";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
  }
}
}  // namespace

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (const char* escape = CommonEscape(c)) {
      out += escape;
      continue;
    }
    // Example: byte 0xE9 gives "\xe9", since 0xE9 >> 4 is 14 ('e') and 0xE9 & 0xF is 9.
    if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x";
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
  }
  return out;
}

std::string FormatFloat(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string QuoteDocumentText(std::string_view text) {
  std::string out = "\"";
  // The parser ends a value text at a NUL, so nothing after the first NUL could be read back.
  for (const char c : text.substr(0, text.find('\0'))) {
    const auto byte = static_cast<uint8_t>(c);
    if (const char* escape = CommonEscape(c)) {
      out += escape;
    } else if (c == '\b') {
      out += "\\b";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Three digits, so that a digit after the escape is not read as part of it.
      out += '\\';
      // Example: byte 0x01 gives "\001", since 0x01 >> 6 is 0, (0x01 >> 3) & 7 is 0 and 0x01 & 7
      // is 1.
      out.push_back(static_cast<char>('0' + (byte >> 6)));
      out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (byte & 7)));
    } else {
      out.push_back(c);
    }
  }
  out += '"';
  return out;
}

std::string DocumentName(std::string_view name) {
  // Written bare, an empty name or one that starts with a quote would read back differently, so it
  // is quoted.
  const bool bare = !name.empty() && name.front() != '"' &&
                    std::none_of(name.begin(), name.end(), [](char c) { return IsDelimiter(c, Delimiters::Name); });
  return bare ? std::string(name) : QuoteDocumentText(name);
}

}  // namespace orvane
