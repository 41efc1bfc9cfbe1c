#pragma once
// Stores input values in the document as the inputs' stored values by editing the bytes of its
// text: only the value tokens change or are inserted, every other byte (spacing, layout, escapes,
// variables and numbers elsewhere) stays as written. Loading the saved document gives those inputs
// exactly those values and every other input what it had.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

// One input's value to store.
struct StoredValue {
  int32_t operatorIndex = 0;  // the operator's number (#I of --dump-graph): it reads entry "operator[I]"
  int32_t inputIndex = 0;     // its position among the operator's inputs: entry "input[k]"
  std::string inputName;      // as the operator declares it
  std::variant<float, std::string> value;  // a float input's number, a text input's text
};

// An input by the operator's number and the input's position.
struct InputOfOperator {
  int32_t operatorIndex = 0;
  int32_t inputIndex = 0;
  bool operator==(const InputOfOperator&) const = default;
};

struct StoreResult {
  std::string text;    // the new document text
  int32_t stored = 0;  // values written into it
  // One line per value left out, the text unchanged for it: "OP/PORT is animated" for an input
  // with a curve, "OP/PORT: WHY" otherwise; and the value each line is about.
  std::vector<std::string> notStored;
  std::vector<InputOfOperator> leftOut;
};

// Writes the values into `text` (a later value for the same input wins): the value token of the
// statement the loader reads is replaced (a variable's name by the literal), a missing entry
// inserted ("Name: value;" inside an existing "input[k] { }", else "input[k] { Name: value; }"
// at the end of the operator's block, on a line of its own when the block's "}" stands on one).
// Numbers are written as the shortest text that reads back as the same float, texts quoted with the
// format's escapes. The edited text is parsed again: an edit that would change anything but its
// value in the tree the player loads is not made ("OP/PORT: the value could not be written
// without changing others").
StoreResult StoreValuesInText(std::string_view text, std::span<const StoredValue> values);

struct SaveResult {
  int32_t stored = 0;
  std::vector<std::string> notStored;  // as StoreResult's
  std::vector<InputOfOperator> leftOut;
  std::string error;                   // why the file was not read or replaced; empty when it was
};

// Stores the values in the document file: reads it, and when its text changes, writes the new text
// to a temporary file in the same folder with the file's permissions, flushes it to the disk and
// renames it over the file (the target of a symbolic link). On any failure the file stays as it
// was and `error` says why (stored is then 0).
SaveResult SaveValuesToDocument(const std::filesystem::path& document, std::span<const StoredValue> values);

// The lines a save prints on stderr: "orvane: saved NAME (N values)", or
// "orvane: could not save NAME: ERROR", then "orvane: not saved: LINE" for each value left out.
std::vector<std::string> SaveReportLines(const SaveResult& result, std::string_view documentName);

}  // namespace orvane
