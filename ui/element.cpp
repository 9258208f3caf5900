// The element base and the container.
//
// Index
//   zoUIBase        constructors, default operations, layout, default draw
//   Removal         what stays consistent when an element goes while the UI runs
//   zoUIContainer   construction, children, hover and focus, input hand-on, draw, destruction
#include <GL/gl.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/batch.h"
#include "gfx/text.h"
#include "ui/ui.h"
#include "ui/ui_draw.h"
#include "ui/ui_internal.h"

// ---------------------------------------------------------------------------------------------
// zoUIBase
// ---------------------------------------------------------------------------------------------
zoUIBase::zoUIBase() {
  text[0] = '\0';
}

zoUIBase::zoUIBase(const char* name) {
  std::strncpy(text, name, UI_TEXT_CAPACITY - 1);
  text[UI_TEXT_CAPACITY - 1] = '\0';
}

zoUIBase::~zoUIBase() {
  detachFromOwner(this);
}

void zoUIBase::draw() {
  if (!visible) return;
  setColor(hovered ? uiColors::PLAIN_FILL_HOVER : uiColors::PLAIN_FILL);
  fillRect(width, height);
  drawText(text, font, 4, 0);
}

void zoUIBase::gainFocus() {
  focused = true;
}
void zoUIBase::loseFocus() {
  focused = false;
}
void zoUIBase::click() {
  clicked.emit();
  clickedTag.emit(tag);
}
void zoUIBase::pressLeft() {
  pressed = true;
}
void zoUIBase::releaseLeft() {
  pressed = false;
}
void zoUIBase::pressRight() {}
void zoUIBase::releaseRight() {}
void zoUIBase::typeChar(int) {}
void zoUIBase::pressKey(int, bool) {}
void zoUIBase::releaseKey(int) {}

void zoUIBase::moveMouse(int px, int py) {
  mouseX = px - x;
  mouseY = py - y;
}

namespace {
// Each product is truncated toward zero before its offset is added. It is taken in double
// precision, so a factor such as 0.9f, a little below 0.9, gives 719 of 800, not 720.
int scaled(int size, float factor) {
  return static_cast<int>(std::trunc(static_cast<double>(size) * static_cast<double>(factor)));
}
}  // namespace

void zoUIBase::layout(int parentWidth, int parentHeight) {
  x = scaled(parentWidth, relativeX) + offsetX;
  y = scaled(parentHeight, relativeY) + offsetY;
  width = scaled(parentWidth, relativeWidth) + offsetWidth;
  height = scaled(parentHeight, relativeHeight) + offsetHeight;
}

void zoUIBase::resize(int parentWidth, int parentHeight) {
  layout(parentWidth, parentHeight);
}

// ---------------------------------------------------------------------------------------------
// Removal while the UI runs. An element destroyed outside the two teardown loops (shutdownUI and
// a container's destructor, which do their own removing in their fixed order) takes itself out
// of its registry or child list first; the entry that moves into its index takes that index as
// its id, and the hover, focus and modal indices and the draw list follow. So nothing is left
// pointing at a destroyed element, and ids always match indices. An element no list holds never
// looks at its parent, which may be long gone.
// ---------------------------------------------------------------------------------------------
namespace {
// The registry's and every container's entry 0, and the root: the toolkit's own.
bool isPlaceholder(const zoUIBase* e) {
  return e == gUIRoot || (e->stored && e->id == 0 && e->parent != nullptr);
}
}  // namespace

void detachFromOwner(zoUIBase* e) {
  if (!e->stored) return;
  zoUIContainer* owner = e->parent;
  if (owner == gUIRoot) {
    if (uiShuttingDown() || !isRegistered(e)) return;
    if (e->id != 0) {
      unregisterElement(e);
      return;
    }
    assert(!"the registry's placeholder lives until shutdownUI; hide or discard others instead");
    replaceRegistryPlaceholder(e);
    return;
  }
  if (owner->destroying || !owner->holdsChild(e)) return;
  if (e->id != 0) {
    owner->removeChild(e);
    return;
  }
  assert(!"a container's placeholder lives as long as its container");
  owner->replacePlaceholder();
}

void zoUIBase::discard() {
  if (discarded) return;  // already waiting
  if (isPlaceholder(this)) {
    assert(!"discard: a placeholder stays as long as its owner");
    return;
  }
  if (stored && parent == gUIRoot) {
    unregisterElement(this);
  } else if (stored) {
    parent->removeChild(this);
  }
  queueDiscarded(this);
}

bool zoUIBase::discardPending() const {
  for (const zoUIBase* e = this; e != nullptr && e != gUIRoot;
       e = e->stored ? e->parent : nullptr) {
    if (e->discarded) return true;
  }
  return false;
}

void zoUIBase::settleVisibility(bool) {}

// ---------------------------------------------------------------------------------------------
// zoUIContainer
// ---------------------------------------------------------------------------------------------
namespace {
zoUIBase* newChildPlaceholder() {
  zoUIBase* placeholder = new zoUIBase("");
  placeholder->offsetX = placeholder->offsetY = 8;
  placeholder->offsetWidth = placeholder->offsetHeight = 8;
  return placeholder;
}
}  // namespace

zoUIContainer::zoUIContainer(const char* name) {
  std::printf("UISet: Creating\n");
  zoUIBase* placeholder = newChildPlaceholder();
  addChild(placeholder);
  placeholder->visible = false;
  focusChild = hoverChild = placeholder->id;
  raiseStamp = nextRaiseStamp();
  std::strncpy(text, name, UI_TEXT_CAPACITY - 1);
  text[UI_TEXT_CAPACITY - 1] = '\0';
  placeholder->gainFocus();
  placeholder->hovered = true;
}

zoUIContainer::~zoUIContainer() {
  destroying = true;
  // First child first, then the last, the second-to-last and so on: each removal moves the
  // last child into index 0.
  while (childCount != 0) {
    delete children[0];
    if (childCount == 1) {
      childCount = 0;
    } else {
      children[0] = children[childCount - 1];
      --childCount;
    }
  }
  // The root stands for the client area and is never modal; its own placeholder is its only
  // child, since top-level elements belong to the registry.
  if (this != gUIRoot) closeModal();
}

void zoUIContainer::addChild(zoUIBase* e) {
  e->parent = this;
  if (childCount < UI_MAX_ELEMENTS) {
    children[childCount] = e;
    e->id = childCount;
    e->stored = true;
    ++childCount;
  } else {
    e->id = 0;
  }
}

bool zoUIContainer::holdsChild(const zoUIBase* e) const {
  return e->id >= 0 && e->id < childCount && children[e->id] == e;
}

void zoUIContainer::removeChild(zoUIBase* child) {
  if (!holdsChild(child) || child->id == 0) return;
  const int index = child->id, last = childCount - 1;
  if (hoverChild == index) clearChildHover();
  if (focusChild == index) {
    focusChild = 0;
    children[0]->gainFocus();
  }
  if (index != last) {
    children[index] = children[last];
    children[index]->id = index;
    if (hoverChild == last) hoverChild = index;
    if (focusChild == last) focusChild = index;
  }
  --childCount;
  child->stored = false;
}

// As the registry's: the indices that name child 0 mean "none".
void zoUIContainer::replacePlaceholder() {
  zoUIBase* placeholder = newChildPlaceholder();
  placeholder->parent = this;
  placeholder->visible = false;
  placeholder->stored = true;
  placeholder->resize(width, height);
  children[0] = placeholder;
}

void zoUIContainer::settleVisibility(bool parentShown) {
  const bool shown = parentShown && visible;
  if (hoverChild != 0 && (!shown || !children[hoverChild]->visible)) clearChildHover();
  if (focusChild != 0 && (!shown || !children[focusChild]->visible)) clearChildFocus();
  for (int i = 1; i < childCount; ++i) children[i]->settleVisibility(shown);
}

zoUIBase* zoUIContainer::findChildAt() const {
  for (int i = 0; i < childCount; ++i) {
    zoUIBase* c = children[i];
    if (c->visible && c->x < mouseX && mouseX < c->x + c->width && c->y < mouseY &&
        mouseY < c->y + c->height) {
      return c;
    }
  }
  return nullptr;
}

void zoUIContainer::setChildHover(int index) {
  if (index == hoverChild) return;
  children[hoverChild]->hovered = false;
  hoverChild = index;
  children[index]->hovered = true;
}

void zoUIContainer::clearChildHover() {
  children[hoverChild]->hovered = false;
  hoverChild = 0;
}

void zoUIContainer::setChildFocus(int index) {
  if (index == focusChild) return;
  children[focusChild]->loseFocus();
  children[index]->gainFocus();
  focusChild = index;
}

void zoUIContainer::clearChildFocus() {
  children[focusChild]->loseFocus();
  focusChild = 0;
}

void zoUIContainer::showModal() {
  gUIModalIndex = id;
  setHover(id);
  setFocus(id);
  visible = true;
}

void zoUIContainer::closeModal() {
  gUIModalIndex = 0;
  visible = false;
}

void zoUIContainer::unhover() {
  hovered = false;
  clearChildHover();
}

// Input hand-on. The same order as the registry's routers, with three differences: children are
// ranked by index, not by raise stamp; there is no modal child; focusing a child raises nothing.
void zoUIContainer::moveMouse(int px, int py) {
  mouseX = px - x;
  mouseY = py - y;
  zoUIBase* c = findChildAt();
  if (c == nullptr) {
    clearChildHover();
  } else {
    setChildHover(c->id);
    c->moveMouse(mouseX, mouseY);
  }
}

void zoUIContainer::pressLeft() {
  setChildFocus(hoverChild);
  children[focusChild]->pressLeft();
}

// The release clicks the child that took the press only with the mouse over it and over this
// container: the child keeps its hover when the mouse leaves for empty space, and a handler
// called by the release may have discarded the child or this container.
void zoUIContainer::releaseLeft() {
  zoUIBase* c = children[focusChild];
  c->releaseLeft();
  if (hovered && holdsChild(c) && c == children[hoverChild] && !discardPending()) c->click();
}

void zoUIContainer::pressRight() {
  setChildFocus(hoverChild);
  children[focusChild]->pressRight();
}

void zoUIContainer::releaseRight() {
  children[focusChild]->releaseRight();
}

void zoUIContainer::typeChar(int ch) {
  children[focusChild]->typeChar(ch & 0xFF);
}

void zoUIContainer::pressKey(int key, bool firstPress) {
  children[focusChild]->pressKey(key & 0xFF, (static_cast<int>(firstPress) & 0xFF) != 0);
}

void zoUIContainer::releaseKey(int key) {
  children[focusChild]->releaseKey(key);
}

void zoUIContainer::loseFocus() {
  focused = false;
  clearChildHover();
  clearChildFocus();
}

void zoUIContainer::resize(int parentWidth, int parentHeight) {
  layout(parentWidth, parentHeight);
  for (int i = 0; i < childCount; ++i) children[i]->resize(width, height);
}

void zoUIContainer::draw() {
  if (!visible) return;
  // The panel is drawn whatever the depth buffer holds; depth writes stay off from the UI pass.
  flushBatch();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  if (frameless == 0) {
    setColor(uiColors::PANEL_FILL);
    fillRect(width, height);
    const zoColor* border = &uiColors::PANEL_BORDER;
    if (hovered) border = &uiColors::PANEL_BORDER_HOVER;
    if (focused) border = &uiColors::PANEL_BORDER_FOCUS;
    setColor(*border);
    outlineRect(width, height, 2.0f);
  }
  flushBatch();
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  for (int i = 0; i < childCount; ++i) {
    zoUIBase* c = children[i];
    batchPushTransform();
    batchTranslate(static_cast<float>(c->x), static_cast<float>(c->y));
    c->draw();
    batchPopTransform();
  }
}
