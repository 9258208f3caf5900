// The toolkit under a stream of input: each run starts the toolkit, builds a small tree of real
// widgets (panels, nested panels, buttons, labels, click areas, image buttons, a modal panel,
// check boxes, edit fields, a slider, both array editors),
// then plays the input bytes as the shell's signals and the changes an application makes between
// them (showing and closing panels, hiding elements and the hovered or focused panel, adding and
// discarding elements, moving focus, a hover set as the arrow keys set it), and shuts the
// toolkit down. Click handlers discard their own button or its panel. Nothing is drawn, so no
// window is needed; a step stands for the end of a UI pass. After every step the registry's and
// every container's indices must name live entries whose ids match; after every button or key,
// no hidden element keeps the hover or the focus; and a button is clicked only while it and its
// panels are visible and the mouse is over it.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/ui/ui_routers.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"

namespace {

// The input bytes, read front to back; past the end every read gives 0.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int int16() {
    int low = byte();
    return static_cast<int16_t>(low | byte() << 8);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr int MAX_ADDED = 64;  // elements one run may add, well inside every capacity

zoUIContainer* gModal = nullptr;
int gInts[256];  // what the array editors edit
float gFloats[256];

// An element that waits for destruction is out of the tree: the handlers and steps that hold on
// to the modal panel let go of it then.
void discardElement(zoUIBase* e) {
  if (e == gModal) gModal = nullptr;
  e->discard();
}

// Whether e and every container holding it are visible, and the mouse is strictly inside e.
bool shownUnderMouse(const zoUIBase* e) {
  int x = 0, y = 0;
  for (const zoUIBase* at = e; at != nullptr && at != gUIRoot; at = at->parent) {
    if (!at->visible) return false;
    x += at->x, y += at->y;
  }
  return x < gUIMouseX && gUIMouseX < x + e->width && y < gUIMouseY && gUIMouseY < y + e->height;
}

// A button that checks it is clicked only where the player sees it and points at it; a closer
// also discards itself or its panel from its own click handler, as a "close" button does.
class ProbeButton : public zoButton {
 public:
  enum Closes { NOTHING, ITSELF, ITS_PANEL };
  ProbeButton(const char* text, Closes closes) : zoButton(text), closes(closes) {
    if (closes != NOTHING) clicked.connect(this, &ProbeButton::close);
  }
  void click() override {
    FUZZ_CHECK(shownUnderMouse(this));
    zoButton::click();
  }
  void close() {
    if (closes == ITS_PANEL && parent != nullptr && parent != gUIRoot) {
      discardElement(parent);
    } else {
      discardElement(this);
    }
  }
  Closes closes;
};

// Click handlers as an application's: they show and close panels and hide elements.
void onClickedTag(int tag) {
  switch (tag % 4) {
    case 1:
      if (gModal != nullptr) gModal->showModal();
      break;
    case 2:
      if (gModal != nullptr) gModal->closeModal();
      break;
    case 3:
      if (gUIElementCount > 1) gUIElements[tag % gUIElementCount]->visible ^= true;
      break;
    default:
      break;
  }
}

template <class E>
E* place(E* e, ByteReader& in, int tag) {
  e->offsetX = in.int16() % 700, e->offsetY = in.int16() % 500;
  e->offsetWidth = in.int16() % 400, e->offsetHeight = in.int16() % 300;
  e->relativeX = (in.byte() % 5) * 0.2f, e->relativeY = (in.byte() % 5) * 0.2f;
  e->relativeWidth = (in.byte() % 3) * 0.25f, e->relativeHeight = (in.byte() % 3) * 0.25f;
  e->tag = tag;
  e->clickedTag.connect(onClickedTag);
  return e;
}

template <class E>
E* child(zoUIContainer* parent, E* e, ByteReader& in, int tag) {
  parent->addChild(place(e, in, tag));
  return e;
}

template <class E>
E* topLevel(E* e, ByteReader& in, int tag) {
  registerElement(place(e, in, tag));
  return e;
}

// The tree the run starts from; its layout rules come from the first bytes.
void buildTree(ByteReader& in) {
  zoUIContainer* panel = topLevel(new zoUIContainer("panel"), in, 0);
  panel->frameless = 0;
  for (int i = 0; i < 3; ++i)
    child(panel, new ProbeButton("button", ProbeButton::NOTHING), in, 1 + i);
  child(panel, new zoLabel("label"), in, 4);
  zoUIContainer* nested = child(panel, new zoUIContainer("nested"), in, 5);
  child(nested, new ProbeButton("inner", ProbeButton::ITS_PANEL), in, 6);
  child(nested, new zoRect("area"), in, 7);
  createImageButton(nested, 4, 0.0f, 4, 0.5f, 40, 0.0f, 20, 0.0f, "image");
  topLevel(new ProbeButton("alone", ProbeButton::NOTHING), in, 9);
  topLevel(new zoRect("strip"), in, 10);
  gModal = topLevel(new zoUIContainer("modal"), in, 11);
  child(gModal, new ProbeButton("close", ProbeButton::NOTHING), in, 2);
  child(gModal, new ProbeButton("hide", ProbeButton::NOTHING), in, 3);
  child(gModal, new ProbeButton("discard panel", ProbeButton::ITS_PANEL), in, 19);
  gModal->visible = false;

  zoUIContainer* controls = topLevel(new zoUIContainer("controls"), in, 12);
  child(controls, new zoCheckBox("check"), in, 13);
  child(controls, new zoEditField("some text to edit"), in, 14);
  zoProgressBar* slider = child(controls, new zoProgressBar("slider"), in, 15);
  slider->setRange(-5.0f, 5.0f, static_cast<float>(static_cast<int8_t>(in.byte())) / 16.0f);
  slider->steps = in.byte() % 12;
  zoArrayEditor* ints = child(controls, new zoArrayEditor("ints"), in, 16);
  ints->values = gInts;
  ints->mirror = in.byte() & 1;
  ints->scale = 1 + in.byte() % 4;
  zoArrayEditorF* floats = child(controls, new zoArrayEditorF("floats"), in, 17);
  floats->values = gFloats;
  floats->mirror = in.byte() & 1;
  floats->length = in.byte() - 2;  // -2 to 253: none, or a few, up to the whole array
  floats->maximum = 1.0f + in.byte();
  topLevel(new zoEditField("top-level field"), in, 18);
}

zoUIBase* newElement(uint8_t kind) {
  switch (kind % 6) {
    case 4:
      return new ProbeButton("new closer", ProbeButton::ITSELF);
    case 5:
      return new ProbeButton("new panel closer", ProbeButton::ITS_PANEL);
    case 0:
      return new zoButton("new");
    case 1:
      return new zoUIContainer("new panel");
    case 2:
      return new zoCheckBox("new check");
    default:
      return new zoEditField("new field");
  }
}

// Every live element in registry order, each container followed by its children.
void collect(zoUIBase* e, std::vector<zoUIBase*>& out) {
  out.push_back(e);
  if (auto* c = dynamic_cast<zoUIContainer*>(e)) {
    for (int i = 0; i < c->childCount; ++i) collect(c->children[i], out);
  }
}

// One list for the whole process, so that a step allocates nothing of its own.
const std::vector<zoUIBase*>& liveElements() {
  static std::vector<zoUIBase*> all;
  all.clear();
  for (int i = 0; i < gUIElementCount; ++i) collect(gUIElements[i], all);
  return all;
}

void checkContainer(const zoUIContainer* c) {
  FUZZ_CHECK(c->childCount >= 1 && c->childCount <= UI_MAX_ELEMENTS);
  FUZZ_CHECK(c->hoverChild >= 0 && c->hoverChild < c->childCount);
  FUZZ_CHECK(c->focusChild >= 0 && c->focusChild < c->childCount);
  for (int i = 0; i < c->childCount; ++i) {
    FUZZ_CHECK(c->children[i]->id == i && c->children[i]->parent == c);
    if (auto* inner = dynamic_cast<const zoUIContainer*>(c->children[i])) checkContainer(inner);
  }
}

// After any button or key router: a hidden element and the children of a hidden container hold
// neither hover nor focus.
void checkSettled(const zoUIContainer* c, bool shown) {
  shown = shown && c->visible;
  FUZZ_CHECK(c->hoverChild == 0 || (shown && c->children[c->hoverChild]->visible));
  FUZZ_CHECK(c->focusChild == 0 || (shown && c->children[c->focusChild]->visible));
  for (int i = 1; i < c->childCount; ++i) {
    if (auto* inner = dynamic_cast<const zoUIContainer*>(c->children[i]))
      checkSettled(inner, shown);
  }
}

void checkHiddenSettled() {
  FUZZ_CHECK(gUIHoverIndex == 0 || gUIElements[gUIHoverIndex]->visible);
  FUZZ_CHECK(gUIFocusIndex == 0 || gUIElements[gUIFocusIndex]->visible);
  for (int i = 1; i < gUIElementCount; ++i) {
    if (auto* c = dynamic_cast<const zoUIContainer*>(gUIElements[i])) checkSettled(c, true);
  }
}

void checkInvariants() {
  FUZZ_CHECK(gUIElementCount >= 1 && gUIElementCount <= UI_MAX_ELEMENTS);
  FUZZ_CHECK(gUIHoverIndex >= 0 && gUIHoverIndex < gUIElementCount);
  FUZZ_CHECK(gUIFocusIndex >= 0 && gUIFocusIndex < gUIElementCount);
  FUZZ_CHECK(gUIModalIndex >= 0 && gUIModalIndex < gUIElementCount);
  for (int i = 0; i < gUIElementCount; ++i) {
    FUZZ_CHECK(gUIElements[i]->id == i && gUIElements[i]->parent == gUIRoot);
    FUZZ_CHECK(gUIDrawList[i] == gUIElements[i]);
    if (auto* c = dynamic_cast<const zoUIContainer*>(gUIElements[i])) checkContainer(c);
  }
}

// The position of a button event: where the mouse last moved, or, as when the platform reports a
// press with no move before it, a new one.
void buttonAt(ByteReader& in, int& x, int& y) {
  x = gUIMouseX, y = gUIMouseY;
  if (in.byte() & 1) x = in.int16(), y = in.int16();
}

// One step of input or of application work, chosen by the next byte. Returns whether it was a
// button or a key.
bool step(ByteReader& in, int& added) {
  uint8_t op = in.byte();
  int x = 0, y = 0;
  switch (op % 20) {
    case 0:
    case 1:
    case 2: {
      int x = in.int16(), y = in.int16();
      gMouseMoveSignal.emit(x, y);
      break;
    }
    case 3:
      buttonAt(in, x, y);
      gLeftDownSignal.emit(x, y);
      return true;
    case 4:
      buttonAt(in, x, y);
      gLeftUpSignal.emit(x, y);
      return true;
    case 5:
      buttonAt(in, x, y);
      gRightDownSignal.emit(x, y);
      return true;
    case 6:
      buttonAt(in, x, y);
      gRightUpSignal.emit(x, y);
      return true;
    case 7: {
      int key = in.int16() & 0xFFFF;
      gKeyDownSignal.emit(key, in.byte() & 1);
      return true;
    }
    case 8:
      gKeyUpSignal.emit(in.int16() & 0xFFFF);
      return true;
    case 9:
      gCharSignal.emit(in.byte());
      return true;
    case 10: {
      int width = in.int16() & 0x1FFF, height = in.int16() & 0x1FFF;
      gResizeSignal.emit(width, height);
      break;
    }
    case 11: {  // show or close a panel as a modal
      const std::vector<zoUIBase*>& all = liveElements();
      auto* c = dynamic_cast<zoUIContainer*>(all[in.byte() % all.size()]);
      if (c != nullptr && c->parent == gUIRoot) (in.byte() & 1) ? c->showModal() : c->closeModal();
      break;
    }
    case 12: {
      const std::vector<zoUIBase*>& all = liveElements();
      all[in.byte() % all.size()]->visible ^= true;
      break;
    }
    case 13: {  // a new element, at the top level or in a container
      if (added >= MAX_ADDED) break;
      ++added;
      const std::vector<zoUIBase*>& all = liveElements();
      auto* c = dynamic_cast<zoUIContainer*>(all[in.byte() % all.size()]);
      zoUIBase* e = newElement(in.byte());
      if (c != nullptr && c != gUIRoot) {
        child(c, e, in, in.byte());
      } else {
        topLevel(e, in, in.byte());
      }
      e->resize(gUIWidth, gUIHeight);
      break;
    }
    case 14: {  // a child discarded (the placeholders stay)
      const std::vector<zoUIBase*>& all = liveElements();
      zoUIBase* e = all[in.byte() % all.size()];
      if (e->id != 0) discardElement(e);
      break;
    }
    case 15: {  // focus or hover moved by the application
      int index = in.byte() % gUIElementCount;
      (in.byte() & 1) ? setFocus(index) : setHover(index);
      break;
    }
    case 16: {  // the hovered or the focused panel hidden under a still mouse
      const int index = (in.byte() & 1) ? gUIFocusIndex : gUIHoverIndex;
      if (index != 0) gUIElements[index]->visible = false;
      break;
    }
    case 17: {  // a hover set as the arrow keys set it: on a panel and one of its children
      const std::vector<zoUIBase*>& all = liveElements();
      auto* c = dynamic_cast<zoUIContainer*>(all[in.byte() % all.size()]);
      if (c == nullptr || c->parent != gUIRoot) break;
      setHover(c->id);
      c->setChildHover(in.byte() % c->childCount);
      break;
    }
    case 18:  // the end of a UI pass
      destroyDiscarded();
      break;
    case 19: {  // an element taken out and deleted by its creator, later or at once
      const std::vector<zoUIBase*>& all = liveElements();
      zoUIBase* e = all[in.byte() % all.size()];
      if (e->id == 0 || e == gModal) break;
      if (e->parent == gUIRoot) {
        unregisterElement(e);
      } else {
        e->parent->removeChild(e);
      }
      delete e;
      break;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The toolkit prints its start and shut-down lines on every run.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  std::fill(std::begin(gInts), std::end(gInts), 0);
  std::fill(std::begin(gFloats), std::end(gFloats), 0.0f);
  initUI();
  buildTree(in);
  gResizeSignal.emit(640, 480);
  checkInvariants();
  int added = 0;
  for (int steps = 0; !in.done() && steps < 4096; ++steps) {
    if (step(in, added)) checkHiddenSettled();
    checkInvariants();
  }
  shutdownUI();
  gModal = nullptr;
  disconnectUIRouters();
  gUIHoverIndex = gUIFocusIndex = gUIModalIndex = 0;
  gUIMouseX = gUIMouseY = 0;
  gUIWidth = gUIHeight = 128;
  return 0;
}
