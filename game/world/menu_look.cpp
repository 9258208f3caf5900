// The menus' look: the button sheet's plates stretched over widgets of any size.
#include "game/world/menu_look.h"

#include "base/json_writer.h"
#include "game/world/assets.h"
#include "gfx/batch.h"
#include "gfx/text.h"

namespace {

// Draws resizable menu widgets from plates that lie side by side in one texture. Each widget's
// draw stops at once when invisible, picks a plate by its state, has drawSheetPlate queue it, then
// adds its caption, tick or children. Coordinates are local to the widget, starting at (0, 0), and
// later calls land on top, so the plate has to come first.
constexpr float SHEET_SIDE = 512.0f;
constexpr float PLATE_CORNER = 20.0f;  // sheet texels of a plate's corner: its rounding and rivets
constexpr float PLATE_HEIGHT = 64.0f;  // sheet texels of a plate's height
constexpr int FONT_LINE[3] = {16, 24, 24};

// The caption centred on a w x h widget, in the font's own colours.
void drawCentredText(const char* text, int font, int w, int h) {
  // A font index outside 0 to 2 is measured with the first line height, 16.
  const int line = font >= 0 && font < 3 ? FONT_LINE[font] : FONT_LINE[0];
  const int width = textWidth(text, font, UI_TEXT_CAPACITY);
  // A caption wider than the widget overhangs both sides equally: width 120 on w 100 starts at x =
  // -10.
  drawText(text, font, (w - width) / 2, (h - line) / 2);
}

}  // namespace

void showButtonPicture(zoImageButton* button, kaSheetRows rows) {
  button->normalCell = {gTexButtons, 0.0f, rows.v0, 0.5f, rows.v1};
  button->hoverCell = {gTexButtons, BUTTON_SHEET_HOVER_SHIFT, rows.v0,
                       0.5f + BUTTON_SHEET_HOVER_SHIFT, rows.v1};
}

void drawSheetPlate(int w, int h, float u0) {
  const kaSheetRows rows = PLATE_ROWS;
  float scale = static_cast<float>(h) / PLATE_HEIGHT;
  // A plate 32 high gets scale 0.5 and corners of 10; one 128 high stays at scale 1 with corners
  // of 20, and its middle stretches instead.
  if (scale > 1.0f) scale = 1.0f;
  float corner = PLATE_CORNER * scale;
  // On a narrow plate the corners share the width: w = 30 with h = 64 gives 15 each and a middle
  // column of zero width. The height needs no such limit, as two corners take at most 40/64 of it.
  if (corner * 2.0f > static_cast<float>(w)) corner = static_cast<float>(w) * 0.5f;
  const float texel = PLATE_CORNER / SHEET_SIDE;
  const float xs[4] = {0.0f, corner, static_cast<float>(w) - corner, static_cast<float>(w)};
  const float ys[4] = {0.0f, corner, static_cast<float>(h) - corner, static_cast<float>(h)};
  const float us[4] = {u0, u0 + texel, u0 + PLATE_WIDTH - texel, u0 + PLATE_WIDTH};
  const float vs[4] = {rows.v0, rows.v0 + texel, rows.v1 - texel, rows.v1};
  batchTexturing(true);
  batchTextureMode(TEXTURE_MODULATE);
  batchBindTexture(gTexButtons);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      batchQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
  batchTexturing(false);
}

// ---------------------------------------------------------------------------------------------
// kaPlateButton
// ---------------------------------------------------------------------------------------------
void kaPlateButton::draw() {
  if (!visible) return;
  // Pressing wins over both hovering and chosen, so a held button shows the plain plate.
  const bool lit = (hovered || chosen) && !pressed;
  drawSheetPlate(width, height, lit ? PLATE_BUTTON_HOVER : PLATE_BUTTON);
  // Taking 2 off the height lowers the centred caption by one: for height 40 and a 24 line, y goes
  // from 8 to 7.
  drawCentredText(text, font, width, height + (pressed ? -2 : 0));
}

void kaPlateButton::writeDumpFields(JsonWriter& writer) const {
  writer.field("chosen", chosen);
}

// ---------------------------------------------------------------------------------------------
// kaPlatePanel
// ---------------------------------------------------------------------------------------------
void kaPlatePanel::draw() {
  if (!visible) return;
  drawSheetPlate(width, height, PLATE_PANEL);
  zoUIContainer::draw();
}

// ---------------------------------------------------------------------------------------------
// kaPlateCheckBox
// ---------------------------------------------------------------------------------------------
void kaPlateCheckBox::draw() {
  if (!visible) return;
  drawSheetPlate(height, height, hovered ? PLATE_BUTTON_HOVER : PLATE_BUTTON);
  if (checked != 0) {
    const float h = static_cast<float>(height);
    batchColor(1.0f, 0.78f, 0.3f, 1.0f);  // the gold of the hovered plates
    batchLineWidth(3.0f);
    // The tick relies on drawSheetPlate having left texturing off.
    batchLine(h * 0.22f, h * 0.52f, h * 0.42f, h * 0.28f);
    batchLine(h * 0.42f, h * 0.28f, h * 0.8f, h * 0.78f);
    batchLineWidth(1.0f);
    batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
  const int line = font >= 0 && font < 3 ? FONT_LINE[font] : FONT_LINE[0];
  drawText(text, font, height + 6, (height - line) / 2);
}
