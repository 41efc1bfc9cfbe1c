#pragma once
// The inspector of development mode, a window of the overlay: the operators as a list (number,
// type, a filter box) and as the tree the final output pulls; the selected operator's inputs in
// declaration order, with the value each gives now (floats as drag fields, choices as combos with
// their option names, toggles as check boxes, texts as text fields applied with Enter, connected
// inputs with their source, which a click selects, animated inputs with a plot of their curve
// and the current time); and the picture the selected operator's image output made this frame.
// Editing an input overrides it (LiveEditing), a mark shows overridden inputs and a right click
// releases one. Ctrl+Z and Ctrl+Shift+Z undo and redo overrides, Ctrl+S saves them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "dev/ImagePreview.h"
#include "dev/LiveOverrides.h"

union SDL_Event;

namespace orvane {

class LiveEditing;
class Player;

class Inspector {
public:
  Inspector(Player& player, LiveEditing& editing);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  // Draws the window into the overlay's ImGui frame; `time` is the frame's time.
  void Draw(float time);
  // The overlay is hidden this frame: the picture is not copied while nobody sees it.
  void Hidden() { preview_.Pause(); }
  // Ctrl+Z, Ctrl+Shift+Z and Ctrl+S (not while typing into a field): true when taken.
  bool TakeKey(const SDL_Event& event);

  // What the window does when clicked, for whoever drives it otherwise.
  void Select(int32_t op);
  int32_t selected() const { return selected_; }
  // Overrides the input (`continues`: the same drag as the last change); the reason when refused.
  std::optional<std::string> SetInput(InputAddress at, OverrideValue value, bool continues = false);
  bool ReleaseInput(InputAddress at);

  const ImagePreview& preview() const { return preview_; }
  // Where operator `op`'s line of the list, and the picture, were last drawn: left, top, right,
  // bottom in window pixels.
  using Rect = std::array<float, 4>;
  std::optional<Rect> listLine(int32_t op) const;
  std::optional<Rect> pictureRect() const { return pictureRect_; }
  // Where the field of input `input` of the selected operator, and the filter box, were last drawn.
  std::optional<Rect> inputField(int32_t input) const;
  std::optional<Rect> filterBox() const { return filterBox_; }
  // Whether input `input` of the selected operator was last drawn with the mark of an override.
  bool marked(int32_t input) const { return marked_.contains(input); }
  // The last thing the window has to say (a refused edit, nothing to undo, ...).
  const std::string& status() const { return status_; }

private:
  void DrawOperatorList();
  void DrawOperatorTree();
  void DrawSelected(float time, bool madeThisFrame);
  void DrawInput(InputAddress at, float time);
  void DrawFloatInput(InputAddress at, float time);
  void DrawTextInput(InputAddress at);
  void DrawSource(InputAddress at, float time);
  void DrawCurve(InputAddress at, float time);
  void DrawPicture(bool madeThisFrame);
  void AfterInput(InputAddress at);

  Player& player_;
  LiveEditing& editing_;
  ImagePreview preview_;
  int32_t selected_ = -1;
  std::array<char, 64> filter_{};
  std::map<int32_t, Rect> listLines_;
  std::optional<Rect> pictureRect_;
  std::map<int32_t, Rect> inputFields_;
  std::optional<Rect> filterBox_;
  std::set<int32_t> marked_;
  std::string status_;
  bool gestureChanged_ = false;  // the drag field in use changed its input since it was taken
};

}  // namespace orvane
