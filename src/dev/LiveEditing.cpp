#include "dev/LiveEditing.h"

#include <cstdio>
#include <utility>

#include "player/Player.h"

namespace orvane {
namespace {

constexpr size_t kMessagesKept = 8;

}  // namespace

LiveEditing::LiveEditing(Player& player, std::filesystem::path document)
    : LiveEditing(player, std::move(document), SaveValuesToDocument) {}

LiveEditing::LiveEditing(Player& player, std::filesystem::path document, DocumentWriter writer)
    : player_(player), document_(std::move(document)), writer_(std::move(writer)) {}

std::optional<std::string> LiveEditing::Set(InputAddress at, OverrideValue value, bool continues) {
  return overrides_.Set(player_.operators, at, std::move(value), continues);
}

bool LiveEditing::Release(InputAddress at) { return overrides_.Release(player_.operators, at); }
size_t LiveEditing::ReleaseAll() { return overrides_.ReleaseAll(player_.operators); }
bool LiveEditing::Undo() { return overrides_.Undo(player_.operators); }
bool LiveEditing::Redo() { return overrides_.Redo(player_.operators); }

bool LiveEditing::Save() {
  const auto report = overrides_.Save(player_.operators, [this](std::span<const StoredValue> values) {
    return writer_(document_, values);
  });
  const std::string name = document_.filename().string();
  if (report.error) {
    Report("could not save " + name + ": " + *report.error);
  } else {
    ++saves_;
    Report("saved " + name + " (" + std::to_string(report.saved) + " values)");
  }
  for (const std::string& input : report.animated) Report("not saved: " + input + " is animated");
  for (const std::string& line : report.leftOut) Report("not saved: " + line);
  return !report.error;
}

void LiveEditing::GraphRebuilt() {
  for (const std::string& name : overrides_.Reapply(player_.operators)) {
    Report("override of " + name + " dropped: the reloaded graph has no such unconnected input");
  }
}

float LiveEditing::FloatNow(InputAddress at, float time) {
  const OperatorList& graph = player_.operators;
  if (at.op < 0 || static_cast<size_t>(at.op) >= graph.size()) return 0.0f;
  const Operator& op = *graph[static_cast<size_t>(at.op)];
  if (at.input < 0 || static_cast<size_t>(at.input) >= op.inputs.size()) return 0.0f;
  const float scalar = player_.scalar;
  op.inputs[static_cast<size_t>(at.input)].Evaluate(time, player_);
  return std::exchange(player_.scalar, scalar);
}

void LiveEditing::Report(std::string line) {
  std::fprintf(stderr, "orvane: %s\n", line.c_str());
  messages_.push_back(std::move(line));
  while (messages_.size() > kMessagesKept) messages_.pop_front();
}

}  // namespace orvane
