/*
 * Keeps live overrides by swapping each input's function for a constant value function while the
 * input's own function waits in entries_. Set, Release and ReleaseAll record a history step and
 * then go through Put, the one place that swaps functions in or out. Undo and Redo replay a step's
 * before or after values through Put. Reapply finds rebuilt inputs by comparing each port's
 * function with the recorded installed pointer and puts the constant on them again. Save hands the
 * values of unanimated inputs to a writer, writes each saved value into the input's own function
 * and gives that function back.
 */
#include "dev/LiveOverrides.h"

#include <algorithm>
#include <cmath>

#include "graph/CurveFunction.h"
#include "graph/Function.h"
#include "graph/Value.h"

namespace orvane {

// Both indices are bounds-checked and an empty operator slot gives null, so an address kept from
// an older graph cannot index out of range: {op 3, input 5} on an operator with five inputs gives
// null.
Port* InputAt(const OperatorList& graph, InputAddress at) {
  if (at.op < 0 || static_cast<size_t>(at.op) >= graph.size() || !graph[static_cast<size_t>(at.op)]) return nullptr;
  Operator& op = *graph[static_cast<size_t>(at.op)];
  if (at.input < 0 || static_cast<size_t>(at.input) >= op.inputs.size()) return nullptr;
  return &op.inputs[static_cast<size_t>(at.input)];
}

namespace {

// The constant that takes the input's place: a Float for the float alternative, otherwise a Text
// holding the string.
std::unique_ptr<Function> ConstantFunction(const OverrideValue& value) {
  if (const float* number = std::get_if<float>(&value)) return std::make_unique<ValueFunction>(std::make_unique<Float>(*number));
  return std::make_unique<ValueFunction>(std::make_unique<Text>(std::get<std::string>(value)));
}

// A text input names a file an output builds its resources from once: the outputs build again.
void RebuildOutputsAfterText(const OperatorList& graph, InputAddress at, const Port& input) {
  // Float inputs return here, so a number override marks no output dirty.
  if (input.type != kPortText) return;
  for (Port& output : graph[static_cast<size_t>(at.op)]->outputs) {
    if (output.function) output.function->dirty = true;
  }
}

// Writes the override into the stored value of the input's own function, so the input keeps it
// once that function is back in the port; when the stored value's kind differs from the override's
// alternative, nothing is written.
void StoreAsValue(Function& function, const OverrideValue& value) {
  IValue* stored = function.GetValue();
  if (auto* number = dynamic_cast<Float*>(stored); number && std::holds_alternative<float>(value)) {
    number->value = std::get<float>(value);
  } else if (auto* text = dynamic_cast<Text*>(stored); text && std::holds_alternative<std::string>(value)) {
    text->value = std::get<std::string>(value);
  }
}

}  // namespace

LiveOverrides::LiveOverrides() = default;
LiveOverrides::~LiveOverrides() = default;

// Takes the first input whose name equals port; an operator number out of range or an empty slot
// gives "no operator N".
std::variant<InputAddress, std::string> LiveOverrides::Locate(const OperatorList& graph, int32_t op,
                                                              std::string_view port) {
  if (op < 0 || static_cast<size_t>(op) >= graph.size() || !graph[static_cast<size_t>(op)]) {
    return "no operator " + std::to_string(op);
  }
  const Operator& found = *graph[static_cast<size_t>(op)];
  for (size_t i = 0; i < found.inputs.size(); ++i) {
    if (found.inputs[i].name == port) return InputAddress{op, static_cast<int32_t>(i)};
  }
  return "#" + std::to_string(op) + " " + found.type + " has no input " + std::string(port);
}

// Falls back to the input index when the address does not resolve: {4, 9} on an operator with
// three inputs gives "4/9".
std::string LiveOverrides::Name(const OperatorList& graph, InputAddress at) {
  const Port* port = InputAt(graph, at);
  return std::to_string(at.op) + "/" + (port ? port->name : std::to_string(at.input));
}

std::optional<std::string> LiveOverrides::Refusal(const OperatorList& graph, InputAddress at,
                                                  const OverrideValue& value) {
  const Port* port = InputAt(graph, at);
  if (!port) return "no input " + Name(graph, at);
  // A connected input is refused whatever the value.
  if (!port->sources.empty()) return Name(graph, at) + " is connected";
  if (port->type == kPortFloat) {
    if (!std::holds_alternative<float>(value)) return Name(graph, at) + " takes a number";
    if (!std::isfinite(std::get<float>(value))) return Name(graph, at) + ": the value is not finite";
    return std::nullopt;
  }
  if (port->type == kPortText) {
    if (!std::holds_alternative<std::string>(value)) return Name(graph, at) + " takes a text";
    return std::nullopt;
  }
  // Every port type other than float and text is refused.
  return Name(graph, at) + " is a " + std::string(PortTypeName(port->type)) + " input and holds no value";
}

std::optional<std::string> LiveOverrides::Set(OperatorList& graph, InputAddress at, OverrideValue value,
                                              bool continues) {
  if (auto refusal = Refusal(graph, at, value)) return refusal;
  // A drag joins the last step only when nothing is undone, that step holds a single change on
  // this same input, and that change set a value rather than releasing it. Only its after is
  // replaced, so before keeps the value from before the gesture: dragging from none through 2 to 3
  // leaves one step, none to 3.
  const bool sameGesture = continues && undone_ == 0 && !history_.empty() && history_.back().size() == 1 &&
                           history_.back().front().at == at && history_.back().front().after;
  if (sameGesture) {
    history_.back().front().after = value;
  } else {
    const OverrideValue* before = Find(at);
    // Record runs before Put and drops any undone steps, so a new change ends the redo path.
    Record({{at, before ? std::optional<OverrideValue>(*before) : std::nullopt, value}});
  }
  Put(graph, at, value);
  return std::nullopt;
}

bool LiveOverrides::Release(OperatorList& graph, InputAddress at) {
  const OverrideValue* before = Find(at);
  if (!before) return false;
  // The step holds the current value as before and nothing as after, so Undo puts the override
  // back.
  Record({{at, *before, std::nullopt}});
  Put(graph, at, std::nullopt);
  return true;
}

size_t LiveOverrides::ReleaseAll(OperatorList& graph) {
  Step step;
  // Every entry becomes one change of a single step, so one Undo restores them all.
  for (const auto& [at, entry] : entries_) step.push_back({at, entry.value, std::nullopt});
  const size_t count = step.size();
  if (count == 0) return 0;
  // The changes are applied from the copied step, so Put can erase entries while this loop runs.
  for (const Change& change : step) Put(graph, change.at, std::nullopt);
  Record(std::move(step));
  return count;
}

bool LiveOverrides::Undo(OperatorList& graph) {
  if (!CanUndo()) return false;
  // undone_ counts steps from the end, so raising it first makes history_.size() - undone_ the
  // newest step not yet undone: with 3 steps and undone_ 0 it becomes 1, which is index 2. Changes
  // are replayed in reverse order.
  ++undone_;
  const Step& step = history_[history_.size() - undone_];
  for (auto change = step.rbegin(); change != step.rend(); ++change) Put(graph, change->at, change->before);
  return true;
}

bool LiveOverrides::Redo(OperatorList& graph) {
  if (!CanRedo()) return false;
  // The index is read before lowering undone_: with 3 steps and undone_ 1 that is index 2, the
  // step undone last.
  const Step& step = history_[history_.size() - undone_];
  --undone_;
  for (const Change& change : step) Put(graph, change.at, change.after);
  return true;
}

std::vector<std::string> LiveOverrides::Reapply(OperatorList& graph) {
  std::vector<std::string> dropped;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto& [at, entry] = *it;
    Port* port = InputAt(graph, at);
    // The port still holds the constant this entry installed, so this input was not rebuilt.
    if (port && port->function.get() == entry.installed) {
      ++it;  // still on this graph
      continue;
    }
    // Checked against the new graph: an input that is gone, now connected or of another kind drops
    // its override, reported by the name it had on the graph it was set on.
    if (Refusal(graph, at, entry.value)) {
      dropped.push_back(entry.name);
      it = entries_.erase(it);
      continue;
    }
    // The rebuilt input's function becomes the one kept aside; assigning destroys the function
    // kept from the old graph.
    entry.original = std::move(port->function);
    port->function = ConstantFunction(entry.value);
    entry.installed = port->function.get();
    RebuildOutputsAfterText(graph, at, *port);
    ++it;
  }
  return dropped;
}

LiveOverrides::SaveReport LiveOverrides::Save(OperatorList& graph,
                                              const std::function<SaveResult(std::span<const StoredValue>)>& write) {
  SaveReport report;
  std::vector<StoredValue> values;
  for (const auto& [at, entry] : entries_) {
    const Port* port = InputAt(graph, at);
    if (!port) continue;
    // Animated inputs are reported and stay overridden.
    if (port->curve != nullptr) {
      report.animated.push_back(Name(graph, at));
      continue;
    }
    values.push_back({at.op, at.input, port->name, entry.value});
  }
  // With nothing to write, the writer is not called and saved stays 0.
  if (values.empty()) return report;
  SaveResult written = write(values);
  if (!written.error.empty()) {
    report.error = std::move(written.error);
    return report;
  }
  report.leftOut = std::move(written.notStored);
  // Each written value not listed as left out goes into its input's own function, that function
  // returns to the port (destroying the constant), and the entry is erased.
  for (const StoredValue& stored : values) {
    const InputOfOperator input{stored.operatorIndex, stored.inputIndex};
    if (std::find(written.leftOut.begin(), written.leftOut.end(), input) != written.leftOut.end()) continue;
    const InputAddress at{stored.operatorIndex, stored.inputIndex};
    auto found = entries_.find(at);
    StoreAsValue(*found->second.original, stored.value);
    InputAt(graph, at)->function = std::move(found->second.original);
    entries_.erase(found);
    ++report.saved;
  }
  // The history and undone count are reset only when at least one value was saved.
  if (report.saved > 0) {
    history_.clear();
    undone_ = 0;
  }
  return report;
}

const OverrideValue* LiveOverrides::Find(InputAddress at) const {
  const auto found = entries_.find(at);
  return found == entries_.end() ? nullptr : &found->second.value;
}

std::vector<InputAddress> LiveOverrides::Addresses() const {
  std::vector<InputAddress> addresses;
  for (const auto& [at, entry] : entries_) addresses.push_back(at);
  return addresses;
}

// A missing value releases the override, a present value sets it.
void LiveOverrides::Put(OperatorList& graph, InputAddress at, const std::optional<OverrideValue>& value) {
  Port* port = InputAt(graph, at);
  const auto found = entries_.find(at);
  if (!value) {
    if (found == entries_.end()) return;
    // The own function returns only while the port still holds this entry's constant; otherwise
    // the port is left as it is and only the entry goes.
    if (port && port->function.get() == found->second.installed) port->function = std::move(found->second.original);
    entries_.erase(found);
  } else {
    // A refused value or a missing input changes nothing, which Undo and Redo can meet after a
    // rebuild.
    if (!port || Refusal(graph, at, *value)) return;
    Entry& entry = entries_[at];
    // The port's function is kept aside only on the first set or when the port holds something
    // other than this entry's constant. Changing an override from 1 to 2 keeps the input's own
    // function, and the assignment below destroys constant 1.
    if (!entry.installed || port->function.get() != entry.installed) entry.original = std::move(port->function);
    entry.value = *value;
    entry.name = Name(graph, at);
    port->function = ConstantFunction(*value);
    entry.installed = port->function.get();
  }
  // Runs after either path, so a text input's outputs are marked dirty on set and on release.
  if (port) RebuildOutputsAfterText(graph, at, *port);
}

void LiveOverrides::Record(Step step) {
  // Undone steps are dropped first: with 5 steps and undone_ 2 the history shrinks to 3, then the
  // new step is pushed.
  history_.resize(history_.size() - undone_);
  undone_ = 0;
  history_.push_back(std::move(step));
}

}  // namespace orvane
