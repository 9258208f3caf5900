// Drawing helpers of the toolkit's widgets and every colour they use. They queue in the batch
// (gfx/batch.h); together with the UI pass's matrices, the only drawing in the toolkit.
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
constexpr zoColor CHECK_FILL_HOVER = {1.0f, 1.0f, 1.0f, 0.8f};     // check box under the mouse
constexpr zoColor CHECK_DOT = {0.2f, 0.2f, 0.2f, 1.0f};            // check box's checked dot
constexpr zoColor SUNKEN_TOP_LEFT = {0.4f, 0.4f, 0.4f, 1.0f};      // edit field's sunken frame:
constexpr zoColor SUNKEN_TOP_RIGHT = {0.5f, 0.5f, 0.5f, 1.0f};     //   dark at the top left,
constexpr zoColor SUNKEN_BOTTOM_LEFT = {0.6f, 0.6f, 0.6f, 1.0f};   //
constexpr zoColor SUNKEN_BOTTOM_RIGHT = {1.0f, 1.0f, 1.0f, 1.0f};  //   light at the bottom right
constexpr zoColor SELECTION_BOTTOM = {0.4f, 0.4f, 1.0f, 0.8f};     // selection band, lower edge
constexpr zoColor SELECTION_TOP = {0.4f, 0.8f, 0.4f, 0.8f};        // ... upper edge
constexpr zoColor CARET = {0.0f, 0.0f, 0.0f, 1.0f};                // edit field's caret
constexpr zoColor TRACK_FILL = {1.0f, 1.0f, 1.0f, 0.2f};           // slider track at rest
constexpr zoColor TRACK_FILL_HOVER = {1.0f, 1.0f, 1.0f, 0.4f};     // ... under the mouse
constexpr zoColor TRACK_FILL_PRESSED = {1.0f, 1.0f, 1.0f, 0.6f};   // ... dragged (wins)
constexpr zoColor KNOB = {1.0f, 1.0f, 1.0f, 0.8f};                 // slider knob, line, ticks
constexpr zoColor ARRAY_CURSOR = {0.4f, 0.4f, 0.4f, 1.0f};         // array editor's column mark
constexpr zoColor ARRAY_BAR = {0.6f, 0.8f, 1.0f, 1.0f};            // array editor's bars
constexpr zoColor ARRAY_BAR_CURRENT = {1.0f, 0.0f, 0.0f, 1.0f};    // ... the one under the mouse
}  // namespace uiColors

void setColor(const zoColor& c);
// The fill of buttons and image-button outlines: at rest, hovered, pressed; the later wins.
const zoColor& buttonStateColor(bool hovered, bool pressed);

// Quad and line loop through (0, 0), (0, h), (w, h), (w, 0), in that order.
void fillRect(int w, int h);
void outlineRect(int w, int h, float lineWidth);
void outlineRectCurrentWidth(int w, int h);  // with the line width earlier drawing left
// The same loop with one colour per corner in that order, interpolated along the edges.
void outlineRectCorners(int w, int h, float lineWidth, const zoColor corners[4]);
// A textured quad with (u0, v0) at (0, 0) and (u1, v1) at (w, h); texturing stays enabled.
void texturedRect(int w, int h, unsigned int texture, float u0, float v0, float u1, float v1);
void disableTexturing();

// Quad (x0, y0), (x0, y1), (x1, y1), (x1, y0) in the current colour.
void fillQuad(int x0, int y0, int x1, int y1);
// The same quad shaded from one colour along y0 to another along y1.
void fillQuadShaded(int x0, int y0, int x1, int y1, const zoColor& atY0, const zoColor& atY1);
// The same as fillQuad (the batch gathers consecutive quads into one draw).
void quadVertices(int x0, int y0, int x1, int y1);
// One line with the line width in force; one point of the given size.
void drawLine(int x0, int y0, int x1, int y1);
void setLineWidth(float width);
void setPointSize(float size);
void pointVertex(float x, float y);
