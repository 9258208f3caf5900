// Drawing helpers of the toolkit's widgets and every colour they use. Together with the UI pass's
// matrices, the only OpenGL in the toolkit.
#pragma once

struct zoColor {
  float r, g, b, a;
};

// Every colour of the toolkit, one row each.
namespace uiColors {
constexpr zoColor PLAIN_FILL = {1.0f, 1.0f, 1.0f, 0.25f};          // plain element
constexpr zoColor PLAIN_FILL_HOVER = {1.0f, 1.0f, 1.0f, 0.5f};     // plain element, hovered
constexpr zoColor PANEL_FILL = {0.5f, 0.5f, 0.5f, 0.5f};           // container panel
constexpr zoColor PANEL_BORDER = {0.7f, 0.7f, 0.7f, 0.8f};         // container border
constexpr zoColor PANEL_BORDER_HOVER = {0.9f, 0.9f, 1.0f, 0.9f};   // ... while hovered
constexpr zoColor PANEL_BORDER_FOCUS = {0.2f, 0.3f, 0.6f, 0.8f};   // ... while focused (wins)
constexpr zoColor BUTTON_FILL = {1.0f, 1.0f, 1.0f, 0.4f};          // button at rest
constexpr zoColor BUTTON_FILL_HOVER = {1.0f, 1.0f, 1.0f, 0.7f};    // button under the mouse
constexpr zoColor BUTTON_FILL_PRESSED = {0.6f, 0.6f, 0.6f, 0.7f};  // button held (wins)
constexpr zoColor BEVEL_BOTTOM_LEFT = {0.4f, 0.4f, 0.4f, 1.0f};    // raised bevel corners:
constexpr zoColor BEVEL_TOP_LEFT = {1.0f, 1.0f, 1.0f, 1.0f};       //   lit from the top-left
constexpr zoColor BEVEL_TOP_RIGHT = {0.6f, 0.6f, 0.6f, 1.0f};      //
constexpr zoColor BEVEL_BOTTOM_RIGHT = {0.2f, 0.2f, 0.2f, 1.0f};   //   darkest corner
}  // namespace uiColors

void setColor(const zoColor& c);
// The fill of buttons and image-button outlines: at rest, hovered, pressed; the later wins.
const zoColor& buttonStateColor(bool hovered, bool pressed);

// Quad and line loop through (0, 0), (0, h), (w, h), (w, 0), in that order.
void fillRect(int w, int h);
void outlineRect(int w, int h, float lineWidth);
// The same loop with one colour per corner in that order, interpolated along the edges.
void outlineRectCorners(int w, int h, float lineWidth, const zoColor corners[4]);
// A textured quad with (u0, v0) at (0, 0) and (u1, v1) at (w, h); texturing stays enabled.
void texturedRect(int w, int h, unsigned int texture, float u0, float v0, float u1, float v1);
void disableTexturing();
