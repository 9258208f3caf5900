// The simple widgets: label, button, image button, and the image-button factory. The rect draws
// nothing and is defined in the header.
//
// Every draw reads the same way: visible? -> state colour -> frame -> content -> caption.
#include <cstdio>

#include "gfx/text.h"
#include "ui/ui.h"
#include "ui/ui_draw.h"

namespace {
// Raised bevel: the top-left corner lit, the bottom-right darkest, in outline order.
const zoColor kBevelCorners[4] = {uiColors::BEVEL_BOTTOM_LEFT, uiColors::BEVEL_TOP_LEFT,
                                  uiColors::BEVEL_TOP_RIGHT, uiColors::BEVEL_BOTTOM_RIGHT};
}  // namespace

// ---------------------------------------------------------------------------------------------
// zoLabel
// ---------------------------------------------------------------------------------------------
void zoLabel::draw() {
  if (visible) drawText(text, font, 0, 0);
}

void zoLabel::setNumber(int n) {
  std::snprintf(text, sizeof text, "%d", n);
}

void zoLabel::setNumber(float f) {
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(f));
}

// ---------------------------------------------------------------------------------------------
// zoButton
// ---------------------------------------------------------------------------------------------
void zoButton::draw() {
  if (!visible) return;
  setColor(buttonStateColor(hovered, pressed));
  fillRect(width, height);
  outlineRectCorners(width, height, 2.0f, kBevelCorners);
  drawText(text, font, 4, 0);
}

// ---------------------------------------------------------------------------------------------
// zoImageButton: drawn with the colour and texture environment in force, so after any caption
// (which leaves replace mode) the image shows the texture's own colours.
// ---------------------------------------------------------------------------------------------
void zoImageButton::draw() {
  if (!visible) return;
  const zoTexCell& cell = hovered ? hoverCell : normalCell;
  texturedRect(width, height, cell.texture, cell.u0, cell.v0, cell.u1, cell.v1);
  if (frameless != 0) return;
  disableTexturing();
  setColor(buttonStateColor(hovered, pressed));
  outlineRect(width, height, 2.0f);
  drawText(text, font, 4, 0);
}

zoImageButton* createImageButton(zoUIContainer* parent, int offsetX, float relativeX, int offsetY,
                                 float relativeY, int offsetWidth, float relativeWidth,
                                 int offsetHeight, float relativeHeight, const char* text) {
  zoImageButton* button = new zoImageButton(text);
  button->offsetX = offsetX;
  button->relativeX = relativeX;
  button->offsetY = offsetY;
  button->relativeY = relativeY;
  button->offsetWidth = offsetWidth;
  button->relativeWidth = relativeWidth;
  button->offsetHeight = offsetHeight;
  button->relativeHeight = relativeHeight;
  button->pressed = button->focused = button->hovered = false;
  button->visible = true;
  parent->addChild(button);
  return button;
}
