// The menus' look, shared by the game's menus and the level editor: where each picture lies on
// the button sheet, and widgets that draw the sheet's blank plates under a text of their own,
// so that a panel of any size and a button with any caption look like the game's menus.
#pragma once

#include "ui/ui.h"

// ---------------------------------------------------------------------------------------------
// The button sheet: each button in its left half, its hovered look in its right half.
// ---------------------------------------------------------------------------------------------
struct kaSheetRows {
  float v0, v1;
};

constexpr float BUTTON_SHEET_HOVER_SHIFT = 0.5f;
constexpr kaSheetRows PICTURE_START = {0.875f, 1.0f};
constexpr kaSheetRows PICTURE_NEXT = {0.75f, 0.875f};
constexpr kaSheetRows PICTURE_QUIT = {0.625f, 0.75f};
constexpr kaSheetRows PICTURE_ABOUT = {0.5f, 0.625f};
constexpr kaSheetRows PICTURE_BACK = {0.375f, 0.5f};
constexpr kaSheetRows PICTURE_LEVELS = {0.25f, 0.375f};
constexpr kaSheetRows PICTURE_FULLSCREEN = {0.0f, 0.0625f};
// The plates without a caption share one row, a quarter of the sheet's width each: a button,
// its hovered look, and a riveted panel.
constexpr kaSheetRows PLATE_ROWS = {0.109375f, 0.234375f};
constexpr float PLATE_WIDTH = 0.25f;
constexpr float PLATE_BUTTON = 0.0f;  // u where each plate starts
constexpr float PLATE_BUTTON_HOVER = 0.25f;
constexpr float PLATE_PANEL = 0.5f;

// An image button showing a picture of the sheet, and its hovered look.
void showButtonPicture(zoImageButton* button, kaSheetRows rows);

// Draws a plate of the sheet (the plate starting at u0) over w x h pixels from (0, 0): the middle
// stretches, the corners keep their shape, scaled down only for a plate lower than the
// sheet's. Queued in the drawing batch; leaves texturing off.
void drawSheetPlate(int w, int h, float u0);

// ---------------------------------------------------------------------------------------------
// Widgets in the menus' look
// ---------------------------------------------------------------------------------------------
// A button on the blank plate, its caption centred; hovered, or chosen (the one of a group in
// force), it takes the hovered plate.
class kaPlateButton : public zoButton {
 public:
  explicit kaPlateButton(const char* text) : zoButton(text) {}
  void draw() override;
  const char* className() const override { return "kaPlateButton"; }
  void writeDumpFields(JsonWriter& writer) const override;

  bool chosen = false;
};

// A panel on the riveted plate; its children draw over it.
class kaPlatePanel : public zoUIContainer {
 public:
  explicit kaPlatePanel(const char* name) : zoUIContainer(name) {
    frameless = 1;  // the plate is the panel's frame
  }
  void draw() override;
  const char* className() const override { return "kaPlatePanel"; }
};

// A check box as a small plate with a tick when checked, the caption beside it.
class kaPlateCheckBox : public zoCheckBox {
 public:
  explicit kaPlateCheckBox(const char* text) : zoCheckBox(text) {}
  void draw() override;
  const char* className() const override { return "kaPlateCheckBox"; }
};
