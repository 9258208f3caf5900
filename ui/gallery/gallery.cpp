// The toolkit gallery: five framed panels laid out by fractions of the window, so that they
// follow any window size, each showing one family of widgets with labels that echo what the
// widgets report.
//
// Index
//   State           the widgets the handlers update, the arrays the editors edit
//   Layout          panels by window fractions, children from the panel's top edge
//   Panels          buttons, check boxes, edit field, sliders, array editors
//   Handlers        counters, slider values, the per-frame backdrop and echoes
//   Application     setUp, tearDown, writeDump
#include "ui/gallery/gallery.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/texture.h"
#include "signals/signals.h"
#include "ui/ui.h"
#include "ui/ui_dump.h"

namespace {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------
constexpr int FLOAT_EDITOR_LENGTH = 64;
constexpr int ROW = 28;    // one row of widgets, gap included
constexpr int MARGIN = 8;  // inside a panel
constexpr int GAP = 6;     // around a panel

struct GalleryWidgets {
  zoLabel* buttonCount;
  zoLabel* imageCount;
  zoLabel* areaCount;
  zoCheckBox* boxA;
  zoCheckBox* boxB;
  zoLabel* boxState;
  zoEditField* field;
  zoLabel* selection;
  zoLabel* steppedValue;
  zoLabel* smoothValue;
  int buttonClicks, imageClicks, areaClicks;
};
GalleryWidgets gWidgets;

int gWaveValues[256];
float gCurveValues[FLOAT_EDITOR_LENGTH];

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------
// A framed panel over the window fractions left..right and top..bottom (from the top edge),
// GAP pixels inside them, with its title in the top row.
zoUIContainer* addPanel(const char* title, float left, float top, float right, float bottom) {
  zoUIContainer* panel = new zoUIContainer(title);
  panel->frameless = 0;
  panel->relativeX = left;
  panel->offsetX = GAP;
  panel->relativeWidth = right - left;
  panel->offsetWidth = -2 * GAP;
  panel->relativeY = 1.0f - bottom;
  panel->offsetY = GAP;
  panel->relativeHeight = bottom - top;
  panel->offsetHeight = -2 * GAP;
  registerElement(panel);
  zoLabel* heading = new zoLabel(title);
  heading->font = 2;
  heading->relativeY = 1.0f;
  heading->offsetX = MARGIN;
  heading->offsetY = -26;
  panel->addChild(heading);
  return panel;
}

// Lays e out in row `row` (0 the first under the title) of its panel, left pixels from the
// panel's left edge; width w, or, when w is 0 or below, the panel's width less left and -w.
template <class E>
E* placeInRow(E* e, int row, int left, int w, int h = 20) {
  e->relativeY = 1.0f;
  e->offsetY = -(ROW + row * ROW) - h - 4;
  e->offsetX = left;
  if (w > 0) {
    e->offsetWidth = w;
  } else {
    e->relativeWidth = 1.0f;
    e->offsetWidth = -left + w;
  }
  e->offsetHeight = h;
  return e;
}

template <class E>
E* addInRow(zoUIContainer* panel, E* e, int row, int left, int w, int h = 20) {
  panel->addChild(placeInRow(e, row, left, w, h));
  return e;
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------
void countButton() {
  gWidgets.buttonCount->setNumber(++gWidgets.buttonClicks);
}
void countImageButton() {
  gWidgets.imageCount->setNumber(++gWidgets.imageClicks);
}
void countArea() {
  gWidgets.areaCount->setNumber(++gWidgets.areaClicks);
}
void showSteppedValue(float value) {
  gWidgets.steppedValue->setNumber(value);
}
void showSmoothValue(float value) {
  gWidgets.smoothValue->setNumber(value);
}

// Drawn behind the UI: a calm backdrop in place of the shell's pulse, and the labels that echo
// state the widgets do not signal.
void drawBackdrop() {
  glClearColor(0.16f, 0.19f, 0.23f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::snprintf(gWidgets.boxState->text, sizeof gWidgets.boxState->text, "A is %s, B is %s",
                gWidgets.boxA->checked ? "on" : "off", gWidgets.boxB->checked ? "on" : "off");
  static_assert(sizeof gWidgets.selection->text == sizeof gWidgets.field->selectionText);
  std::memcpy(gWidgets.selection->text, gWidgets.field->selectionText, UI_TEXT_CAPACITY);
}

// ---------------------------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------------------------
void buildButtons() {
  zoUIContainer* panel = addPanel("Labels and buttons", 0.0f, 0.0f, 0.5f, 0.36f);
  zoButton* button = addInRow(panel, new zoButton("Press me"), 0, MARGIN, 110);
  button->clicked.connect(countButton);
  gWidgets.buttonCount = addInRow(panel, new zoLabel("0"), 0, 130, 60);

  const unsigned int checker = createDefaultTexture();
  zoImageButton* image = createImageButton(panel, 0, 0.0f, 0, 1.0f, 20, 0.0f, 20, 0.0f, "");
  placeInRow(image, 1, MARGIN, 20);
  image->normalCell = {checker, 0.0f, 0.0f, 1.0f, 1.0f};
  image->hoverCell = {checker, 0.0f, 0.0f, 0.5f, 0.5f};  // zoomed in while hovered
  image->clicked.connect(countImageButton);
  zoImageButton* framed = createImageButton(panel, 0, 0.0f, 0, 1.0f, 82, 0.0f, 20, 0.0f, "Image");
  placeInRow(framed, 1, MARGIN + 28, 82);
  framed->frameless = 0;
  framed->normalCell = image->normalCell;
  framed->hoverCell = image->hoverCell;
  framed->clicked.connect(countImageButton);
  gWidgets.imageCount = addInRow(panel, new zoLabel("0"), 1, 130, 60);

  // The rect is added before its caption so that it, not the caption, takes the mouse.
  zoRect* area = addInRow(panel, new zoRect("area"), 2, MARGIN, 110);
  area->clicked.connect(countArea);
  addInRow(panel, new zoLabel("[click area]"), 2, MARGIN, 110);
  gWidgets.areaCount = addInRow(panel, new zoLabel("0"), 2, 130, 60);
}

void buildCheckBoxes() {
  zoUIContainer* panel = addPanel("Check boxes", 0.0f, 0.36f, 0.5f, 0.64f);
  gWidgets.boxA = addInRow(panel, new zoCheckBox("Option A"), 0, MARGIN, 110, 18);
  gWidgets.boxB = addInRow(panel, new zoCheckBox("Option B"), 0, 130, 110, 18);
  gWidgets.boxB->checked = 1;
  gWidgets.boxState = addInRow(panel, new zoLabel(""), 1, MARGIN, -MARGIN);
}

void buildEditField() {
  zoUIContainer* panel = addPanel("Edit field", 0.0f, 0.64f, 0.5f, 1.0f);
  gWidgets.field = addInRow(panel, new zoEditField("Edit me, then select"), 0, MARGIN, -MARGIN);
  addInRow(panel, new zoLabel("Selected:"), 1, MARGIN, 80);
  gWidgets.selection = addInRow(panel, new zoLabel(""), 1, MARGIN + 84, -MARGIN);
  addInRow(panel, new zoLabel("Home End Left Right Del Bksp"), 2, MARGIN, -MARGIN);
}

void buildSliders() {
  zoUIContainer* panel = addPanel("Sliders", 0.5f, 0.0f, 1.0f, 0.36f);
  zoProgressBar* stepped = addInRow(panel, new zoProgressBar("steps"), 0, MARGIN, -70);
  stepped->valueChanged.connect(showSteppedValue);
  gWidgets.steppedValue = addInRow(panel, new zoLabel(""), 0, -62, 54);
  gWidgets.steppedValue->relativeX = 1.0f;
  stepped->setRange(0.0f, 4.0f, 0.0f);
  stepped->steps = 5;
  addInRow(panel, new zoLabel("5 steps, 0 to 4"), 1, MARGIN, -MARGIN);

  zoProgressBar* smooth = addInRow(panel, new zoProgressBar("smooth"), 2, MARGIN, -70);
  smooth->valueChanged.connect(showSmoothValue);
  gWidgets.smoothValue = addInRow(panel, new zoLabel(""), 2, -62, 54);
  gWidgets.smoothValue->relativeX = 1.0f;
  smooth->setRange(-1.0f, 1.0f, 0.25f);
  smooth->steps = 0;
  addInRow(panel, new zoLabel("no snapping, -1 to 1"), 3, MARGIN, -MARGIN);
}

void buildArrayEditors() {
  zoUIContainer* panel = addPanel("Array editors", 0.5f, 0.36f, 1.0f, 1.0f);
  for (int i = 0; i < 256; ++i) {
    gWaveValues[i] = static_cast<int>(128.0 + 100.0 * std::sin(i * 6.2832 / 128.0));
  }
  for (int i = 0; i < FLOAT_EDITOR_LENGTH; ++i) {
    gCurveValues[i] = static_cast<float>(i) / (FLOAT_EDITOR_LENGTH - 1);
  }
  // Two editors splitting the panel below its title: the mirrored int editor above.
  zoArrayEditor* wave = new zoArrayEditor("256 ints, mirrored");
  wave->values = gWaveValues;
  wave->scale = 1;
  wave->mirror = 1;
  wave->offsetX = MARGIN;
  wave->relativeWidth = 1.0f;
  wave->offsetWidth = -2 * MARGIN;
  wave->relativeY = 0.5f;
  wave->offsetY = -6;
  wave->relativeHeight = 0.5f;
  wave->offsetHeight = -22 - 8;
  panel->addChild(wave);

  zoArrayEditorF* curve = new zoArrayEditorF("64 floats");
  curve->values = gCurveValues;
  curve->length = FLOAT_EDITOR_LENGTH;
  curve->maximum = 1.0f;
  curve->offsetX = MARGIN;
  curve->relativeWidth = 1.0f;
  curve->offsetWidth = -2 * MARGIN;
  curve->offsetY = MARGIN;
  curve->relativeHeight = 0.5f;
  curve->offsetHeight = -22 - 8;
  panel->addChild(curve);
}

// ---------------------------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------------------------
void setUpGallery() {
  initUI();  // first, so the toolkit's handlers run before the gallery's on every signal
  gWidgets = {};
  buildButtons();
  buildCheckBoxes();
  buildEditField();
  buildSliders();
  buildArrayEditors();
  gFrameSignal.connect(drawBackdrop);
}

void tearDownGallery() {
  gFrameSignal.disconnect(drawBackdrop);
  shutdownUI();
}

}  // namespace

const zoApplication gGalleryApplication = {setUpGallery, tearDownGallery, writeUIDump, nullptr};
