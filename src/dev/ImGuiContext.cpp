/*
 * Creates the Dear ImGui context on construction and destroys it on destruction.
 */
#include "dev/ImGuiContext.h"

#include <imgui.h>

namespace orvane {

ImGuiContextScope::ImGuiContextScope() { ImGui::CreateContext(); }
ImGuiContextScope::~ImGuiContextScope() { ImGui::DestroyContext(); }

}  // namespace orvane
