// The immediate-mode user-interface toolkit: elements with virtual operations, a registry of
// top-level elements drawn over the game's picture, and routers that hand the shell's mouse and
// keyboard signals to the element under the mouse or holding the focus.
//
// Coordinates are integer pixels with the origin at the bottom-left and y upward. An element's
// rectangle is relative to its parent's bottom-left corner; it draws in its own frame, (0, 0) to
// (width, height).
//
// Index
//   Capacities
//   zoUIBase           fields, layout rule, the virtual operations and their defaults
//   zoUIContainer      children, their hover and focus, the input hand-on, modal display
//   zoLabel, zoRect, zoButton, zoImageButton, createImageButton
//   zoCheckBox, zoEditField, zoProgressBar
//   zoArrayEditor, zoArrayEditorF
//   Registry           gUIElements, the indices, registration, hit test, hover and focus
//   UI pass and life   initUI, drawUI, shutdownUI
//   Routers            the nine handlers initUI connects to the shell's signals
#pragma once

#include "gfx/texture.h"
#include "signals/signals.h"

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------
constexpr int UI_MAX_ELEMENTS = 4096;  // top-level elements, and children per container
constexpr int UI_HIT_LIST = 512;       // candidates one hit test gathers
constexpr int UI_TEXT_CAPACITY = 128;  // bytes of an element's text, terminator included

class JsonWriter;
class zoUIContainer;

// ---------------------------------------------------------------------------------------------
// zoUIBase: every element's fields and virtual operations. Constructing an element registers it
// nowhere: its creator calls registerElement or addChild.
// ---------------------------------------------------------------------------------------------
class zoUIBase : public zoSlotOwner {
 public:
  zoUIBase();
  // Copies at most 127 characters of name; a longer name is cut there.
  explicit zoUIBase(const char* name);
  virtual ~zoUIBase();

  virtual void draw();
  virtual void gainFocus();
  virtual void loseFocus();
  virtual void click();  // emits clicked, then clickedTag with tag
  virtual void pressLeft();
  virtual void releaseLeft();
  virtual void pressRight();
  virtual void releaseRight();
  virtual void typeChar(int ch);
  virtual void pressKey(int key, bool firstPress);
  virtual void releaseKey(int key);
  virtual void moveMouse(int px, int py);  // (px, py) in the parent's frame
  // x = trunc(parentWidth * relativeX) + offsetX, and so on; nothing is clamped.
  virtual void layout(int parentWidth, int parentHeight);
  virtual void resize(int parentWidth, int parentHeight);

  // Takes the element out of the registry or its container at once, so that no input, hover,
  // focus or drawing reaches it again, and destroys it when the UI pass ends (or at shutdownUI).
  // Handlers call this, never delete: a click handler may discard its own element or that
  // element's container while the routers and the signal that called it are still on the stack.
  // The element then belongs to the toolkit. The two placeholders are refused.
  void discard();
  // This element or a container holding it waits for destruction after discard.
  bool discardPending() const;
  // Takes the hover and the focus off children that are hidden, and off every child when this
  // element or one holding it is hidden (parentShown false: a container above it is hidden).
  // Containers pass it on to their children.
  virtual void settleVisibility(bool parentShown);

  char text[UI_TEXT_CAPACITY];
  int font = 0;
  int offsetX = 0, offsetY = 0, offsetWidth = 0, offsetHeight = 0;
  int x = 0, y = 0, width = 0, height = 0;
  float relativeX = 0.0f, relativeY = 0.0f, relativeWidth = 0.0f, relativeHeight = 0.0f;
  int tag = 0;
  int frameless = 1;
  bool visible = true;
  bool focused = false;
  bool pressed = false;
  bool hovered = false;
  int id = 0;
  zoUIContainer* parent = nullptr;
  int mouseX = 0, mouseY = 0;
  int raiseStamp = 0;  // below every stamp the counter hands out until raised
  // Held in the registry's or a container's list, which the element leaves when it is destroyed.
  // A refused or removed element is not: its creator may delete it at any time, even after its
  // former container or the toolkit is gone.
  bool stored = false;
  bool discarded = false;             // waiting in the discard list
  zoUIBase* nextDiscarded = nullptr;  // the next one in that list
  zoSignal<> clicked;
  zoSignal<int> clickedTag;
  zoSignal<float> valueChanged;
  zoSignal<void*> valuesChanged;

  // The state dump: the class name, and the fields a class adds to the common ones.
  virtual const char* className() const { return "zoUIBase"; }
  virtual void writeDumpFields(JsonWriter& writer) const;
};

// ---------------------------------------------------------------------------------------------
// zoUIContainer: groups children, draws an optional panel, and repeats the registry's routing one
// level down. Child 0 is an invisible placeholder that is hovered and focused when no real child
// is. The container owns its children.
// ---------------------------------------------------------------------------------------------
class zoUIContainer : public zoUIBase {
 public:
  explicit zoUIContainer(const char* name);
  ~zoUIContainer() override;

  void draw() override;
  void loseFocus() override;
  void pressLeft() override;
  void releaseLeft() override;
  void pressRight() override;
  void releaseRight() override;
  void typeChar(int ch) override;
  void pressKey(int key, bool firstPress) override;
  void releaseKey(int key) override;
  void moveMouse(int px, int py) override;
  void resize(int parentWidth, int parentHeight) override;
  void settleVisibility(bool parentShown) override;
  const char* className() const override { return "zoUIContainer"; }
  void writeDumpFields(JsonWriter& writer) const override;

  void addChild(zoUIBase* e);
  zoUIBase* findChildAt() const;  // lowest index that strictly contains the mouse
  void setChildHover(int index);
  void clearChildHover();
  void setChildFocus(int index);
  void clearChildFocus();
  void showModal();
  void closeModal();
  void unhover();

  // Takes child out of the list (the last child moves into its index and takes that id) and
  // moves the hover and focus indices with it. Does not destroy it: it is the caller's again.
  // The placeholder stays.
  void removeChild(zoUIBase* child);
  bool holdsChild(const zoUIBase* e) const;
  // Puts a new placeholder into child 0 when the old one was destroyed under the container.
  void replacePlaceholder();

  bool destroying = false;  // set while the destructor empties the list

  zoUIBase* children[UI_MAX_ELEMENTS];
  int childCount = 0;
  int focusChild = 0;
  int hoverChild = 0;
};

// ---------------------------------------------------------------------------------------------
// Simple widgets. Clicks reach the application through clicked and clickedTag.
// ---------------------------------------------------------------------------------------------
class zoLabel : public zoUIBase {  // text only, no background
 public:
  explicit zoLabel(const char* text) : zoUIBase(text) {}
  void draw() override;
  const char* className() const override { return "zoLabel"; }
  void setNumber(int n);    // "%d"
  void setNumber(float f);  // "%.2f"
};

class zoRect : public zoUIBase {  // an invisible click area
 public:
  explicit zoRect(const char* text) : zoUIBase(text) {}
  void draw() override {}
  const char* className() const override { return "zoRect"; }
};

class zoButton : public zoUIBase {  // translucent fill, raised bevel, caption
 public:
  explicit zoButton(const char* text) : zoUIBase(text) {}
  void draw() override;
  const char* className() const override { return "zoButton"; }
};

class zoImageButton : public zoButton {  // a texture cell, another while hovered
 public:
  explicit zoImageButton(const char* text) : zoButton(text) {}
  void draw() override;
  const char* className() const override { return "zoImageButton"; }

  zoTexCell normalCell = {0, 0.0f, 0.0f, 1.0f, 1.0f};
  zoTexCell hoverCell = {0, 0.0f, 0.0f, 1.0f, 1.0f};
};

// Builds a frameless image button with the given layout rule inside parent.
zoImageButton* createImageButton(zoUIContainer* parent, int offsetX, float relativeX, int offsetY,
                                 float relativeY, int offsetWidth, float relativeWidth,
                                 int offsetHeight, float relativeHeight, const char* text);

// ---------------------------------------------------------------------------------------------
// Interactive widgets. Those that follow the mouse while a button is held (the edit field's
// selection, the slider's drag, the array editors' painting) read their parent's mouse position,
// which keeps moving while the mouse is anywhere over the parent.
// ---------------------------------------------------------------------------------------------
class zoCheckBox : public zoUIBase {  // a box of the element's height, a dot when checked
 public:
  explicit zoCheckBox(const char* text) : zoUIBase(text) {}
  void draw() override;
  void click() override;  // toggles checked, then emits clicked only
  const char* className() const override { return "zoCheckBox"; }
  void writeDumpFields(JsonWriter& writer) const override;

  int checked = 0;
};

// A one-line field editing the element's text (at most 127 characters): mouse selection, a
// caret blinking with gTimeMs, and Backspace, Delete, Home, End, Left, Right.
class zoEditField : public zoUIBase {
 public:
  explicit zoEditField(const char* text) : zoUIBase(text) {}
  void draw() override;
  void gainFocus() override;
  void pressLeft() override;
  void releaseLeft() override;
  void typeChar(int ch) override;
  void pressKey(int key, bool firstPress) override;
  const char* className() const override { return "zoEditField"; }
  void writeDumpFields(JsonWriter& writer) const override;

  // The selected characters, copied when a mouse selection ends. Room for the whole text.
  char selectionText[UI_TEXT_CAPACITY] = {};
  bool selecting = false;
  int selStart = 0;
  int selStartX = 0;  // pixels from the text origin, 4 pixels right of the left edge
  int selEnd = 0;
  int selEndX = 0;
  int caret = 0;
  int caretX = 0;

 private:
  int textLength() const;
  void clampToText();
  void clearSelection();
  void removeSelection();
  int caretUnderParentMouse(int& caretPixel) const;
};

// A horizontal slider: track, ticks, a knob dragged while pressed, the value printed on it.
class zoProgressBar : public zoUIBase {
 public:
  explicit zoProgressBar(const char* text);  // then setRange(0, 0, 0)
  void draw() override;
  const char* className() const override { return "zoProgressBar"; }
  void writeDumpFields(JsonWriter& writer) const override;

  // Stores the three, range = maximum - minimum, fraction from value, emits valueChanged(value).
  // With an empty range the knob stands at the left end (fraction 0).
  // The knob stays on the track: a value outside the range, or a range so small that the
  // division overflows, puts it at the nearer end.
  void setRange(float minimum, float maximum, float value);

  float minimum = 0.0f;
  float maximum = 0.0f;
  float range = 0.0f;
  float value = 0.0f;
  float fraction = 0.0f;  // knob position, 0 left to 1 right
  int steps = 0;          // snap positions including both ends; 1 or less: no snapping

 private:
  void followParentMouse();
};

// A row of 256 thin bars showing the application's ints; the left button paints the bar under
// the mouse to the mouse height, the right button zeroes it. With mirror set, entries 1 to 126
// are copied onto 255 down to 130 after every edit.
class zoArrayEditor : public zoUIBase {
 public:
  explicit zoArrayEditor(const char* text) : zoUIBase(text) {}
  void draw() override;
  void pressLeft() override;
  void releaseLeft() override;
  void pressRight() override;
  const char* className() const override { return "zoArrayEditor"; }
  void writeDumpFields(JsonWriter& writer) const override;

  void setValues(const int* source);  // copies 256 ints

  int* values = nullptr;  // the application's 256 ints; without them the editor edits nothing
  int mirror = 0;
  int scale = 1;  // entry = bar height in 1/256 of the widget's height, times scale
  int column = 0;
  int lastColumn = 0;
  int painting = 0;
};

// The same for length floats, drawn against maximum at the widget's full height.
class zoArrayEditorF : public zoUIBase {
 public:
  explicit zoArrayEditorF(const char* text) : zoUIBase(text) {}
  void draw() override;
  void pressLeft() override;
  void releaseLeft() override;
  void pressRight() override;
  const char* className() const override { return "zoArrayEditorF"; }
  void writeDumpFields(JsonWriter& writer) const override;

  // Copies the first 256 ints (fewer if length is smaller), each converted to float.
  void setValues(const int* source);

  float* values = nullptr;  // the application's length floats; without them, edits nothing
  int mirror = 0;
  int length = 1;
  float maximum = 1.0f;
  int column = 0;
  int lastColumn = 0;
  int painting = 0;

 private:
  bool hasEntries() const;
};

// ---------------------------------------------------------------------------------------------
// Registry of top-level elements. Index 0 is the placeholder after initUI, so the hover, focus
// and modal indices always name a real element; an element's id is its index.
// ---------------------------------------------------------------------------------------------
extern zoUIBase* gUIElements[UI_MAX_ELEMENTS];
extern int gUIElementCount;
extern zoUIBase* gUIDrawList[UI_MAX_ELEMENTS];
extern zoUIContainer* gUIRoot;
extern int gUIHoverIndex, gUIFocusIndex, gUIModalIndex;
extern int gUIMouseX, gUIMouseY;  // client pixels, y from the bottom
extern int gUIRaiseCounter;
extern int gUIWidth, gUIHeight;  // last size the resize router saw

void registerElement(zoUIBase* e);  // a full registry stores nothing and gives id 0
// Takes a top-level element out of the registry without destroying it; it is the caller's again.
// The placeholder stays.
void unregisterElement(zoUIBase* e);
void refreshDrawList();
int nextRaiseStamp();
zoUIBase* hitTest();  // a hidden modal element takes the mouse from the others and is not hit
void setHover(int index);
void clearHover();
void setFocus(int index);
void clearFocus();

// ---------------------------------------------------------------------------------------------
// UI pass and life cycle, called by the shell and the applications
// ---------------------------------------------------------------------------------------------
void initUI();  // prints "zoUI Init", creates the root and the placeholder, connects routers
// Draws every registered element in registry order over the frame, then destroys the elements
// discarded since the last pass.
void drawUI();
void shutdownUI();  // prints an empty line, destroys every element, then the root

// ---------------------------------------------------------------------------------------------
// Routers (connected by initUI, before any handler of the application). Every button and key
// router first takes the hover and the focus off hidden elements; the button routers then route
// a mouse move to the button's own position, so a press and a release act on what is under the
// mouse, whatever the keyboard or the application hovered since the last move.
// ---------------------------------------------------------------------------------------------
void routeKeyDown(int key, int firstPress);
void routeKeyUp(int key);
void routeChar(int code);
void routeLeftDown(int x, int y);
void routeLeftUp(int x, int y);
void routeRightDown(int x, int y);
void routeRightUp(int x, int y);
void routeMouseMove(int x, int y);
void routeResize(int width, int height);
