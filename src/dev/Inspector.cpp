/*
 * Draws the development-mode inspector window and records where its pieces landed, so code driving
 * it otherwise can find them. Each Draw first advances the image preview and drops a selection
 * that a rebuilt graph no longer holds. It then clears last frame's rectangles and marks, and lays
 * out an operator pane (list or tree tab) beside the selected operator's pane. Input fields read
 * current values through LiveEditing, and every edit, release, undo and save goes through it too,
 * leaving a status line. Select keeps selected_ at -1 or an existing operator and moves the
 * preview's watch along with it.
 */
#include "dev/Inspector.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "dev/CurvePlot.h"
#include "dev/LiveEditing.h"
#include "dev/OperatorTree.h"
#include "graph/CurveFunction.h"
#include "graph/OperatorRegistry.h"
#include "graph/Value.h"
#include "player/Player.h"
#include "render/GpuResource.h"

namespace orvane {
namespace {

// Text colour pushed around an overridden input's widgets.
const ImVec4 kOverriddenColor{1.0f, 0.8f, 0.2f, 1.0f};
// Number of points taken from an animated input's curve for its plot.
constexpr int kCurveSamples = 64;
constexpr float kPictureHeight = 160.0f;  // at most, in window pixels
constexpr float kPictureShare = 0.3f;     // and at most this share of the pane's height
// Narrower windows open the inspector collapsed at first, leaving most of their picture free.
constexpr float kRoomyWidth = 640.0f;

// Null for a negative or too large number, and for an empty slot in the operator vector.
Operator* OperatorAt(Player& player, int32_t op) {
  if (op < 0 || static_cast<size_t>(op) >= player.operators.size()) return nullptr;
  return player.operators[static_cast<size_t>(op)].get();
}

// No bounds checks: callers pass the selected operator, which Draw has already checked, and an
// input index below its input count.
Port& InputPort(Player& player, InputAddress at) {
  return player.operators[static_cast<size_t>(at.op)]->inputs[static_cast<size_t>(at.input)];
}

// For example, operator 3 of type "blur" gives "#3 blur".
std::string OperatorLabel(const Operator& op) { return "#" + std::to_string(op.index) + " " + op.type; }

// Case-insensitive: does `text` contain `part`?
bool Contains(const std::string& text, const char* part) {
  // std::search with a case-folding comparison, so "BL" is found in "#2 blur"; an empty part
  // matches any non-empty text.
  const std::string_view wanted = part;
  const auto found = std::search(text.begin(), text.end(), wanted.begin(), wanted.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return found != text.end();
}

// Corners of the item ImGui submitted last, so it has to be called right after that widget.
Inspector::Rect LastItemRect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x, max.y};
}

// The label of an input's field: its name, marked when overridden; the field's identity stays the
// same either way, so that a drag goes on when the mark appears.
std::string FieldLabel(const Port& port, bool overridden) { return port.name + (overridden ? " *" : "") + "###field"; }

// The value held by the input's own function when it is a Text; otherwise, or without a function,
// an empty string.
std::string StoredText(const Port& port) {
  const auto* text = port.function ? dynamic_cast<const Text*>(port.function->GetValue()) : nullptr;
  return text ? text->value : std::string();
}

}  // namespace

// The preview starts out watching nothing until Select is called.
Inspector::Inspector(Player& player, LiveEditing& editing) : player_(player), editing_(editing), preview_(player) {}

// Destroying preview_ stops its watch, giving the output its function back, and frees its picture.
Inspector::~Inspector() = default;

// Watch(-1) only stops the preview, because no operator matches a negative number.
void Inspector::Select(int32_t op) {
  if (!OperatorAt(player_, op)) op = -1;
  selected_ = op;
  preview_.Watch(op);
}

// On success the status is cleared; a refusal becomes the status and is also returned.
std::optional<std::string> Inspector::SetInput(InputAddress at, OverrideValue value, bool continues) {
  auto refusal = editing_.Set(at, std::move(value), continues);
  status_ = refusal ? *refusal : std::string();
  return refusal;
}

// The status names the released input, or is cleared when nothing was released.
bool Inspector::ReleaseInput(InputAddress at) {
  const bool released = editing_.Release(at);
  status_ = released ? "released " + LiveOverrides::Name(player_.operators, at) : std::string();
  return released;
}

namespace {

// A copy of the rectangle stored for `key`, or nothing when that item was not drawn last frame.
std::optional<Inspector::Rect> Find(const std::map<int32_t, Inspector::Rect>& rects, int32_t key) {
  const auto found = rects.find(key);
  if (found == rects.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Holds only lines drawn last frame: the list tab was shown, and the line passed the filter.
std::optional<Inspector::Rect> Inspector::listLine(int32_t op) const { return Find(listLines_, op); }
std::optional<Inspector::Rect> Inspector::inputField(int32_t input) const { return Find(inputFields_, input); }

// Only key presses held with Ctrl are considered; any other key is left to the caller.
bool Inspector::TakeKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || (event.key.keysym.mod & KMOD_CTRL) == 0) return false;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  switch (event.key.keysym.sym) {
    case SDLK_z:
      if (shift) {
        // Ctrl+Z is taken even when there is nothing to undo, and the status says so.
        status_ = editing_.Redo() ? "redone" : "nothing to redo";
      } else {
        status_ = editing_.Undo() ? "undone" : "nothing to undo";
      }
      return true;
    case SDLK_s:
      // Holding Ctrl+S saves once, while the repeats are still taken so nothing else sees them.
      if (event.key.repeat == 0) {
        editing_.Save();
        status_.clear();  // the save reports itself
      }
      return true;
    default:
      return false;
  }
}

// NextFrame must run once per frame before drawing: it reinstalls the capture after a rebuild and
// reports whether the watched output made an image since the last call.
void Inspector::Draw(float time) {
  const bool madeThisFrame = preview_.NextFrame();
  if (selected_ >= 0 && !OperatorAt(player_, selected_)) Select(-1);  // a rebuilt graph has fewer
  // Rectangles and marks describe only this frame, so a collapsed window leaves them all empty.
  listLines_.clear();
  pictureRect_.reset();
  inputFields_.clear();
  filterBox_.reset();
  marked_.clear();

  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // On a 1280x720 display this gives min(704, 480) = 480 wide and min(540, 520) = 520 high.
  const float width = std::min(display.x * 0.55f, 480.0f);
  const float height = std::min(display.y * 0.75f, 520.0f);
  // The window is placed near the top right: x = 1280 - 480 - min(8, 25.6) = 792 and y = min(8,
  // 14.4) = 8; FirstUseEver keeps later user moves.
  ImGui::SetNextWindowPos(ImVec2(display.x - width - std::min(8.0f, display.x * 0.02f), std::min(8.0f, display.y * 0.02f)),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowCollapsed(display.x < kRoomyWidth, ImGuiCond_FirstUseEver);
  // However the user resizes it, the window stays within three quarters of the display.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x * 0.75f, display.y * 0.75f));
  ImGui::SetNextWindowBgAlpha(0.85f);
  // Begin returns false while the window is collapsed; ImGui still requires the matching End.
  if (!ImGui::Begin("inspector", nullptr, ImGuiWindowFlags_NoFocusOnAppearing)) {
    ImGui::End();
    return;
  }
  const LiveOverrides& overrides = editing_.overrides();
  ImGui::Text("%zu operators, %zu overridden", player_.operators.size(), overrides.size());
  // Its own word on the last action, else the last line the edits printed (a save, say).
  const std::string* said = &status_;
  // When the inspector has said nothing, the newest message from LiveEditing takes its place.
  if (said->empty() && !editing_.messages().empty()) said = &editing_.messages().back();
  if (!said->empty()) ImGui::TextWrapped("%s", said->c_str());

  // The list pane takes 38% of the width, at least 80 px: 400 px available gives 152.
  const float listWidth = std::max(ImGui::GetContentRegionAvail().x * 0.38f, 80.0f);
  ImGui::BeginChild("operators", ImVec2(listWidth, 0), true);
  if (ImGui::BeginTabBar("views")) {
    if (ImGui::BeginTabItem("list")) {
      DrawOperatorList();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("tree")) {
      DrawOperatorTree();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::EndChild();
  // SameLine puts the selected pane to the right of the list pane; its size of zero fills the
  // rest.
  ImGui::SameLine();
  ImGui::BeginChild("selected", ImVec2(0, 0), true);
  if (selected_ >= 0) {
    DrawSelected(time, madeThisFrame);
  } else {
    ImGui::TextDisabled("click an operator");
  }
  ImGui::EndChild();
  ImGui::End();
}

void Inspector::DrawOperatorList() {
  ImGui::SetNextItemWidth(-1.0f);
  // Edits the 64-byte filter_ buffer in place, so the filter persists from frame to frame.
  ImGui::InputTextWithHint("##filter", "filter", filter_.data(), filter_.size());
  filterBox_ = LastItemRect();
  ImGui::BeginChild("lines");
  for (const auto& op : player_.operators) {
    if (!op) continue;
    const std::string label = OperatorLabel(*op);
    // An empty filter shows every operator; null slots are skipped above.
    if (filter_[0] != '\0' && !Contains(label, filter_.data())) continue;
    if (ImGui::Selectable(label.c_str(), op->index == selected_)) Select(op->index);
    // Keyed by operator index, which is the key listLine looks up.
    listLines_[op->index] = LastItemRect();
  }
  ImGui::EndChild();
}

// open counts the tree levels pushed. A line deeper than open lies under a collapsed parent: with
// depths 0, 1, 2, 1 and the depth-1 node closed, open stays 1, the depth-2 line is skipped and the
// next depth-1 line is drawn.
void Inspector::DrawOperatorTree() {
  const std::vector<TreeLine> lines = PulledTree(player_.operators);
  int32_t open = 0;  // tree levels pushed
  for (size_t i = 0; i < lines.size(); ++i) {
    const TreeLine& line = lines[i];
    while (open > line.depth) {
      ImGui::TreePop();
      --open;
    }
    if (line.depth > open) continue;  // under a closed line
    // A line is a parent when the next line lies deeper.
    const bool parent = i + 1 < lines.size() && lines[i + 1].depth > line.depth;
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_OpenOnArrow |
                               ImGuiTreeNodeFlags_SpanAvailWidth;
    // Leaves push no tree level (NoTreePushOnOpen), so only an open parent raises open and needs a
    // TreePop.
    if (!parent) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (line.op == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    const std::string label = (line.via.empty() ? "" : line.via + ": ") +
                              OperatorLabel(*player_.operators[static_cast<size_t>(line.op)]) +
                              (line.repeated ? " (above)" : "");
    // Ids come from the line's position, because one operator can appear on several lines with the
    // same label.
    const bool isOpen = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(i)), flags, "%s", label.c_str());
    // A click on the arrow only opens or closes the node; it does not select.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(line.op);
    if (isOpen && parent) ++open;
  }
  while (open-- > 0) ImGui::TreePop();
}

// Draw only calls this for a selected_ it has checked, so the dereference is in range.
void Inspector::DrawSelected(float time, bool madeThisFrame) {
  Operator& op = *player_.operators[static_cast<size_t>(selected_)];
  ImGui::TextUnformatted(OperatorLabel(op).c_str());
  if (const OperatorFactory* factory = OperatorRegistry::Find(op.type); factory && !factory->description.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The description is printed with an explicit length, so it need not end in a null.
    ImGui::TextWrapped("%.*s", static_cast<int>(factory->description.size()), factory->description.data());
    ImGui::PopStyleColor();
  }
  // The picture first, where it stays in sight while the inputs below it are changed.
  DrawPicture(madeThisFrame);
  ImGui::Separator();
  // Every field of the selected operator gets 55% of the pane's width.
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
  for (size_t i = 0; i < op.inputs.size(); ++i) {
    // Each field label ends in "###field", so the ImGui id is the same for every input; PushID(i)
    // keeps the fields apart.
    ImGui::PushID(static_cast<int>(i));
    DrawInput({selected_, static_cast<int32_t>(i)}, time);
    ImGui::PopID();
  }
  ImGui::PopItemWidth();
}

void Inspector::DrawInput(InputAddress at, float time) {
  const Port& port = InputPort(player_, at);
  const bool overridden = editing_.overrides().Find(at) != nullptr;
  if (overridden) ImGui::PushStyleColor(ImGuiCol_Text, kOverriddenColor);
  // A connected input shows its source whatever its type; only unconnected float and text inputs
  // are editable.
  if (!port.sources.empty()) {
    DrawSource(at, time);
  } else if (port.type == kPortFloat) {
    DrawFloatInput(at, time);
  } else if (port.type == kPortText) {
    DrawTextInput(at);
  } else {
    ImGui::TextDisabled("%s: nothing connected", port.name.c_str());
  }
  if (overridden) ImGui::PopStyleColor();
  // The plot is drawn after the colour is popped, and for any input with a curve, connected or
  // not.
  if (port.curve != nullptr) DrawCurve(at, time);
}

// Sources that OutputOf cannot resolve are skipped; "##source" plus the index keeps two buttons
// with the same label apart.
void Inspector::DrawSource(InputAddress at, float time) {
  const Port& port = InputPort(player_, at);
  ImGui::TextUnformatted(port.name.c_str());
  for (size_t i = 0; i < port.sources.size(); ++i) {
    const std::optional<OutputAddress> source = OutputOf(player_.operators, port.sources[i]);
    if (!source) continue;
    const Operator& from = *player_.operators[static_cast<size_t>(source->op)];
    const std::string label = "<- " + OperatorLabel(from) + " " + from.outputs[static_cast<size_t>(source->output)].name +
                              "##source" + std::to_string(i);
    ImGui::SameLine();
    if (ImGui::SmallButton(label.c_str())) Select(source->op);
  }
  if (port.type == kPortFloat) {
    ImGui::SameLine();
    // The value shown is the source's output right now, evaluated through LiveEditing.
    ImGui::TextDisabled("= %.3f", static_cast<double>(editing_.FloatNow(at, time)));
  }
}

void Inspector::DrawFloatInput(InputAddress at, float time) {
  const Port& port = InputPort(player_, at);
  const std::string label = FieldLabel(port, editing_.overrides().Find(at) != nullptr);
  float value = editing_.FloatNow(at, time);
  if ((port.hints & kHintChoice) != 0 && !port.options.empty()) {
    const int last = static_cast<int>(port.options.size()) - 1;
    // The value is rounded and clamped to an option: 2.6 with three options gives 3, clamped to 2,
    // and -0.4 gives 0.
    int choice = std::clamp(static_cast<int>(std::lround(value)), 0, last);
    if (ImGui::BeginCombo(label.c_str(), port.options[static_cast<size_t>(choice)].c_str())) {
      for (int i = 0; i <= last; ++i) {
        if (ImGui::Selectable(port.options[static_cast<size_t>(i)].c_str(), i == choice)) {
          // The chosen option's index becomes the input's value.
          SetInput(at, static_cast<float>(i));
        }
      }
      ImGui::EndCombo();
    }
  } else if ((port.hints & kHintToggle) != 0) {
    // The toggle counts as on above 0.5 and writes back exactly 0 or 1.
    bool on = value > 0.5f;
    if (ImGui::Checkbox(label.c_str(), &on)) SetInput(at, on ? 1.0f : 0.0f);
  } else {
    // Dragging moves the value by 1% of its size per pixel, at least 0.005: 250 moves 2.5, 0.1
    // moves 0.005.
    const float speed = std::max(0.005f, std::fabs(value) * 0.01f);
    // With min and max both 0, ImGui leaves the drag unbounded.
    const bool changed = ImGui::DragFloat(label.c_str(), &value, speed, 0.0f, 0.0f, "%.3f");
    // A newly grabbed field resets the flag, so its first change starts a new gesture and later
    // changes of the same drag pass continues = true.
    if (ImGui::IsItemActivated()) gestureChanged_ = false;
    if (changed) {
      SetInput(at, value, gestureChanged_);
      gestureChanged_ = true;
    }
  }
  AfterInput(at);
}

void Inspector::DrawTextInput(InputAddress at) {
  const Port& port = InputPort(player_, at);
  // 512 bytes, zero-filled: a longer text is cut at 511 characters and still ends in a null.
  std::array<char, 512> text{};
  const OverrideValue* overridden = editing_.overrides().Find(at);
  // A text input's override holds a string, which std::get relies on.
  const std::string now = overridden ? std::get<std::string>(*overridden) : StoredText(port);
  now.copy(text.data(), text.size() - 1);
  // A text names a file the operator builds from: it applies once Enter is pressed.
  if (ImGui::InputText(FieldLabel(port, overridden != nullptr).c_str(), text.data(), text.size(),
                       ImGuiInputTextFlags_EnterReturnsTrue)) {
    // Reached only when Enter is pressed, so typing alone changes nothing.
    SetInput(at, std::string(text.data()));
  }
  AfterInput(at);
}

// Must follow the field's widget directly: the rectangle, hover and right click all refer to the
// last item.
void Inspector::AfterInput(InputAddress at) {
  inputFields_[at.input] = LastItemRect();
  if (editing_.overrides().Find(at) == nullptr) return;
  marked_.insert(at.input);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("overridden: a right click releases it");
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ReleaseInput(at);
}

void Inspector::DrawCurve(InputAddress at, float time) {
  const Port& port = InputPort(player_, at);
  const CurvePlot plot = PlotCurve(port.curve->curve, time, kCurveSamples);
  // An empty plot draws nothing, not even the marker.
  if (plot.values.empty()) return;
  char caption[64];
  std::snprintf(caption, sizeof caption, "%.2f s - %.2f s", static_cast<double>(plot.from), static_cast<double>(plot.to));
  // Passing FLT_MAX for both scale bounds lets ImGui fit the vertical range to the samples.
  ImGui::PlotLines("##curve", plot.values.data(), static_cast<int>(plot.values.size()), 0, caption, FLT_MAX, FLT_MAX,
                   ImVec2(ImGui::CalcItemWidth(), 36.0f));
  // The current time as a line across the plot's inner frame.
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  // The marker is a fraction of the inner width: a frame from x 100 to 300 with padding 4 and
  // marker 0.5 gives 104 + 0.5 * 192 = 200.
  const float x = min.x + padding.x + plot.marker * (max.x - min.x - 2.0f * padding.x);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, min.y + padding.y), ImVec2(x, max.y - padding.y),
                                      ImGui::GetColorU32(ImVec4(1.0f, 0.3f, 0.3f, 1.0f)), 2.0f);
}

void Inspector::DrawPicture(bool madeThisFrame) {
  if (!preview_.watching()) {
    ImGui::TextDisabled("no image output");
    return;
  }
  GpuResource* picture = preview_.picture();
  // Without a capture this frame, the old picture is not shown, so a stale image never passes for
  // the current one.
  if (!madeThisFrame || picture == nullptr) {
    ImGui::TextDisabled("no image made this frame");
    return;
  }
  const float available = ImGui::GetContentRegionAvail().x;
  // Height over width, with the width kept at least 1 so an empty target cannot divide by zero.
  const float aspect = static_cast<float>(picture->Height()) / static_cast<float>(std::max(picture->Width(), 1u));
  // Height limit: 160 px or 30% of the window's height, whichever is smaller.
  const float most = std::min(kPictureHeight, ImGui::GetWindowHeight() * kPictureShare);
  ImVec2 size(available, available * aspect);
  // Too tall a picture is scaled down by height: 300 px available and 1920x1080 give 168.75 high,
  // so it becomes 284.4x160.
  if (size.y > most) size = ImVec2(most / aspect, most);
  // Black behind it, as the frame starts: what the picture leaves transparent shows as the frame
  // would show it.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(0, 0, 0, 255));
  // Targets are stored top row first, as ImGui's texture coordinates run: (0, 0) is the top left.
  const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(GetShaderView(picture)));
  ImGui::Image(texture, size);
  pictureRect_ = LastItemRect();
  ImGui::Text("%u x %u", picture->Width(), picture->Height());
}

}  // namespace orvane
