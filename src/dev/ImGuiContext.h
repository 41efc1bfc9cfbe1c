#pragma once
// The Dear ImGui context lives from start-up to exit. The overlay of development mode (Overlay.h)
// is the only code that draws with it; the colour conversion the HSV2RGB operator borrows from
// ImGui needs no context.

namespace orvane {

class ImGuiContextScope {
public:
  ImGuiContextScope();
  ~ImGuiContextScope();
  ImGuiContextScope(const ImGuiContextScope&) = delete;
  ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;
};

}  // namespace orvane
