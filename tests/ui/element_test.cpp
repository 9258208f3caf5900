// The element base and the container: layout, defaults, the container's hand-on of input to its
// children, destruction order, and removal while the toolkit runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_routers.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"

namespace {

// Checks single elements first, called directly, and then containers under the UITest fixture,
// where input comes in through the routers. The usual path is to build elements with placed, hand
// them to a container or the registry, call routeResize so that their rectangles exist, and only
// then move and press the mouse. Recording elements write letters to a shared log that takeCalls
// returns and empties, so a test calls it once to drop the setup's calls and again to read what
// one step caused. Index 0 of a container and of the registry is a placeholder, so a hover, focus
// or modal index of 0 stands for no real element. The later tests remove elements in the middle of
// this and check that ids, indices and ownership still hold.
TEST(Layout, TruncatesEachProductTowardZeroAndClampsNothing) {
  // Inputs are the parent's size, the pixel offsets and the relative factors; the last four are
  // the expected rectangle. Each expected value is the parent's size times the factor, truncated,
  // plus the offset: 100 x 0.333 gives 33, and the offset 5 makes x 38.
  struct Case {
    int parentW, parentH;
    int ox, oy, ow, oh;
    float rx, ry, rw, rh;
    int x, y, w, h;
  } cases[] = {
      // Centred 256 x 64 in 800 x 600.
      {800, 600, -128, -64, 256, 64, 0.5f, 0.5f, 0, 0, 272, 236, 256, 64},
      // 0.333 x 100 truncates to 33, not rounds.
      {100, 100, 5, 0, 0, 0, 0.333f, 0, 0.333f, 0, 38, 0, 33, 0},
      // A negative product truncates toward zero: -0.5 x 3 gives -1.
      {3, 3, 0, 0, 0, 0, -0.5f, -0.5f, 0, 0, -1, -1, 0, 0},
      // A column 10 pixels from the right edge.
      {640, 480, -210, 10, 200, -20, 1.0f, 0, 0, 1.0f, 430, 10, 200, 460},
      // 0.9 in single precision is a little below: 719.99998 truncates to 719.
      {800, 600, 0, 0, 0, 0, 0.05f, 0.05f, 0.9f, 0.9f, 40, 30, 719, 539},
      // Negative sizes stay negative.
      {100, 100, 0, 0, -30, -5, 0, 0, 0.1f, 0, 0, 0, -20, -5},
  };
  for (const Case& c : cases) {
    zoUIBase e;
    e.offsetX = c.ox, e.offsetY = c.oy, e.offsetWidth = c.ow, e.offsetHeight = c.oh;
    e.relativeX = c.rx, e.relativeY = c.ry, e.relativeWidth = c.rw, e.relativeHeight = c.rh;
    e.resize(c.parentW, c.parentH);
    EXPECT_EQ(e.x, c.x) << c.parentW << "x" << c.parentH << " rx " << c.rx;
    EXPECT_EQ(e.y, c.y) << c.parentW << "x" << c.parentH << " ry " << c.ry;
    EXPECT_EQ(e.width, c.w) << c.parentW << "x" << c.parentH << " rw " << c.rw;
    EXPECT_EQ(e.height, c.h) << c.parentW << "x" << c.parentH << " rh " << c.rh;
  }
}

TEST(Element, StartsFramelessVisibleUntaggedInFontZeroWithEmptySignals) {
  zoUIBase e("caption");
  EXPECT_STREQ(e.text, "caption");
  EXPECT_EQ(e.frameless, 1);
  EXPECT_TRUE(e.visible);
  EXPECT_FALSE(e.focused || e.pressed || e.hovered);
  EXPECT_EQ(e.tag, 0);
  EXPECT_EQ(e.font, 0);
  EXPECT_EQ(e.raiseStamp, 0);
  EXPECT_EQ(e.clicked.functionCount + e.clickedTag.functionCount + e.valueChanged.functionCount +
                e.valuesChanged.functionCount,
            0);
}

TEST(Element, ANameLongerThan127CharactersIsCutThere) {
  const std::string name(300, 'n');
  zoUIBase e(name.c_str());
  // The length also shows that the cut text is still terminated; without a terminator strlen would
  // run on past the stored characters.
  EXPECT_EQ(std::strlen(e.text), 127u);
  EXPECT_EQ(std::string(e.text), name.substr(0, 127));
}

TEST(Element, MoveMouseKeepsThePositionRelativeToTheElement) {
  zoUIBase e;
  e.x = 30, e.y = 30, e.width = 5, e.height = 5;
  // The arguments are in the same coordinates as x and y, so 50 - 30 gives 20 and 40 - 30 gives
  // 10. Both lie outside the 5 x 5 element: the position is stored without clamping to its size.
  e.moveMouse(50, 40);
  EXPECT_EQ(e.mouseX, 20);
  EXPECT_EQ(e.mouseY, 10);
}

// The handlers are plain functions without state of their own, so they log here. A test must clear
// it before the click it wants to read.
std::string gClickOrder;
void onClicked() {
  gClickOrder += "clicked ";
}
void onClickedTag(int tag) {
  gClickOrder += "tag" + std::to_string(tag) + " ";
}

TEST(Element, ClickEmitsClickedThenClickedTagWithTheTag) {
  zoUIBase e;
  e.tag = 2;
  e.clickedTag.connect(onClickedTag);  // connected first, still called second
  e.clicked.connect(onClicked);
  e.clicked.connect(onClicked);
  gClickOrder.clear();
  e.click();
  // The order is fixed by the two signals, not by the time of connecting. Connecting the same
  // function twice calls it twice; duplicates are not merged.
  EXPECT_EQ(gClickOrder, "clicked clicked tag2 ");
}

// ---------------------------------------------------------------------------------------------
// Container
// ---------------------------------------------------------------------------------------------
using Container = UITest;

TEST_F(Container, StartsWithItsInvisibleFocusedHoveredPlaceholderAndPrintsItsLine) {
  // The capture has to begin before the constructor runs, because the line is printed during
  // construction.
  testing::internal::CaptureStdout();
  zoUIContainer c("panel");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "UISet: Creating\n");
  EXPECT_STREQ(c.text, "panel");
  // The placeholder counts as a child, so an empty container has a count of 1 and the first real
  // child gets index 1.
  EXPECT_EQ(c.childCount, 1);
  EXPECT_EQ(c.focusChild, 0);
  EXPECT_EQ(c.hoverChild, 0);
  EXPECT_EQ(c.frameless, 1);
  const zoUIBase* p = c.children[0];
  EXPECT_FALSE(p->visible);
  EXPECT_TRUE(p->focused && p->hovered);
  EXPECT_EQ(p->parent, &c);
  EXPECT_EQ(c.raiseStamp, gUIRaiseCounter);  // a fresh stamp
}

TEST_F(Container, ResizeLaysOutDepthFirstAgainstItsOwnNewSize) {
  zoUIContainer c("");
  c.offsetX = c.offsetY = 10, c.offsetWidth = c.offsetHeight = -20;
  c.relativeWidth = c.relativeHeight = 1.0f;
  zoUIBase* child = new zoUIBase("");
  child->relativeX = 0.5f, child->relativeWidth = 0.5f, child->offsetHeight = 7;
  c.addChild(child);
  c.resize(800, 600);
  EXPECT_EQ(c.x, 10);
  EXPECT_EQ(c.y, 10);
  EXPECT_EQ(c.width, 780);
  EXPECT_EQ(c.height, 580);
  // Half of the container's new width, 780 x 0.5. Laid out against the outer 800, or with the
  // container's own x of 10 added, it would be 400; a child's position is relative to its
  // container.
  EXPECT_EQ(child->x, 390);
  EXPECT_EQ(child->width, 390);
  EXPECT_EQ(child->height, 7);
  EXPECT_EQ(c.children[0]->x, 8);  // the placeholder's fixed 8, 8, 8, 8
}

TEST_F(Container, TheLowestIndexWinsAndAnEdgeDoesNotHit) {
  zoUIContainer c("");
  // a covers 10 to 50 and b 30 to 70 on both axes. Both borders are excluded, so 11 to 49 hits a
  // while 10 and 50 miss. At (35, 35) both match and a wins with the lower index. The container
  // destroys its children, hence the new without a delete.
  zoUIBase* a = placed(new zoUIBase("a"), 10, 10, 40, 40);
  zoUIBase* b = placed(new zoUIBase("b"), 30, 30, 40, 40);  // overlaps a, drawn above it
  c.addChild(a);
  c.addChild(b);
  c.resize(200, 200);
  struct Case {
    int mx, my;
    const zoUIBase* expected;
  } cases[] = {{35, 35, a},       {60, 60, b},       {10, 20, nullptr}, {11, 20, a},
               {50, 20, nullptr}, {20, 50, nullptr}, {49, 49, a}};
  for (const Case& k : cases) {
    c.mouseX = k.mx, c.mouseY = k.my;
    EXPECT_EQ(c.findChildAt(), k.expected) << k.mx << "," << k.my;
  }
  // The point (60, 60) hit b in the table above; only its visibility has changed, so the null
  // result comes from that alone.
  b->visible = false;
  c.mouseX = 60, c.mouseY = 60;
  EXPECT_EQ(c.findChildAt(), nullptr);
}

TEST_F(Container, LosingFocusTakesHoverAndFocusFromItsChildren) {
  RecordingContainer* k = placed(new RecordingContainer('K'), 0, 0, 200, 200);
  RecordingElement* b = placed(new RecordingElement('b'), 10, 10, 50, 20);
  k->addChild(b);
  registerElement(k);
  routeResize(640, 480);
  moveTo(20, 20);
  routeLeftDown(gUIMouseX, gUIMouseY);
  ASSERT_TRUE(b->focused && b->hovered);
  // Drops the calls of the move and the press, so that the next read holds nothing but what
  // loseFocus causes.
  takeCalls();
  k->loseFocus();
  // The container is told first and then hands the loss on to its focused child.
  EXPECT_EQ(takeCalls(), "KL bL");
  EXPECT_FALSE(b->focused || b->hovered);
  EXPECT_EQ(k->focusChild, 0);
  EXPECT_EQ(k->hoverChild, 0);
}

// Children go first child first, then from the last: P, C, B, A; the registry entry after them.
TEST_F(Container, DestructionDestroysPlaceholderThenTheLastChildBackToTheFirst) {
  RecordingContainer* k = new RecordingContainer('K');
  registerElement(k);
  // The placeholder is a plain element: its going shows in the probe signal losing its entry.
  zoSignal<> probe;
  // Connecting a member of the placeholder ties one entry of the signal to its lifetime;
  // memberCount falls to 0 when the placeholder is destroyed.
  probe.connect(k->children[0], &zoUIBase::click);
  // Each child looks at the probe as it dies, and the first to find the entry gone writes P~. This
  // body runs before the base destructor writes the child's own mark, so P~ lands ahead of C~ only
  // if the placeholder went before the last child. The search in gUICalls keeps the mark to a
  // single entry.
  struct ProbingElement : RecordingElement {
    ProbingElement(char c, zoSignal<>* probe) : RecordingElement(c), probe(probe) {}
    ~ProbingElement() override {
      if (probe->memberCount == 0 && gUICalls.find('P') == std::string::npos) recordCall('P', '~');
    }
    zoSignal<>* probe;
  };
  for (char c : {'A', 'B', 'C'}) k->addChild(new ProbingElement(c, &probe));
  const int countBefore = gUIElementCount;
  takeCalls();
  delete k;
  EXPECT_EQ(takeCalls(), "K~ P~ C~ B~ A~");
  // Only the panel had a registry entry. Its children are held by the panel and do not count here.
  EXPECT_EQ(gUIElementCount, countBefore - 1);
}

TEST_F(Container, AFullContainerStoresNothingAndGivesIdZero) {
  zoUIContainer c("");
  // Starts at childCount rather than 0 because the placeholder already takes one of the
  // UI_MAX_ELEMENTS places.
  for (int i = c.childCount; i < UI_MAX_ELEMENTS; ++i) c.addChild(new zoUIBase(""));
  zoUIBase extra("");
  c.addChild(&extra);
  EXPECT_EQ(c.childCount, UI_MAX_ELEMENTS);
  EXPECT_EQ(extra.id, 0);
  // The parent is set even though the element was refused, and id 0 is also the placeholder's id,
  // so neither field tells whether an element is held.
  EXPECT_EQ(extra.parent, &c);
  extra.parent = nullptr;  // a stack element the container never held
}

// ---------------------------------------------------------------------------------------------
// Removal while the toolkit runs: ids stay equal to indices, and hover, focus and the draw list
// follow the entries that move.
// ---------------------------------------------------------------------------------------------
void expectConsistent(const zoUIContainer& c) {
  // A removal moves the last entry into the gap. If the moved entry kept its old id, this
  // comparison would fail at the index it now has.
  for (int i = 0; i < c.childCount; ++i) EXPECT_EQ(c.children[i]->id, i);
  // The index must stay below the count because it is used to look up children; after a removal an
  // old index could point past the end.
  EXPECT_LT(c.hoverChild, c.childCount);
  EXPECT_LT(c.focusChild, c.childCount);
}

// The registry's version of the check. It also wants the draw list to hold the same pointer at the
// same index, so a removal has to update both arrays, and it covers the modal index as well.
void expectRegistryConsistent() {
  for (int i = 0; i < gUIElementCount; ++i) {
    EXPECT_EQ(gUIElements[i]->id, i);
    EXPECT_EQ(gUIDrawList[i], gUIElements[i]);
  }
  EXPECT_LT(gUIHoverIndex, gUIElementCount);
  EXPECT_LT(gUIFocusIndex, gUIElementCount);
  EXPECT_LT(gUIModalIndex, gUIElementCount);
}

TEST_F(Container, DiscardingTheHoveredFocusedChildFallsBackToThePlaceholder) {
  zoUIContainer* k = placed(new zoUIContainer(""), 0, 0, 300, 100);
  RecordingElement* a = placed(new RecordingElement('A'), 10, 10, 50, 50);
  RecordingElement* b = placed(new RecordingElement('B'), 100, 10, 50, 50);
  RecordingElement* c = placed(new RecordingElement('C'), 200, 10, 50, 50);
  k->addChild(a), k->addChild(b), k->addChild(c);
  registerElement(k);
  routeResize(640, 480);
  moveTo(120, 30);
  routeLeftDown(gUIMouseX, gUIMouseY);
  ASSERT_EQ(k->focusChild, b->id);
  b->discard();
  expectConsistent(*k);
  // The placeholder, a, b and c made 4; without b there are 3, and c goes from index 3 to 2.
  EXPECT_EQ(k->childCount, 3);
  EXPECT_EQ(k->children[2], c);  // the last child moved into the freed index and took its id
  EXPECT_EQ(k->focusChild, 0);
  EXPECT_EQ(k->hoverChild, 0);
  EXPECT_TRUE(k->children[0]->focused);
  routeLeftUp(gUIMouseX,
              gUIMouseY);  // the release reaches the placeholder, not the destroyed child
  moveTo(220, 30);
  EXPECT_EQ(k->hoverChild, c->id);
  EXPECT_TRUE(c->hovered);
}

TEST_F(Container, DiscardingAChildBesideTheHoveredOneKeepsTheHoverOnIt) {
  zoUIContainer* k = placed(new zoUIContainer(""), 0, 0, 300, 100);
  zoUIBase* a = placed(new zoUIBase("a"), 10, 10, 50, 50);
  zoUIBase* b = placed(new zoUIBase("b"), 100, 10, 50, 50);
  k->addChild(a), k->addChild(b);
  registerElement(k);
  routeResize(640, 480);
  moveTo(120, 30);
  routeLeftDown(gUIMouseX, gUIMouseY);
  // Hover and focus both stood at 2, the old index of b. They have to follow it to 1, since 2 is
  // now past the end of a list of two.
  a->discard();  // b, the last child, moves into index 1
  expectConsistent(*k);
  EXPECT_EQ(k->children[k->hoverChild], b);
  EXPECT_EQ(k->children[k->focusChild], b);
}

TEST_F(Container, DestroyingARegisteredPanelWhileRunningKeepsTheRegistryConsistent) {
  zoUIContainer* first = placed(new zoUIContainer(""), 0, 0, 100, 100);
  zoUIContainer* middle = placed(new zoUIContainer(""), 200, 0, 100, 100);
  zoUIContainer* last = placed(new zoUIContainer(""), 400, 0, 100, 100);
  registerElement(first), registerElement(middle), registerElement(last);
  routeResize(640, 480);
  moveTo(450, 50);
  routeLeftDown(gUIMouseX, gUIMouseY);  // last is hovered and focused
  middle->showModal();
  ASSERT_EQ(gUIModalIndex, 2);
  // A plain delete without unregisterElement before it: destroying the panel must itself take it
  // out of the registry. The entries were first 1, middle 2 and last 3, so last moves into 2.
  delete middle;
  expectRegistryConsistent();
  EXPECT_EQ(gUIElementCount, 3);
  EXPECT_EQ(gUIElements[2], last);
  // Had the modal index stayed at 2, it would now name last, a panel that was never shown as
  // modal.
  EXPECT_EQ(gUIModalIndex, 0);
  moveTo(450, 50);
  EXPECT_EQ(gUIElements[gUIHoverIndex], last);
  leftClick();
  EXPECT_EQ(gUIElements[gUIFocusIndex], last);
}

TEST_F(Container, DestroyingTheFocusedPanelHandsFocusToThePlaceholder) {
  zoUIContainer* a = placed(new zoUIContainer(""), 0, 0, 100, 100);
  zoUIContainer* b = placed(new zoUIContainer(""), 200, 0, 100, 100);
  registerElement(a), registerElement(b);
  routeResize(640, 480);
  moveTo(50, 50);
  routeLeftDown(gUIMouseX, gUIMouseY);
  delete a;
  expectRegistryConsistent();
  // a was entry 1 and b moves into that entry. An index left at 1 would still be in range but
  // would silently give b the focus and the hover, so both must be reset to 0.
  EXPECT_EQ(gUIFocusIndex, 0);
  EXPECT_EQ(gUIHoverIndex, 0);
  EXPECT_EQ(gUIElements[1], b);
  routeLeftUp(gUIMouseX, gUIMouseY);  // reaches the placeholder
  routeKeyDown(65, 1);
}

// ---------------------------------------------------------------------------------------------
// Handlers that discard the element they were called for, or its container, while the routers
// and the emitting signal are still on the stack: the element leaves the tree at once and is
// destroyed when the UI pass ends.
// ---------------------------------------------------------------------------------------------
zoUIBase* gToDiscard = nullptr;
// Signal handlers get no pointer to the target, so it comes from gToDiscard, which must be set
// before the input is routed. The two variants below differ only in the parameter that their
// signal passes.
void discardTarget() {
  gToDiscard->discard();
}
void discardTargetTag(int) {
  gToDiscard->discard();
}
void discardTargetValues(void*) {
  gToDiscard->discard();
}

TEST_F(Container, AHandlerMayDiscardItsOwnElementOrItsContainer) {
  // Declared outside the loop so that the array outlives the editor, which gets only a pointer to
  // it.
  int values[256] = {};
  // The build functions are lambdas without captures, which convert to plain function pointers;
  // that is why the panel and the values are passed in as arguments.
  const struct {
    const char* what;
    bool discardsPanel, rightPress;
    // Puts the element that takes the input at (20, 20), in the panel or at the top level,
    // connects the handler and returns the element.
    zoUIBase* (*build)(zoUIContainer* panel, int* values);
  } cases[] = {
      {"a button, clicked, itself", false, false,
       [](zoUIContainer* panel, int*) -> zoUIBase* {
         auto* e = placed(new RecordingElement('b'), 10, 10, 50, 20);
         panel->addChild(e);
         e->clicked.connect(discardTarget);
         e->clicked.connect(discardTarget);  // a second handler finds it discarded already
         return e;
       }},
      {"a button, clicked, its panel", true, false,
       [](zoUIContainer* panel, int*) -> zoUIBase* {
         auto* e = placed(new RecordingElement('b'), 10, 10, 50, 20);
         panel->addChild(e);
         e->clicked.connect(discardTarget);
         return e;
       }},
      {"a button, clickedTag, its panel", true, false,
       [](zoUIContainer* panel, int*) -> zoUIBase* {
         auto* e = placed(new RecordingElement('b'), 10, 10, 50, 20);
         panel->addChild(e);
         e->clickedTag.connect(discardTargetTag);
         return e;
       }},
      {"a check box, its panel", true, false,
       [](zoUIContainer* panel, int*) -> zoUIBase* {
         auto* e = placed(new zoCheckBox("box"), 10, 10, 50, 20);
         panel->addChild(e);
         e->clicked.connect(discardTarget);
         return e;
       }},
      {"a top-level button, itself", false, false,
       [](zoUIContainer*, int*) -> zoUIBase* {
         auto* e = placed(new RecordingElement('t'), 10, 10, 50, 20);
         registerElement(e);
         e->raiseStamp = nextRaiseStamp();  // above the panel it overlaps
         e->clickedTag.connect(discardTargetTag);
         return e;
       }},
      {"an array editor's right press, its panel", true, true,
       [](zoUIContainer* panel, int* values) -> zoUIBase* {
         auto* e = placed(new zoArrayEditor("ints"), 10, 10, 50, 20);
         e->values = values;
         panel->addChild(e);
         e->valuesChanged.connect(discardTargetValues);
         return e;
       }},
  };
  for (const auto& c : cases) {
    RecordingContainer* panel = placed(new RecordingContainer('K'), 0, 0, 200, 200);
    registerElement(panel);
    zoUIBase* e = c.build(panel, values);
    routeResize(640, 480);
    gToDiscard = c.discardsPanel ? static_cast<zoUIBase*>(panel) : e;
    // Read before the input, while the element is still in its list; afterwards it has been
    // discarded, or its panel has.
    const bool topLevel = e->parent == gUIRoot;
    const int count = gUIElementCount;
    moveTo(20, 20);
    takeCalls();
    if (c.rightPress) {
      routeRightDown(20, 20), routeRightUp(20, 20);
    } else {
      routeLeftDown(20, 20), routeLeftUp(20, 20);
    }
    // Recording elements write '~' on destruction, and the panel is one in every row, so its
    // absence shows that the discard was only noted while the handlers ran.
    EXPECT_EQ(takeCalls().find('~'), std::string::npos) << c.what << ": destroyed under a handler";
    EXPECT_TRUE(gToDiscard->discarded) << c.what;
    expectRegistryConsistent();
    // A discarded panel or top-level button takes one entry out of the registry. In the remaining
    // row the button was a child, so the registry keeps its count and the panel is left with its
    // placeholder alone.
    if (c.discardsPanel || topLevel) {
      EXPECT_EQ(gUIElementCount, count - 1) << c.what;
    } else {
      EXPECT_EQ(panel->childCount, 1) << c.what;
      expectConsistent(*panel);
    }
    // Input before the pass ends reaches neither.
    moveTo(20, 20);
    routeLeftDown(20, 20), routeLeftUp(20, 20), routeKeyDown(65, 1);
    EXPECT_EQ(takeCalls().find('~'), std::string::npos) << c.what;
    // Does here what the end of a UI pass does, as no pass runs in this test.
    destroyDiscarded();
    const std::string destroyed = takeCalls();
    EXPECT_NE(destroyed.find('~'), std::string::npos) << c.what << ": destroyed at the pass's end";
    // A surviving panel would still cover (20, 20) in the next row. Where the handler discarded
    // the panel, it is destroyed by now and the pointer must not be used.
    if (!c.discardsPanel) panel->discard();
    destroyDiscarded();
    takeCalls();
  }
}

// An element that no list holds belongs to its creator, who may delete it at any time: after
// its container is gone, or after the toolkit has shut down.
TEST_F(Container, ARefusedOrRemovedElementMayBeDeletedAfterItsOwnerIsGone) {
  // Each row reaches the unheld state by another way. The owner is passed by reference so that a
  // row can hand its container back; rows that use only the registry leave it null.
  const struct {
    const char* what;
    bool ownerFirst;  // the container is deleted while the toolkit runs; else shutdownUI
    // Leaves an element no list holds.
    zoUIBase* (*leave)(zoUIContainer*& owner);
  } cases[] = {
      {"refused by a full container", false,
       [](zoUIContainer*& owner) -> zoUIBase* {
         owner = new zoUIContainer("");
         registerElement(owner);
         while (owner->childCount < UI_MAX_ELEMENTS) owner->addChild(new zoUIBase(""));
         zoUIBase* e = new zoUIBase("refused");
         owner->addChild(e);
         return e;
       }},
      {"refused by a full registry", false,
       [](zoUIContainer*&) -> zoUIBase* {
         while (gUIElementCount < UI_MAX_ELEMENTS) registerElement(new zoUIBase(""));
         zoUIBase* e = new zoUIBase("refused");
         registerElement(e);
         return e;
       }},
      {"taken out of the registry", false,
       [](zoUIContainer*&) -> zoUIBase* {
         zoUIBase* e = new zoUIBase("removed");
         registerElement(e);
         // Taking an element out does not destroy it; from here on the caller owns it, and the
         // same goes for removeChild in the last row.
         unregisterElement(e);
         return e;
       }},
      {"taken out of its container", true,
       [](zoUIContainer*& owner) -> zoUIBase* {
         owner = new zoUIContainer("");
         registerElement(owner);
         zoUIBase* e = new zoUIBase("removed");
         owner->addChild(e);
         owner->removeChild(e);
         return e;
       }},
  };
  for (const auto& c : cases) {
    zoUIContainer* owner = nullptr;
    zoUIBase* e = c.leave(owner);
    EXPECT_FALSE(e->stored) << c.what;
    testing::internal::CaptureStdout();
    if (c.ownerFirst) {
      delete owner;
    } else {
      shutdownUI();  // the owner goes with the toolkit
    }
    testing::internal::GetCapturedStdout();
    // The delete is itself the check. The parent of such an element may name a container that is
    // gone, so a destructor that followed it would touch freed memory.
    delete e;
    // Only the rows that shut the toolkit down get here with a null root. The next row and the
    // fixture need it running again, and the old router connections are dropped first because
    // initUI connects the routers anew.
    if (gUIRoot == nullptr) {
      disconnectUIRouters();
      testing::internal::CaptureStdout();
      initUI();
      testing::internal::GetCapturedStdout();
    }
  }
}

TEST_F(Container, ThePlaceholdersStayWhileTheirOwnersRun) {
  zoUIContainer* k = placed(new zoUIContainer(""), 0, 0, 100, 100);
  registerElement(k);
  routeResize(640, 480);
#ifdef NDEBUG
  // With NDEBUG set, discarding a placeholder is refused and deleting one puts a new one in its
  // place. Without it, the same four calls end the process.
  zoUIBase* registryPlaceholder = gUIElements[0];
  registryPlaceholder->discard();
  k->children[0]->discard();
  EXPECT_EQ(gUIElements[0], registryPlaceholder) << "refused";
  delete gUIElements[0];  // made harmless: a fresh placeholder takes entry 0
  delete k->children[0];
  expectRegistryConsistent();
  expectConsistent(*k);
  EXPECT_NE(gUIElements[0], nullptr);
  EXPECT_EQ(gUIElements[0]->parent, gUIRoot);
  EXPECT_EQ(k->childCount, 1);
  EXPECT_FALSE(k->children[0]->visible);
  // Clicks once on the panel, which has no real child to hit, and once on empty space outside it,
  // so that the input runs through both new placeholders.
  moveTo(50, 50), routeLeftDown(50, 50), routeLeftUp(50, 50);
  moveTo(300, 300), routeLeftDown(300, 300), routeLeftUp(300, 300);
  EXPECT_EQ(gUIFocusIndex, 0);
#else
  // EXPECT_DEATH runs its statement in a child process, so this process keeps its placeholders and
  // the four checks do not disturb one another. The text is matched against what the dying process
  // writes to stderr.
  EXPECT_DEATH(gUIElements[0]->discard(), "placeholder");
  EXPECT_DEATH(k->children[0]->discard(), "placeholder");
  EXPECT_DEATH(delete gUIElements[0], "placeholder");
  EXPECT_DEATH(delete k->children[0], "placeholder");
#endif
}

}  // namespace
