#pragma once
// Live overrides on the playing demo, as the inspector and OSC use them: each change goes to the
// player's running graph, is kept across live reloads, and is saved into the document on request.
// Messages go to stderr as one "orvane: ..." line each and are kept for the overlay.
//   orvane: saved demo.opr (N values)
//   orvane: not saved: OP/PORT is animated
//   orvane: not saved: OP/PORT: WHY
//   orvane: could not save demo.opr: WHY
//   orvane: override of OP/PORT dropped: the reloaded graph has no such unconnected input

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dev/LiveOverrides.h"
#include "dev/MessageLog.h"

namespace orvane {

class Player;

class LiveEditing {
public:
  // Stores values in the document file (SaveValuesToDocument unless a test gives another).
  using DocumentWriter = std::function<SaveResult(const std::filesystem::path&, std::span<const StoredValue>)>;

  explicit LiveEditing(Player& player, std::filesystem::path document = "demo.opr");
  LiveEditing(Player& player, std::filesystem::path document, DocumentWriter writer);

  // The reason when refused; nothing changes then.
  std::optional<std::string> Set(InputAddress at, OverrideValue value, bool continues = false);
  bool Release(InputAddress at);
  size_t ReleaseAll();
  bool Undo();
  bool Redo();
  // Saves every override of an input without a curve into the document (see LiveOverrides::Save)
  // and reports it; true when the document was written.
  bool Save();
  // To be called once the player's graph was rebuilt (live reload).
  void GraphRebuilt();

  // The value the float input gives at `time`, overridden or not (a connected input evaluates its
  // source); the registers are left as they were.
  float FloatNow(InputAddress at, float time);

  const LiveOverrides& overrides() const { return overrides_; }
  const std::filesystem::path& document() const { return document_; }
  // The latest lines printed, newest last (at most 8).
  const std::deque<std::string>& messages() const { return log_.lines(); }
  // How many times the document was written.
  size_t saves() const { return saves_; }

private:

  Player& player_;
  std::filesystem::path document_;
  DocumentWriter writer_;
  LiveOverrides overrides_;
  MessageLog log_;
  size_t saves_ = 0;
};

}  // namespace orvane
