#pragma once
// Live overrides: an unconnected input of an operator reads a given constant instead of its stored
// value or curve, from the next evaluation on, until it is released or saved. The input's function
// is put aside and a plain value function holding the constant takes its place, so operators never
// know; releasing puts the function back as it was. Every change is kept for undo and redo, and
// after a rebuild of the graph (live reload) the overrides are put on the new graph again.
//
// Inputs are addressed by operator number (as --dump-graph numbers them) and input index; names
// are those --operators prints.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dev/DocumentSave.h"
#include "graph/Operator.h"

namespace orvane {

struct InputAddress {
  int32_t op = 0;
  int32_t input = 0;
  auto operator<=>(const InputAddress&) const = default;
};

// The input at `at`; null when the graph has no such operator or input.
Port* InputAt(const OperatorList& graph, InputAddress at);

// A float for float inputs (choices and toggles too), a text for text inputs.
using OverrideValue = std::variant<float, std::string>;

class LiveOverrides {
public:
  LiveOverrides();
  ~LiveOverrides();
  LiveOverrides(const LiveOverrides&) = delete;
  LiveOverrides& operator=(const LiveOverrides&) = delete;

  // The input of operator `op` named `port`, or why there is none ("no operator 12", ...).
  static std::variant<InputAddress, std::string> Locate(const OperatorList& graph, int32_t op, std::string_view port);
  // "OP/PORT" of an input, as messages name it.
  static std::string Name(const OperatorList& graph, InputAddress at);
  // Why `value` cannot override the input (none: it can): no such input, a connected input, a
  // scene or image input, a text for a float input or the other way, a value that is not finite.
  static std::optional<std::string> Refusal(const OperatorList& graph, InputAddress at, const OverrideValue& value);

  // Sets or changes the override; the reason when refused (nothing changes then). A change that
  // `continues` the last one (a drag in progress) joins its step of the history when that step set
  // this same input, so that one undo takes back the whole gesture.
  std::optional<std::string> Set(OperatorList& graph, InputAddress at, OverrideValue value, bool continues = false);
  // Drops the override of one input; false when it had none.
  bool Release(OperatorList& graph, InputAddress at);
  // Drops every override; how many there were.
  size_t ReleaseAll(OperatorList& graph);
  // Steps back through the changes above, or forward again; false when there is nothing to do.
  bool Undo(OperatorList& graph);
  bool Redo(OperatorList& graph);
  bool CanUndo() const { return undone_ < history_.size(); }
  bool CanRedo() const { return undone_ > 0; }

  // The graph was rebuilt: the overrides whose input is still there, unconnected and of its kind,
  // are set on it again; the others are dropped. Returns the names ("OP/PORT") of those dropped.
  std::vector<std::string> Reapply(OperatorList& graph);

  struct SaveReport {
    size_t saved = 0;
    std::vector<std::string> animated;  // "OP/PORT" of overrides of animated inputs, not saved
    std::vector<std::string> leftOut;   // "OP/PORT: WHY" of values the document could not take
    std::optional<std::string> error;   // why the document was not written; nothing saved then
  };
  // Hands every override of an input without a curve to `write` (which stores them in the document:
  // SaveValuesToDocument). Each input whose value was written keeps it as its stored value and is
  // no longer overridden; overrides of animated inputs and of values left out stay. The history
  // is cleared when anything was saved.
  SaveReport Save(OperatorList& graph, const std::function<SaveResult(std::span<const StoredValue>)>& write);

  // The override of the input, if any.
  const OverrideValue* Find(InputAddress at) const;
  size_t size() const { return entries_.size(); }
  std::vector<InputAddress> Addresses() const;

private:
  struct Entry {
    OverrideValue value;
    std::unique_ptr<Function> original;  // the input's own function while overridden
    Function* installed = nullptr;       // the constant's function in the port, owned by the graph
    std::string name;                    // "OP/PORT" on the graph it was set on
  };
  // One step of the history: the inputs it touched, each with its override before and after.
  struct Change {
    InputAddress at;
    std::optional<OverrideValue> before;
    std::optional<OverrideValue> after;
  };
  using Step = std::vector<Change>;

  void Put(OperatorList& graph, InputAddress at, const std::optional<OverrideValue>& value);
  void Record(Step step);

  std::map<InputAddress, Entry> entries_;
  std::vector<Step> history_;
  size_t undone_ = 0;  // steps at the end of the history that are undone
};

}  // namespace orvane
