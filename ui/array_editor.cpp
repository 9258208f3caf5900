// The array editors: a row of thin bars the user paints with the mouse. Painting happens in the
// draw, once per frame, at the parent's mouse position, so it keeps working while the mouse moves
// anywhere over the parent; the columns skipped between two frames are filled too.
//
// Index
//   Shared          painting a column with the skipped ones, mirroring
//   zoArrayEditor   256 ints with a vertical scale
//   zoArrayEditorF  length floats against a maximum
#include <cmath>

#include "gfx/text.h"
#include "ui/ui.h"
#include "ui/ui_draw.h"

namespace {

constexpr int INT_EDITOR_LENGTH = 256;

// ---------------------------------------------------------------------------------------------
// Shared by both editors
// ---------------------------------------------------------------------------------------------
// Stores v at column, and at every column the mouse skipped since the last frame, towards
// lastColumn: moving right fills lastColumn up to column, moving left fills column up to
// lastColumn - 1 (the column painted last frame keeps its value). A neighbour is not a skip.
// lastColumn may predate a shorter length: the fill stops at the array's end.
template <class T>
void paintColumns(T* values, int length, int column, int lastColumn, T v) {
  if (lastColumn > length - 1) lastColumn = length - 1;
  values[column] = v;
  if (lastColumn >= column + 2) {
    for (int i = column; i < lastColumn; ++i) values[i] = v;
  } else if (lastColumn <= column - 2) {
    for (int i = lastColumn; i < column; ++i) values[i] = v;
  }
}

// Entry n - i = entry i for i = 1 to n / 2 - 2; entry 0 and the few around the middle keep
// their values.
template <class T>
void mirrorValues(T* values, int length) {
  for (int i = 1; i <= length / 2 - 2; ++i) values[length - i] = values[i];
}

int parentMouseX(const zoUIBase& e) {
  return (e.parent != nullptr ? e.parent->mouseX : e.mouseX + e.x) - e.x;
}

int parentMouseY(const zoUIBase& e) {
  return (e.parent != nullptr ? e.parent->mouseY : e.mouseY + e.y) - e.y;
}

// The column under mx, clamped to the array; an editor with no width has only column 0.
int columnAt(int mx, int width, int length) {
  if (width <= 0) return 0;
  int column = (mx * length) / width;
  if (column < 0) column = 0;
  if (column > length - 1) column = length - 1;
  return column;
}

void drawFrame(const zoUIBase& e) {
  setColor(e.hovered ? uiColors::BUTTON_FILL_HOVER : uiColors::BUTTON_FILL);
}

// A negative size draws and paints as no size: nothing reaches outside the editor's corner.
int extent(int size) {
  return size > 0 ? size : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// zoArrayEditor
// ---------------------------------------------------------------------------------------------
// An editor without its array shows its frame and caption and edits nothing.
void zoArrayEditor::draw() {
  if (!visible) return;
  const int w = extent(width), h = extent(height);
  drawFrame(*this);
  outlineRectCurrentWidth(w, h);
  if (values == nullptr) {
    drawText(text, font, 4, 0);
    return;
  }

  column = columnAt(parentMouseX(*this), w, INT_EDITOR_LENGTH);
  setColor(uiColors::ARRAY_CURSOR);
  const int cursor = column * w / INT_EDITOR_LENGTH;
  quadVertices(cursor, 0, cursor + 2, h);
  setColor(uiColors::ARRAY_BAR);
  for (int i = 0; i < INT_EDITOR_LENGTH; ++i) {
    if (i == column) setColor(uiColors::ARRAY_BAR_CURRENT);
    const int left = i * w / INT_EDITOR_LENGTH;
    // A zero scale has no bar height to show: the bars lie flat.
    const int top = scale != 0 ? ((values[i] * h) / 256) / scale : 0;
    quadVertices(left, 0, left + 2, top);
    if (i == column) setColor(uiColors::ARRAY_BAR);
  }

  if (painting != 0) {
    int v = h > 0 ? (parentMouseY(*this) * 256) / h : 0;
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    paintColumns(values, INT_EDITOR_LENGTH, column, lastColumn, v * scale);
  }
  lastColumn = column;
  drawText(text, font, 4, 0);
}

void zoArrayEditor::pressLeft() {
  painting = 1;
}

void zoArrayEditor::releaseLeft() {
  painting = 0;
  if (values == nullptr) return;
  if (mirror != 0) mirrorValues(values, INT_EDITOR_LENGTH);
  valuesChanged.emit(values);
}

void zoArrayEditor::pressRight() {
  if (values == nullptr) return;
  column = columnAt(parentMouseX(*this), width, INT_EDITOR_LENGTH);
  values[column] = 0;
  if (mirror != 0) mirrorValues(values, INT_EDITOR_LENGTH);
  valuesChanged.emit(values);
}

void zoArrayEditor::setValues(const int* source) {
  if (values == nullptr) return;
  for (int i = 0; i < INT_EDITOR_LENGTH; ++i) values[i] = source[i];
}

// ---------------------------------------------------------------------------------------------
// zoArrayEditorF
// ---------------------------------------------------------------------------------------------
// An editor without entries (no array, or a length below 1) shows its frame and caption and
// edits nothing.
bool zoArrayEditorF::hasEntries() const {
  return values != nullptr && length >= 1;
}

void zoArrayEditorF::draw() {
  if (!visible) return;
  const int w = extent(width), h = extent(height), n = length;
  setLineWidth(1.0f);
  drawFrame(*this);
  outlineRectCurrentWidth(w, h);
  if (!hasEntries()) {
    column = lastColumn = 0;
    drawText(text, font, 4, 0);
    return;
  }

  column = columnAt(parentMouseX(*this), w, n);
  setColor(uiColors::ARRAY_CURSOR);
  const int cursor = column * w / n;
  quadVertices(cursor, 0, cursor + 2, h);
  setColor(uiColors::ARRAY_BAR);
  for (int i = 0; i < n; ++i) {
    if (i == column) setColor(uiColors::ARRAY_BAR_CURRENT);
    const int left = i * w / n;
    // A zero maximum has no bar height to show: the bars lie flat.
    const int top = maximum != 0.0f
                        ? static_cast<int>(std::trunc(static_cast<float>(h) * values[i] / maximum))
                        : 0;
    quadVertices(left, 0, left + 2, top);
    if (i == column) setColor(uiColors::ARRAY_BAR);
  }

  if (painting != 0) {
    // No upper bound: painting above the editor stores more than maximum.
    float v =
        h > 0 ? static_cast<float>(parentMouseY(*this)) * maximum / static_cast<float>(h) : 0.0f;
    if (v < 0.0f) v = 0.0f;
    paintColumns(values, n, column, lastColumn, v);
  }
  lastColumn = column;
  drawText(text, font, 4, 0);
}

void zoArrayEditorF::pressLeft() {
  painting = 1;
}

void zoArrayEditorF::releaseLeft() {
  painting = 0;
  if (!hasEntries()) return;
  if (mirror != 0) mirrorValues(values, length);
  valuesChanged.emit(values);
}

void zoArrayEditorF::pressRight() {
  if (!hasEntries()) return;
  column = columnAt(parentMouseX(*this), width, length);
  values[column] = 0.0f;
  if (mirror != 0) mirrorValues(values, length);
  valuesChanged.emit(values);
}

void zoArrayEditorF::setValues(const int* source) {
  if (!hasEntries()) return;
  const int count = length < INT_EDITOR_LENGTH ? length : INT_EDITOR_LENGTH;
  for (int i = 0; i < count; ++i) values[i] = static_cast<float>(source[i]);
}
