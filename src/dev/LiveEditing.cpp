/*
 * Passes edits of the running graph to LiveOverrides, always with player_.operators, so they act
 * on the graph now playing. It also turns the outcomes of saves and reloads into log lines.
 */
#include "dev/LiveEditing.h"

#include <utility>

#include "player/Player.h"

namespace orvane {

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

// The override set hands the values to the writer; a save counts only without an error, while
// animated and left-out inputs are reported either way.
bool LiveEditing::Save() {
  const auto report = overrides_.Save(player_.operators, [this](std::span<const StoredValue> values) {
    return writer_(document_, values);
  });
  const std::string name = document_.filename().string();
  if (report.error) {
    log_.Print("could not save " + name + ": " + *report.error);
  } else {
    ++saves_;
    log_.Print("saved " + name + " (" + std::to_string(report.saved) + " values)");
  }
  for (const std::string& input : report.animated) log_.Print("not saved: " + input + " is animated");
  for (const std::string& line : report.leftOut) log_.Print("not saved: " + line);
  return !report.error;
}

void LiveEditing::GraphRebuilt() {
  // Each returned name is an override that the rebuilt graph could not take back.
  for (const std::string& name : overrides_.Reapply(player_.operators)) {
    log_.Print("override of " + name + " dropped: the reloaded graph has no such unconnected input");
  }
}

float LiveEditing::FloatNow(InputAddress at, float time) {
  const Port* input = InputAt(player_.operators, at);
  if (!input) return 0.0f;
  const float scalar = player_.scalar;
  // Evaluating writes the result into the player's scalar register; the old value is put back and
  // the result returned, so the frame's own register is untouched.
  input->Evaluate(time, player_);
  return std::exchange(player_.scalar, scalar);
}

}  // namespace orvane
