// The toolkit under a stream of input: each run starts the toolkit, builds a small tree of real
// widgets (panels, nested panels, buttons, labels, click areas, image buttons, a modal panel,
// check boxes, edit fields, a slider, both array editors),
// then plays the input bytes as the shell's signals and the changes an application makes between
// them (showing and closing panels, hiding, adding and discarding elements, moving focus), and
// shuts the toolkit down. Nothing is drawn, so no window is needed. After every step the
// registry's and every container's indices must name live entries whose ids match.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/ui/ui_routers.h"
#include "ui/ui.h"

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

// Click handlers as an application's: they show and close panels and hide elements, never
// destroy the element being clicked.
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
  for (int i = 0; i < 3; ++i) child(panel, new zoButton("button"), in, 1 + i);
  child(panel, new zoLabel("label"), in, 4);
  zoUIContainer* nested = child(panel, new zoUIContainer("nested"), in, 5);
  child(nested, new zoButton("inner"), in, 6);
  child(nested, new zoRect("area"), in, 7);
  createImageButton(nested, 4, 0.0f, 4, 0.5f, 40, 0.0f, 20, 0.0f, "image");
  topLevel(new zoButton("alone"), in, 9);
  topLevel(new zoRect("strip"), in, 10);
  gModal = topLevel(new zoUIContainer("modal"), in, 11);
  child(gModal, new zoButton("close"), in, 2);
  child(gModal, new zoButton("hide"), in, 3);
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
  floats->length = 1 + in.byte();  // 1 to 256
  floats->maximum = 1.0f + in.byte();
  topLevel(new zoEditField("top-level field"), in, 18);
}

zoUIBase* newElement(uint8_t kind) {
  switch (kind % 4) {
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

// One step of input or of application work, chosen by the next byte.
void step(ByteReader& in, int& added) {
  uint8_t op = in.byte();
  switch (op % 16) {
    case 0:
    case 1:
    case 2: {
      int x = in.int16(), y = in.int16();
      gMouseMoveSignal.emit(x, y);
      break;
    }
    case 3:
      gLeftDownSignal.emit(gUIMouseX, gUIMouseY);
      break;
    case 4:
      gLeftUpSignal.emit(gUIMouseX, gUIMouseY);
      break;
    case 5:
      gRightDownSignal.emit(gUIMouseX, gUIMouseY);
      break;
    case 6:
      gRightUpSignal.emit(gUIMouseX, gUIMouseY);
      break;
    case 7: {
      int key = in.int16() & 0xFFFF;
      gKeyDownSignal.emit(key, in.byte() & 1);
      break;
    }
    case 8:
      gKeyUpSignal.emit(in.int16() & 0xFFFF);
      break;
    case 9:
      gCharSignal.emit(in.byte());
      break;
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
      if (e->parent != gUIRoot && e->id != 0) e->discard();
      break;
    }
    case 15: {  // focus or hover moved by the application
      int index = in.byte() % gUIElementCount;
      (in.byte() & 1) ? setFocus(index) : setHover(index);
      break;
    }
  }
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
    step(in, added);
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
