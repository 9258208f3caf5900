// The widgets: label, button, image button and the image-button factory, check box, edit field,
// progress bar. The rect draws nothing and is defined in the header; the array editors have
// their own file.
//
// Every draw reads the same way: visible? -> state colour -> frame -> content -> caption.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "gfx/text.h"
#include "ui/ui.h"
#include "ui/ui_draw.h"

namespace {
// Raised bevel: the top-left corner lit, the bottom-right darkest, in outline order.
const zoColor kBevelCorners[4] = {uiColors::BEVEL_BOTTOM_LEFT, uiColors::BEVEL_TOP_LEFT,
                                  uiColors::BEVEL_TOP_RIGHT, uiColors::BEVEL_BOTTOM_RIGHT};
// Sunken frame, the same outline order: dark at the top left, light at the bottom right.
const zoColor kSunkenCorners[4] = {uiColors::SUNKEN_BOTTOM_LEFT, uiColors::SUNKEN_TOP_LEFT,
                                   uiColors::SUNKEN_TOP_RIGHT, uiColors::SUNKEN_BOTTOM_RIGHT};

// The parent's mouse keeps moving while the mouse is anywhere over the parent; an element
// outside any container (only in tests) falls back to its own.
int parentMouseX(const zoUIBase& e) {
  return e.parent != nullptr ? e.parent->mouseX : e.mouseX + e.x;
}

// A knob position between the track's ends: a range so small that the division overflows gives
// infinity, an infinite range NaN, and neither has a pixel to convert to.
float onTrack(float fraction) {
  if (!(fraction >= 0.0f)) return 0.0f;  // NaN too
  return fraction > 1.0f ? 1.0f : fraction;
}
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

// ---------------------------------------------------------------------------------------------
// zoCheckBox
// ---------------------------------------------------------------------------------------------
void zoCheckBox::draw() {
  if (!visible) return;
  const zoColor* fill = &uiColors::BUTTON_FILL;
  if (hovered) fill = &uiColors::CHECK_FILL_HOVER;
  if (pressed) fill = &uiColors::BUTTON_FILL_PRESSED;
  setColor(*fill);
  fillRect(height, height);  // the box is square whatever the width
  outlineRectCorners(height, height, 2.0f, kBevelCorners);
  if (checked != 0) {
    setColor(uiColors::CHECK_DOT);
    setPointSize(12.0f);
    pointVertex(static_cast<float>(height / 2), static_cast<float>(height / 2));
  }
  drawText(text, font, height + 4, 0);
}

void zoCheckBox::click() {
  checked = checked == 0 ? 1 : 0;
  clicked.emit();
}

// ---------------------------------------------------------------------------------------------
// zoEditField. The selection end and the caret follow the mouse in the draw, once per frame;
// the release orders the selection left to right and copies it.
// ---------------------------------------------------------------------------------------------
int zoEditField::textLength() const {
  return static_cast<int>(std::strlen(text));
}

// The application may rewrite text at any time: indices past its end are pulled back to it.
void zoEditField::clampToText() {
  const int length = textLength();
  if (caret > length) caret = length;
  if (selStart > length) selStart = length;
  if (selEnd > length) selEnd = length;
}

void zoEditField::clearSelection() {
  selStart = selStartX = selEnd = selEndX = 0;
}

// Removes the selected characters whichever way the selection runs (it runs right to left
// while a drag to the left is in progress), leaves the caret where they began, clears it.
void zoEditField::removeSelection() {
  const int from = selStart < selEnd ? selStart : selEnd;
  const int to = selStart < selEnd ? selEnd : selStart;
  std::memmove(text + from, text + to, static_cast<size_t>(textLength() - to + 1));
  caret = from;
  clearSelection();
}

int zoEditField::caretUnderParentMouse(int& caretPixel) const {
  const uint32_t hit = caretHit(text, font, parentMouseX(*this) - x - 4);
  caretPixel = caretHitX(hit);
  return caretHitIndex(hit);
}

void zoEditField::gainFocus() {
  focused = true;
}

void zoEditField::pressLeft() {
  clearSelection();
  int pixel = 0;
  const int index = caretUnderParentMouse(pixel);
  selecting = true;
  caretX = selStartX = pixel;
  caret = selStart = index;
}

void zoEditField::draw() {
  if (!visible) return;
  setColor(hovered || focused ? uiColors::BUTTON_FILL_HOVER : uiColors::BUTTON_FILL);
  fillRect(width, height);
  outlineRectCorners(width, height, 2.0f, kSunkenCorners);
  if (selecting) {
    int pixel = 0;
    const int index = caretUnderParentMouse(pixel);
    caretX = selEndX = pixel;
    caret = selEnd = index;
  }
  fillQuadShaded(selStartX + 4, 2, selEndX + 4, height - 2, uiColors::SELECTION_BOTTOM,
                 uiColors::SELECTION_TOP);
  drawText(text, font, 4, 0);
  if (focused && (gTimeMs / 300) % 2 == 1) {
    setColor(uiColors::CARET);
    drawLine(caretX + 4, 2, caretX + 4, height - 2);
  }
}

void zoEditField::releaseLeft() {
  selecting = false;
  if (selEndX < selStartX) {
    std::swap(selStart, selEnd);
    std::swap(selStartX, selEndX);
  }
  // The text may have shrunk under a held button; the copy never reads or writes past either.
  clampToText();
  int count = selEnd - selStart;
  if (count < 0) count = 0;
  if (count > UI_TEXT_CAPACITY - 1) count = UI_TEXT_CAPACITY - 1;
  std::memcpy(selectionText, text + selStart, static_cast<size_t>(count));
  selectionText[count] = '\0';
}

void zoEditField::typeChar(int ch) {
  clampToText();
  // A NUL would end the string at the caret and strand the caret past the new end.
  if (ch != 8 && ch != 0) {
    if (selStart != selEnd) removeSelection();
    const int length = textLength();
    if (length < UI_TEXT_CAPACITY - 1) {  // a full field takes no more characters
      std::memmove(text + caret + 1, text + caret, static_cast<size_t>(length - caret + 1));
      text[caret] = static_cast<char>(ch);
      ++caret;
    }
  }
  caretX = textWidth(text, font, caret);
}

void zoEditField::pressKey(int key, bool) {
  clampToText();
  const int length = textLength();
  switch (key) {
    case VK_BACK:
      if (caret == 0) break;  // even with a selection present
      if (selStart != selEnd) {
        removeSelection();
      } else {
        std::memmove(text + caret - 1, text + caret, static_cast<size_t>(length - caret + 1));
        --caret;
      }
      break;
    case VK_END:
      caret = length;
      clearSelection();
      break;
    case VK_HOME:
      caret = 0;
      clearSelection();
      break;
    case VK_LEFT:
      if (caret != 0) --caret;
      clearSelection();
      break;
    case VK_RIGHT:
      caret = caret < length ? caret + 1 : length;
      clearSelection();
      break;
    case VK_DELETE:
      if (selStart != selEnd) {
        removeSelection();
      } else if (caret < length) {
        std::memmove(text + caret, text + caret + 1, static_cast<size_t>(length - caret));
      }
      break;
    default:
      break;
  }
  caretX = textWidth(text, font, caret);
}

// ---------------------------------------------------------------------------------------------
// zoProgressBar. While pressed, the knob follows the parent's mouse once per frame, in the draw,
// and valueChanged goes out every frame.
// ---------------------------------------------------------------------------------------------
zoProgressBar::zoProgressBar(const char* text) : zoUIBase(text) {
  setRange(0.0f, 0.0f, 0.0f);
}

void zoProgressBar::setRange(float newMinimum, float newMaximum, float newValue) {
  minimum = newMinimum;
  maximum = newMaximum;
  value = newValue;
  range = newMaximum - newMinimum;
  // An empty range has no position for any value: the knob rests at the left end.
  fraction = onTrack(range != 0.0f ? (newValue - newMinimum) / range : 0.0f);
  valueChanged.emit(value);
}

void zoProgressBar::followParentMouse() {
  const int h2 = height / 2;
  const int travel = width - height;
  // A bar no wider than its knob cannot move it: the knob stays at the left end.
  float f = 0.0f;
  if (travel != 0) {
    f = static_cast<float>(parentMouseX(*this) - x - h2) / static_cast<float>(travel);
  }
  if (f < 0.0f) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  if (steps > 1) {
    const float intervals = static_cast<float>(steps - 1);
    f = std::round(f * intervals) / intervals;  // halves away from zero
  }
  fraction = f;
  value = f * range + minimum;
  valueChanged.emit(value);
}

void zoProgressBar::draw() {
  if (!visible) return;
  const int h2 = height / 2;
  const int travel = width - height;
  const zoColor* track = &uiColors::TRACK_FILL;
  if (hovered) track = &uiColors::TRACK_FILL_HOVER;
  if (pressed) track = &uiColors::TRACK_FILL_PRESSED;
  setColor(*track);
  fillRect(width, height);

  setColor(uiColors::KNOB);
  const int knob = static_cast<int>(std::trunc(static_cast<float>(travel) * onTrack(fraction)));
  fillQuad(knob, 4, knob + height, height - 4);
  setLineWidth(2.0f);
  drawLine(h2, h2, width - h2, h2);
  setPointSize(6.0f);
  pointVertex(static_cast<float>(h2), static_cast<float>(h2));
  for (int i = 1; i <= steps - 2; ++i) {
    const float tick =
        static_cast<float>(travel) * static_cast<float>(i) / static_cast<float>(steps - 1);
    pointVertex(static_cast<float>(h2) + tick, static_cast<float>(h2));
  }
  pointVertex(static_cast<float>(width - h2), static_cast<float>(h2));

  if (pressed) followParentMouse();
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.1f", static_cast<double>(value));
  drawText(printed, font, 4, h2);
}
