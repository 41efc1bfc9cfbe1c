#include "dev/DocumentSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "document/DataNode.h"
#include "document/DocumentLayout.h"
#include "document/TextFormat.h"

namespace orvane {
namespace {

// The document text parsed with the place of each node's parts.
struct ParsedText {
  std::unique_ptr<DataNode> root = std::make_unique<DataNode>("", 0);
  DocumentLayout layout;

  explicit ParsedText(std::string_view text) { ParseDocumentLayout(*root, text, layout); }
};

// Bytes [at, at + erase) of the text become `insert`.
struct Edit {
  size_t at = 0;
  size_t erase = 0;
  std::string insert;
};

std::string Applied(std::string_view text, const Edit& edit) {
  std::string out(text.substr(0, edit.at));
  out += edit.insert;
  out += text.substr(edit.at + edit.erase);
  return out;
}

std::string PortLabel(const StoredValue& value) {
  return std::to_string(value.operatorIndex) + "/" + value.inputName;
}

// The text the input's node must hold afterwards: what the loader reads back as the value.
std::string ValueText(const StoredValue& value) {
  if (const float* number = std::get_if<float>(&value.value)) return FormatFloat(*number);
  return std::get<std::string>(value.value);
}

// The token that reads back as `text` at `offset`. A value that equals the name of a variable
// defined before it would read as the variable's value; a NUL escape at its end ends the text at the
// same bytes while the token no longer equals the name.
std::string ValueToken(const StoredValue& value, const std::string& text, const DocumentLayout& layout,
                       size_t offset) {
  const bool number = std::holds_alternative<float>(value.value);
  if (!layout.NamesVariableAt(text, offset)) return number ? text : QuoteDocumentText(text);
  std::string token = QuoteDocumentText(text);
  std::string read = text;
  do {
    token.insert(token.size() - 1, "\\0");
    read.push_back('\0');
  } while (layout.NamesVariableAt(read, offset));
  return token;
}

std::string_view LeadingBlanks(std::string_view line) { return line.substr(0, line.find_first_not_of(" \t")); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Inserts `statement` at the end of a block. When the block's end stands on a line of its own, the
// statement goes on a new line before it, indented like the line above (or one step deeper than
// the end), with the file's own line break; otherwise it goes just before the end on its line.
Edit StatementAtBlockEnd(std::string_view text, const BlockSpan& block, const std::string& statement) {
  size_t lineStart = block.close;
  while (lineStart > block.open && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) --lineStart;
  if (lineStart <= block.open || text[lineStart - 1] != '\n') {
    const bool spaced = block.close > 0 && IsBlank(text[block.close - 1]);
    return Edit{block.close, 0, spaced ? statement + " " : " " + statement};
  }
  const std::string_view lineBreak = lineStart >= 2 && text[lineStart - 2] == '\r' ? "\r\n" : "\n";
  const std::string_view endIndent = text.substr(lineStart, block.close - lineStart);
  const size_t aboveEnd = lineStart - lineBreak.size();
  const size_t aboveStart = aboveEnd == 0 ? 0 : text.rfind('\n', aboveEnd - 1) + 1;  // npos + 1 is 0
  const std::string_view above = text.substr(aboveStart, aboveEnd - aboveStart);
  std::string indent;
  if (aboveStart >= block.open && above.find_first_not_of(" \t") != std::string_view::npos) {
    indent = LeadingBlanks(above);
  } else {
    indent = std::string(endIndent) + (endIndent.find('\t') != std::string_view::npos ? "\t" : "  ");
  }
  return Edit{lineStart, 0, indent + statement + std::string(lineBreak)};
}

// Where and what to write for one value, or why it cannot be written.
struct Plan {
  std::optional<Edit> edit;
  std::string whyNot;
};

Plan PlanEdit(std::string_view text, const ParsedText& parsed, const StoredValue& value) {
  const std::string label = PortLabel(value);
  const std::string read = ValueText(value);
  if (read.find('\0') != std::string::npos) return {{}, label + ": a text with a NUL byte cannot be stored"};
  const DataNode* op = parsed.root->FindChild("operator", value.operatorIndex);
  if (op == nullptr) return {{}, label + ": the document has no entry for operator " + std::to_string(value.operatorIndex)};
  const DataNode* entry = op->FindChild("input", value.inputIndex);
  if (entry != nullptr && entry->FindChild("track", 0) != nullptr) return {{}, label + " is animated"};
  const DocumentLayout& layout = parsed.layout;

  if (const DataNode* node = entry ? entry->FindChild(value.inputName, 0) : nullptr) {
    const NodeLayout& parts = *layout.Find(node);
    if (parts.value) {
      const size_t at = parts.value->begin;
      return {Edit{at, parts.value->end - at, ValueToken(value, read, layout, at)}, {}};
    }
    return {Edit{parts.afterName, 0, ": " + ValueToken(value, read, layout, parts.afterName)}, {}};
  }
  const std::string assignment = DocumentName(value.inputName) + ": ";
  if (const NodeLayout* parts = entry ? layout.Find(entry) : nullptr; parts && !parts->blocks.empty()) {
    const size_t at = parts->blocks.back().open;
    return {Edit{at, 0, " " + assignment + ValueToken(value, read, layout, at) + ";"}, {}};
  }
  const NodeLayout* opParts = layout.Find(op);
  if (opParts == nullptr || opParts->blocks.empty()) {
    return {{}, label + ": the entry of operator " + std::to_string(value.operatorIndex) + " has no block"};
  }
  const BlockSpan& block = opParts->blocks.back();
  const std::string statement = "input[" + std::to_string(value.inputIndex) + "] { " + assignment +
                                ValueToken(value, read, layout, block.close) + "; }";
  return {StatementAtBlockEnd(text, block, statement), {}};
}

// Whether two trees hold the same nodes with the same values, in the same places.
bool SameTree(const DataNode& a, const DataNode& b) {
  std::vector<std::pair<const DataNode*, const DataNode*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    const auto xBytes = x->bytes();
    const auto yBytes = y->bytes();
    if (x->name() != y->name() || x->index() != y->index() || x->kind() != y->kind() ||
        !std::equal(xBytes.begin(), xBytes.end(), yBytes.begin(), yBytes.end()) ||
        x->children().size() != y->children().size()) {
      return false;
    }
    for (auto i = x->children().begin(), j = y->children().begin(); i != x->children().end(); ++i, ++j) {
      pending.emplace_back(i->second.get(), j->second.get());
    }
  }
  return true;
}

// Sets the value in the tree itself, as loading the edited text should find it.
void SetInTree(DataNode& root, const StoredValue& value, const std::string& read) {
  DataNode* node = root.FindChild("operator", value.operatorIndex, true)
                       ->FindChild("input", value.inputIndex, true)
                       ->FindChild(value.inputName, 0, true);
  node->SetValue(reinterpret_cast<const uint8_t*>(read.data()), static_cast<int32_t>(read.size()), ValueKind::Text);
}

// One value per input, where its first value stood: a later value for an input replaces an earlier.
std::vector<StoredValue> LastValuePerInput(std::span<const StoredValue> values) {
  const DataNode::KeyLess less;
  std::vector<StoredValue> kept;
  for (const StoredValue& value : values) {
    const DataNode::Key key{value.inputName, 0};
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const StoredValue& earlier) {
      const DataNode::Key earlierKey{earlier.inputName, 0};
      return earlier.operatorIndex == value.operatorIndex && earlier.inputIndex == value.inputIndex &&
             !less(key, earlierKey) && !less(earlierKey, key);
    });
    if (same != kept.end()) {
      same->value = value.value;
    } else {
      kept.push_back(value);
    }
  }
  return kept;
}

// The text with all the edits made, each planned on the text as it is; none when two overlap.
std::optional<std::string> AppliedTogether(std::string_view text, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
  std::string out;
  size_t done = 0;
  for (const Edit& edit : edits) {
    if (edit.at < done) return std::nullopt;
    out += text.substr(done, edit.at - done);
    out += edit.insert;
    done = edit.at + edit.erase;
  }
  out += text.substr(done);
  return out;
}

void LeaveOut(StoreResult& result, const StoredValue& value, std::string why) {
  result.notStored.push_back(std::move(why));
  result.leftOut.push_back({value.operatorIndex, value.inputIndex});
}

// All values in one go: planned on the text as it is, made together and checked once. Fails (and
// stores nothing) when any edit does not give the tree it must.
bool StoreAllAtOnce(std::string_view text, const std::vector<StoredValue>& values, StoreResult& result) {
  ParsedText parsed(text);
  std::vector<Edit> edits;
  std::vector<const StoredValue*> planned;
  StoreResult leftOut;
  for (const StoredValue& value : values) {
    Plan plan = PlanEdit(text, parsed, value);
    if (plan.edit) {
      edits.push_back(std::move(*plan.edit));
      planned.push_back(&value);
    } else {
      LeaveOut(leftOut, value, std::move(plan.whyNot));
    }
  }
  for (const StoredValue* value : planned) SetInTree(*parsed.root, *value, ValueText(*value));
  std::optional<std::string> edited = AppliedTogether(text, edits);
  if (!edited || !SameTree(*parsed.root, *ParsedText(*edited).root)) return false;
  result.text = std::move(*edited);
  result.stored = static_cast<int32_t>(edits.size());
  result.notStored = std::move(leftOut.notStored);
  result.leftOut = std::move(leftOut.leftOut);
  return true;
}

// One value at a time, each edit checked on its own: the values whose edit would change anything
// else are left out.
StoreResult StoreOneByOne(std::string_view text, const std::vector<StoredValue>& values) {
  StoreResult result{std::string(text), 0, {}, {}};
  auto current = std::make_unique<ParsedText>(result.text);
  for (const StoredValue& value : values) {
    const Plan plan = PlanEdit(result.text, *current, value);
    if (!plan.edit) {
      LeaveOut(result, value, plan.whyNot);
      continue;
    }
    std::string edited = Applied(result.text, *plan.edit);
    auto next = std::make_unique<ParsedText>(edited);
    // The edit must change that one value and nothing else of the tree the player loads.
    SetInTree(*current->root, value, ValueText(value));
    if (!SameTree(*current->root, *next->root)) {
      LeaveOut(result, value, PortLabel(value) + ": the value could not be written without changing others");
      current = std::make_unique<ParsedText>(result.text);
      continue;
    }
    result.text = std::move(edited);
    current = std::move(next);
    ++result.stored;
  }
  return result;
}

}  // namespace

StoreResult StoreValuesInText(std::string_view text, std::span<const StoredValue> values) {
  const std::vector<StoredValue> kept = LastValuePerInput(values);
  StoreResult result;
  if (StoreAllAtOnce(text, kept, result)) return result;
  return StoreOneByOne(text, kept);
}

namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Reads a whole file through POSIX calls; an error text on failure.
std::string ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoText("cannot open it");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return "it is not a regular file";
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const std::string error = ErrnoText("cannot read it");
      ::close(fd);
      return error;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

// Replaces the file's bytes all at once: a temporary file beside it with the same permissions,
// flushed to the disk, renamed over it, and the folder flushed. The file stays whole on failure.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ErrnoText("cannot read its permissions");
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".save-XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ErrnoText("cannot create a temporary file beside it");
  const auto fail = [&](const std::string& what) {
    const std::string error = ErrnoText(what);
    ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  };
  if (::fchmod(fd, info.st_mode & 07777) != 0) return fail("cannot set the temporary file's permissions");
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Only the owner's own files can be handed back to them: the saved file keeps the saver's owner.
  }
  if (!WriteAll(fd, bytes)) return fail("cannot write the temporary file");
  if (::fsync(fd) != 0) return fail("cannot flush the temporary file");
  if (::close(fd) != 0) {
    const std::string error = ErrnoText("cannot close the temporary file");
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string error = ErrnoText("cannot rename the temporary file over it");
    ::unlink(temporary.c_str());
    return error;
  }
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
    ::fsync(folderFd);  // the rename is done; a folder that cannot be flushed changes nothing
    ::close(folderFd);
  }
  return {};
}

}  // namespace

SaveResult SaveValuesToDocument(const std::filesystem::path& document, std::span<const StoredValue> values) {
  SaveResult result;
  std::error_code ignored;
  const std::filesystem::path path =
      std::filesystem::is_symlink(document, ignored) ? std::filesystem::canonical(document, ignored) : document;
  std::string bytes;
  result.error = path.empty() ? "cannot follow its link" : ReadFileBytes(path, bytes);
  if (!result.error.empty()) return result;
  StoreResult stored = StoreValuesInText(bytes, values);
  result.notStored = std::move(stored.notStored);
  result.leftOut = std::move(stored.leftOut);
  if (stored.text != bytes) result.error = ReplaceFile(path, stored.text);
  if (result.error.empty()) result.stored = stored.stored;
  return result;
}

std::vector<std::string> SaveReportLines(const SaveResult& result, std::string_view documentName) {
  std::vector<std::string> lines;
  const std::string name(documentName);
  if (result.error.empty()) {
    lines.push_back("orvane: saved " + name + " (" + std::to_string(result.stored) + " values)");
  } else {
    lines.push_back("orvane: could not save " + name + ": " + result.error);
  }
  for (const std::string& line : result.notStored) lines.push_back("orvane: not saved: " + line);
  return lines;
}

}  // namespace orvane
