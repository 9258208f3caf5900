// The registry of top-level elements, the UI pass, and the routers.
//
// Index
//   State           the registry, the indices, the raise counter
//   Registration    registerElement, unregisterElement, refreshDrawList
//   Hit test        strict containment, raise stamps, the 512-entry working list
//   Hover, focus    setHover, clearHover, setFocus, clearFocus
//   Life cycle      initUI, drawUI, shutdownUI
//   Routers         mouse move, buttons, keys, characters, resize
#include <GL/gl.h>

#include <cstdio>

#include "app/main_loop.h"
#include "app/window.h"
#include "gfx/batch.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------
zoUIBase* gUIElements[UI_MAX_ELEMENTS];
int gUIElementCount = 0;
zoUIBase* gUIDrawList[UI_MAX_ELEMENTS];
zoUIContainer* gUIRoot = nullptr;
int gUIHoverIndex = 0, gUIFocusIndex = 0, gUIModalIndex = 0;
int gUIMouseX = 0, gUIMouseY = 0;
int gUIRaiseCounter = 0;
int gUIWidth = 128, gUIHeight = 128;

namespace {
bool gShuttingDown = false;
}  // namespace

bool uiShuttingDown() {
  return gShuttingDown;
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------
void registerElement(zoUIBase* e) {
  if (gUIElementCount < UI_MAX_ELEMENTS) {
    gUIElements[gUIElementCount] = e;
    e->id = gUIElementCount;
    e->stored = true;
    ++gUIElementCount;
  } else {
    e->id = 0;
  }
  e->parent = gUIRoot;
  refreshDrawList();
}

bool isRegistered(const zoUIBase* e) {
  return e->id >= 0 && e->id < gUIElementCount && gUIElements[e->id] == e;
}

namespace {
// An index that named the removed entry falls back to the placeholder; one that named the entry
// moving into its place follows it.
int indexAfterRemoval(int index, int removed, int last) {
  if (index == removed) return 0;
  if (index == last) return removed;
  return index;
}
}  // namespace

void unregisterElement(zoUIBase* e) {
  if (!isRegistered(e) || e->id == 0) return;  // the placeholder stays while the UI runs
  const int removed = e->id, last = gUIElementCount - 1;
  if (gUIHoverIndex == removed) e->hovered = false;
  gUIHoverIndex = indexAfterRemoval(gUIHoverIndex, removed, last);
  gUIFocusIndex = indexAfterRemoval(gUIFocusIndex, removed, last);
  gUIModalIndex = indexAfterRemoval(gUIModalIndex, removed, last);
  if (removed != last) {
    gUIElements[removed] = gUIElements[last];
    gUIElements[removed]->id = removed;
  }
  --gUIElementCount;
  e->stored = false;
  refreshDrawList();
}

namespace {
zoUIBase* newRegistryPlaceholder() {
  zoUIBase* placeholder = new zoUIBase("");
  placeholder->offsetX = placeholder->offsetY = 10;
  placeholder->offsetWidth = placeholder->offsetHeight = 10;
  placeholder->font = 0;
  placeholder->parent = gUIRoot;
  placeholder->stored = true;
  placeholder->resize(gUIWidth, gUIHeight);
  return placeholder;
}
}  // namespace

// The indices that name entry 0 mean "none"; a fresh placeholder keeps that true.
void replaceRegistryPlaceholder(zoUIBase* destroyed) {
  if (gUIElementCount == 0 || gUIElements[0] != destroyed) return;
  gUIElements[0] = newRegistryPlaceholder();
  refreshDrawList();
}

void refreshDrawList() {
  for (int i = 0; i < gUIElementCount; ++i) gUIDrawList[i] = gUIElements[i];
}

int nextRaiseStamp() {
  return ++gUIRaiseCounter;
}

// ---------------------------------------------------------------------------------------------
// Hit test. Candidates are gathered in index order into a working list of UI_HIT_LIST entries;
// a candidate past the list's end is not considered at all, so with more than 512 visible
// elements under the mouse only the first 512 in index order can receive it.
// ---------------------------------------------------------------------------------------------
namespace {
bool containsMouse(const zoUIBase* e) {
  return e->x < gUIMouseX && gUIMouseX < e->x + e->width && e->y < gUIMouseY &&
         gUIMouseY < e->y + e->height;
}
}  // namespace

zoUIBase* hitTest() {
  if (gUIModalIndex != 0) {
    zoUIBase* modal = gUIElements[gUIModalIndex];
    return modal->visible ? modal : nullptr;
  }
  zoUIBase* candidates[UI_HIT_LIST];
  int count = 0;
  for (int i = 0; i < gUIElementCount && count < UI_HIT_LIST; ++i) {
    zoUIBase* e = gUIElements[i];
    if (e->visible && containsMouse(e)) candidates[count++] = e;
  }
  if (count == 0) return nullptr;
  zoUIBase* best = candidates[0];
  int bestStamp = -5;
  for (int i = 0; i < count; ++i) {
    if (candidates[i]->raiseStamp > bestStamp) {
      bestStamp = candidates[i]->raiseStamp;
      best = candidates[i];
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Hover and focus
// ---------------------------------------------------------------------------------------------
void setHover(int index) {
  if (index == gUIHoverIndex) return;
  gUIElements[gUIHoverIndex]->hovered = false;
  gUIElements[index]->hovered = true;
  gUIHoverIndex = index;
}

void clearHover() {
  gUIElements[gUIHoverIndex]->hovered = false;
  gUIHoverIndex = 0;
}

void setFocus(int index) {
  if (index == gUIFocusIndex) return;
  gUIElements[gUIFocusIndex]->loseFocus();
  gUIElements[index]->gainFocus();
  gUIFocusIndex = index;
  gUIElements[index]->raiseStamp = nextRaiseStamp();
  refreshDrawList();
}

void clearFocus() {
  gUIElements[gUIFocusIndex]->loseFocus();
  gUIFocusIndex = 0;
}

// A hidden element is neither hovered nor focused, nor are its children: the application hides
// elements by writing visible, so the routers and the UI pass settle this before they act.
void settleHiddenElements() {
  if (gUIHoverIndex != 0 && !gUIElements[gUIHoverIndex]->visible) clearHover();
  if (gUIFocusIndex != 0 && !gUIElements[gUIFocusIndex]->visible) clearFocus();
  for (int i = 1; i < gUIElementCount; ++i) gUIElements[i]->settleVisibility(true);
}

// ---------------------------------------------------------------------------------------------
// Discarded elements wait in a list threaded through themselves (so it needs no capacity and no
// allocation) until no routing or drawing of theirs can be on the stack.
// ---------------------------------------------------------------------------------------------
namespace {
zoUIBase* gDiscarded = nullptr;
}  // namespace

void queueDiscarded(zoUIBase* e) {
  e->discarded = true;
  e->nextDiscarded = gDiscarded;
  gDiscarded = e;
}

void destroyDiscarded() {
  while (gDiscarded != nullptr) {
    zoUIBase* e = gDiscarded;
    gDiscarded = e->nextDiscarded;
    delete e;
  }
}

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------
void initUI() {
  std::printf("zoUI Init\n");
  gUIRoot = new zoUIContainer("");
  gUIRoot->x = gUIRoot->y = 0;
  zoUIBase* placeholder = new zoUIBase("");
  placeholder->offsetX = placeholder->offsetY = 10;
  placeholder->offsetWidth = placeholder->offsetHeight = 10;
  placeholder->font = 0;
  registerElement(placeholder);
  placeholder->visible = true;
  gKeyDownSignal.connect(routeKeyDown);
  gKeyUpSignal.connect(routeKeyUp);
  gCharSignal.connect(routeChar);
  gLeftDownSignal.connect(routeLeftDown);
  gLeftUpSignal.connect(routeLeftUp);
  gRightDownSignal.connect(routeRightDown);
  gRightUpSignal.connect(routeRightUp);
  gMouseMoveSignal.connect(routeMouseMove);
  gResizeSignal.connect(routeResize);
  gUIPass = drawUI;
}

void drawUI() {
  settleHiddenElements();
  flushBatch();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, static_cast<double>(gClientWidth), 0.0, static_cast<double>(gClientHeight), -5.0,
          5.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  batchTexturing(false);
  // The elements' offsets are applied on the CPU, so that the whole pass shares one matrix and
  // its quads and glyphs gather into few draws.
  for (int i = 0; i < gUIElementCount; ++i) {
    zoUIBase* e = gUIDrawList[i];
    batchPushTransform();
    batchTranslate(static_cast<float>(e->x), static_cast<float>(e->y));
    e->draw();
    batchPopTransform();
  }
  flushBatch();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  destroyDiscarded();
}

void shutdownUI() {
  std::printf("\n");
  gUIPass = nullptr;
  destroyDiscarded();
  // Every element reaches index 0 by moving from the end of the list, so a container's own
  // attempt to leave the registry finds nothing to do; this loop does all the removing.
  gShuttingDown = true;
  while (gUIElementCount != 0) {
    if (gUIElements[0] != nullptr) delete gUIElements[0];
    if (gUIElementCount == 1) {
      gUIElementCount = 0;
    } else {
      gUIElements[0] = gUIElements[gUIElementCount - 1];
      --gUIElementCount;
    }
  }
  delete gUIRoot;
  gUIRoot = nullptr;
  gShuttingDown = false;
}

// ---------------------------------------------------------------------------------------------
// Routers. A button router first routes a move to the button's own position, so that the press
// and the release act on what is under the mouse there, not on a hover the keyboard, a hidden
// element or the application left. A handler may discard the element it was called for: the
// routers check that an element is still in place before they call it again.
// ---------------------------------------------------------------------------------------------
namespace {
void pointAt(int x, int y) {
  settleHiddenElements();
  routeMouseMove(x, y);
}
}  // namespace

void routeMouseMove(int x, int y) {
  gUIMouseX = x;
  gUIMouseY = y;
  gUIRoot->mouseX = x;
  gUIRoot->mouseY = y;
  zoUIBase* e = hitTest();
  if (e == nullptr) {
    clearHover();
  } else {
    setHover(e->id);
    e->moveMouse(gUIMouseX, gUIMouseY);
  }
}

void routeLeftDown(int x, int y) {
  pointAt(x, y);
  setFocus(gUIHoverIndex);
  zoUIBase* f = gUIElements[gUIFocusIndex];
  if (f != nullptr) f->pressLeft();
}

void routeLeftUp(int x, int y) {
  pointAt(x, y);
  zoUIBase* f = gUIElements[gUIFocusIndex];
  f->releaseLeft();
  if (isRegistered(f) && f == gUIElements[gUIHoverIndex]) f->click();
  settleHiddenElements();  // a click handler may have hidden what the mouse is on
}

void routeRightDown(int x, int y) {
  pointAt(x, y);
  setFocus(gUIHoverIndex);
  zoUIBase* f = gUIElements[gUIFocusIndex];
  if (f != nullptr) f->pressRight();
  settleHiddenElements();  // as after a click: the array editors report a right press
}

void routeRightUp(int, int) {
  settleHiddenElements();
  gUIElements[gUIFocusIndex]->releaseRight();
}

void routeChar(int code) {
  settleHiddenElements();
  gUIElements[gUIFocusIndex]->typeChar(code & 0xFF);
}

void routeKeyDown(int key, int firstPress) {
  settleHiddenElements();
  gUIElements[gUIFocusIndex]->pressKey(key, (firstPress & 0xFF) != 0);
}

void routeKeyUp(int key) {
  settleHiddenElements();
  gUIElements[gUIFocusIndex]->releaseKey(key);
}

void routeResize(int width, int height) {
  gUIWidth = width;
  gUIHeight = height;
  gUIRoot->width = width;
  gUIRoot->height = height;
  for (int i = 0; i < gUIElementCount; ++i) gUIElements[i]->resize(gUIWidth, gUIHeight);
}
