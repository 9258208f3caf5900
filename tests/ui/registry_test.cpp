// The registry and its routers as scenarios on real elements: each row is input and the calls
// it must produce, read from recording elements.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_routers.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"

namespace {

using Registry = UITest;

TEST(UILifeCycle, StartsWithItsLineRootAndPlaceholderAndShutsDownWithAnEmptyLine) {
  testing::internal::CaptureStdout();
  initUI();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "zoUI Init\nUISet: Creating\n");
  ASSERT_NE(gUIRoot, nullptr);
  EXPECT_EQ(gUIElementCount, 1);
  const zoUIBase* placeholder = gUIElements[0];
  EXPECT_EQ(placeholder->id, 0);
  EXPECT_TRUE(placeholder->visible);
  EXPECT_EQ(placeholder->parent, gUIRoot);
  // The routers come first on every signal they share with the application.
  EXPECT_EQ(gKeyDownSignal.functionCount, 1);
  EXPECT_EQ(gResizeSignal.functionCount, 1);
  EXPECT_EQ(gMouseMoveSignal.functionCount, 1);

  // A resize before any element of the application lays out the placeholder alone.
  routeResize(800, 600);
  EXPECT_EQ(gUIRoot->width, 800);
  EXPECT_EQ(gUIRoot->height, 600);
  EXPECT_EQ(placeholder->x, 10);
  EXPECT_EQ(placeholder->y, 10);
  EXPECT_EQ(placeholder->width, 10);
  EXPECT_EQ(placeholder->height, 10);

  testing::internal::CaptureStdout();
  shutdownUI();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
  EXPECT_EQ(gUIElementCount, 0);
  EXPECT_EQ(gUIRoot, nullptr);
  disconnectUIRouters();
}

TEST_F(Registry, ShutdownDestroysEveryEntryAndTheirChildrenInItsOrder) {
  RecordingContainer* a = new RecordingContainer('A');
  a->addChild(new RecordingElement('a'));
  registerElement(a);
  registerElement(new RecordingElement('B'));
  RecordingContainer* c = new RecordingContainer('C');
  c->addChild(new RecordingElement('c'));
  registerElement(c);
  testing::internal::CaptureStdout();
  shutdownUI();
  testing::internal::GetCapturedStdout();
  // Entry 0 (the placeholder) goes first, then each last entry as it moves to index 0.
  EXPECT_EQ(takeCalls(), "C~ c~ B~ A~ a~");
  EXPECT_EQ(gUIElementCount, 0);
  initUI();  // for the fixture's own shutdown
}

TEST_F(Registry, RegistrationGivesIdsInOrderAndAFullRegistryGivesIdZero) {
  zoUIBase* a = new zoUIBase("a");
  registerElement(a);
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(a->parent, gUIRoot);
  EXPECT_EQ(gUIDrawList[1], a);
  while (gUIElementCount < UI_MAX_ELEMENTS) registerElement(new zoUIBase(""));
  zoUIBase extra("");
  registerElement(&extra);
  EXPECT_EQ(extra.id, 0);
  EXPECT_EQ(gUIElementCount, UI_MAX_ELEMENTS);
  EXPECT_EQ(gUIElements[0]->text[0], '\0');  // the placeholder is untouched
  extra.parent = nullptr;
}

TEST_F(Registry, AnEdgeOfAnElementIsNotHit) {
  zoUIBase* e = placed(new zoUIBase(""), 100, 50, 40, 20);
  registerElement(e);
  routeResize(640, 480);
  struct Case {
    int x, y, hover;
  } cases[] = {{100, 60, 0}, {101, 60, 1}, {139, 60, 1}, {140, 60, 0},
               {120, 50, 0}, {120, 51, 1}, {120, 69, 1}, {120, 70, 0}};
  for (const Case& c : cases) {
    moveTo(c.x, c.y);
    EXPECT_EQ(gUIHoverIndex, c.hover) << c.x << "," << c.y;
    EXPECT_EQ(e->hovered, c.hover == 1) << c.x << "," << c.y;
  }
}

TEST_F(Registry, OverlappingPanelsGoToTheLatestRaisedThenToTheLaterBuilt) {
  RecordingContainer* x = placed(new RecordingContainer('X'), 0, 0, 200, 200);
  RecordingContainer* y = placed(new RecordingContainer('Y'), 100, 100, 200, 200);
  registerElement(x), registerElement(y);
  routeResize(640, 480);
  moveTo(150, 150);
  EXPECT_EQ(gUIElements[gUIHoverIndex], y) << "never focused: the later stamp from construction";
  moveTo(50, 50);
  leftClick();  // x is focused and raised above y
  moveTo(150, 150);
  EXPECT_EQ(gUIElements[gUIHoverIndex], x);
  EXPECT_GT(x->raiseStamp, y->raiseStamp);
}

TEST_F(Registry, EqualStampsGoToTheLowerIndex) {
  zoUIBase* a = placed(new zoUIBase("a"), 0, 0, 100, 100);
  zoUIBase* b = placed(new zoUIBase("b"), 0, 0, 100, 100);
  registerElement(a), registerElement(b);
  routeResize(640, 480);
  moveTo(50, 50);
  EXPECT_EQ(gUIElements[gUIHoverIndex], a);
}

TEST_F(Registry, AClickOnAButtonInAPanelRunsThroughPanelAndButton) {
  RecordingContainer* k = placed(new RecordingContainer('K'), 0, 0, 200, 200);
  RecordingElement* b = placed(new RecordingElement('b'), 10, 10, 50, 20);
  k->addChild(b);
  registerElement(k);
  routeResize(640, 480);
  struct Step {
    const char* what;
    void (*input)();
    const char* calls;
  } steps[] = {
      {"move over the button", [] { moveTo(20, 20); }, "Km bm"},
      {"press: a move to its position first", [] { routeLeftDown(gUIMouseX, gUIMouseY); },
       "Km bm KG KP bG bP"},
      {"release", [] { routeLeftUp(gUIMouseX, gUIMouseY); }, "Km bm KR bR bC KC"},
      {"press again: no second focus", [] { routeLeftDown(gUIMouseX, gUIMouseY); }, "Km bm KP bP"},
      {"key", [] { routeKeyDown(0x141, 0x100); }, "Kk bk"},
      {"key up", [] { routeKeyUp(66); }, "Ku bu"},
      {"character", [] { routeChar(0x1E9); }, "Kt bt"},
      {"right press", [] { routeRightDown(gUIMouseX, gUIMouseY); }, "Km bm Kp bp"},
      {"right release", [] { routeRightUp(gUIMouseX, gUIMouseY); }, "Kr br"},
  };
  for (const Step& s : steps) {
    s.input();
    EXPECT_EQ(takeCalls(), s.calls) << s.what;
  }
  EXPECT_EQ(b->lastChar, 0xE9);  // reduced to 8 bits on the way
  EXPECT_EQ(b->lastKey, 66);
  routeKeyDown(0x141, 0x100);   // firstPress 0x100 has low byte 0
  EXPECT_EQ(b->lastKey, 0x41);  // the container reduces the key too
  EXPECT_FALSE(b->lastFirstPress);
}

TEST_F(Registry, PressingTwiceRaisesOnce) {
  zoUIBase* e = placed(new zoUIBase(""), 0, 0, 100, 100);
  registerElement(e);
  routeResize(640, 480);
  moveTo(50, 50);
  leftClick();
  const int counter = gUIRaiseCounter, stamp = e->raiseStamp;
  leftClick();
  EXPECT_EQ(gUIRaiseCounter, counter);
  EXPECT_EQ(e->raiseStamp, stamp);
}

TEST_F(Registry, PressOnEmptySpaceFocusesThePlaceholder) {
  RecordingContainer* k = placed(new RecordingContainer('K'), 0, 0, 200, 200);
  RecordingElement* b = placed(new RecordingElement('b'), 10, 10, 50, 20);
  k->addChild(b);
  registerElement(k);
  routeResize(640, 480);
  moveTo(20, 20);
  leftClick();
  takeCalls();
  moveTo(400, 400);
  EXPECT_EQ(gUIHoverIndex, 0);
  EXPECT_FALSE(k->hovered);
  EXPECT_TRUE(b->hovered) << "the panel keeps its hovered child while the mouse is away";
  routeLeftDown(gUIMouseX, gUIMouseY);
  EXPECT_EQ(takeCalls(), "KL bL");
  EXPECT_EQ(gUIFocusIndex, 0);
  EXPECT_TRUE(gUIElements[0]->pressed);
  routeLeftUp(gUIMouseX, gUIMouseY);
  EXPECT_FALSE(gUIElements[0]->pressed);
  routeKeyDown(65, 1);  // goes to the placeholder, which does nothing
  EXPECT_EQ(takeCalls(), "");
}

TEST_F(Registry, PressOnOneReleaseOnAnotherClicksNeither) {
  RecordingElement* a = placed(new RecordingElement('A'), 0, 0, 100, 100);
  RecordingElement* b = placed(new RecordingElement('B'), 200, 0, 100, 100);
  registerElement(a), registerElement(b);
  routeResize(640, 480);
  moveTo(50, 50);
  routeLeftDown(gUIMouseX, gUIMouseY);
  moveTo(250, 50);
  routeLeftUp(gUIMouseX, gUIMouseY);
  EXPECT_EQ(takeCalls(), "Am Am AG AP Bm Bm AR");
  EXPECT_FALSE(a->pressed);
}

TEST_F(Registry, AModalPanelTakesEveryMoveAndEveryPress) {
  RecordingContainer* other = placed(new RecordingContainer('O'), 300, 300, 100, 100);
  RecordingContainer* m = placed(new RecordingContainer('M'), 0, 0, 100, 100);
  registerElement(other), registerElement(m);
  routeResize(640, 480);
  m->visible = false;
  m->showModal();
  EXPECT_TRUE(m->visible);
  takeCalls();
  moveTo(350, 350);  // over the other panel, far outside the modal one
  EXPECT_EQ(gUIElements[gUIHoverIndex], m);
  routeLeftDown(gUIMouseX, gUIMouseY);
  EXPECT_EQ(takeCalls(), "Mm Mm MP");
  m->closeModal();
  EXPECT_FALSE(m->visible);
  moveTo(350, 350);
  EXPECT_EQ(gUIElements[gUIHoverIndex], other);
}

// ---------------------------------------------------------------------------------------------
// Clicks reach only what is under the mouse: not a hidden element, not one the keyboard or the
// application hovered, not one a press was dragged off. Panel K at (0, 0) holds buttons a and b;
// each row runs from a fresh panel and lists the clicks it must give.
// ---------------------------------------------------------------------------------------------
struct TwoButtons {
  RecordingContainer* k;
  RecordingElement *a, *b;
};

TwoButtons buildTwoButtons() {
  RecordingContainer* k = placed(new RecordingContainer('K'), 0, 0, 200, 200);
  RecordingElement* a = placed(new RecordingElement('a'), 10, 10, 50, 20);
  RecordingElement* b = placed(new RecordingElement('b'), 100, 10, 50, 20);
  k->addChild(a), k->addChild(b);
  registerElement(k);
  routeResize(640, 480);
  return {k, a, b};
}

// Only the clicks among the recorded calls.
std::string clicksIn(const std::string& calls) {
  std::string clicks;
  for (size_t at = calls.find('C'); at != std::string::npos; at = calls.find('C', at + 1)) {
    if (!clicks.empty()) clicks += ' ';
    clicks += calls.substr(at - 1, 2);
  }
  return clicks;
}

void pressAt(int x, int y) {
  routeLeftDown(x, y);
}
void releaseAt(int x, int y) {
  routeLeftUp(x, y);
}
void clickAt(int x, int y) {
  pressAt(x, y), releaseAt(x, y);
}

TEST_F(Registry, ClicksReachOnlyTheVisibleElementUnderTheMouse) {
  const struct {
    const char* what;
    void (*run)(TwoButtons&);
    const char* clicks;
  } cases[] = {
      {"a plain click", [](TwoButtons&) { UITest::moveTo(20, 20), clickAt(20, 20); }, "aC KC"},
      {"the press's own position counts, not the last move",
       [](TwoButtons&) { UITest::moveTo(400, 400), clickAt(120, 20); }, "bC KC"},
      {"the panel hidden under a still mouse",
       [](TwoButtons& t) {
         UITest::moveTo(20, 20), clickAt(20, 20);
         t.k->visible = false;
         clickAt(20, 20);
       },
       "aC KC"},
      {"the button hidden under a still mouse",
       [](TwoButtons& t) {
         UITest::moveTo(20, 20);
         t.a->visible = false;
         clickAt(20, 20);
       },
       "KC"},
      {"a hidden modal panel",
       [](TwoButtons& t) {
         t.k->showModal();
         t.k->visible = false;
         clickAt(20, 20);
       },
       ""},
      {"keyboard hover, click outside every element",
       [](TwoButtons& t) {
         setHover(t.k->id), t.k->setChildHover(t.b->id);
         clickAt(400, 400);
       },
       ""},
      {"keyboard hover on b, click on a",
       [](TwoButtons& t) {
         UITest::moveTo(20, 20);
         t.k->setChildHover(t.b->id);
         clickAt(20, 20);
       },
       "aC KC"},
      {"keyboard hover, click on the panel between the buttons",
       [](TwoButtons& t) {
         setHover(t.k->id), t.k->setChildHover(t.b->id);
         clickAt(80, 100);
       },
       "KC"},
      {"press dragged off to empty space outside the panel",
       [](TwoButtons&) {
         UITest::moveTo(20, 20), pressAt(20, 20);
         UITest::moveTo(400, 400), releaseAt(400, 400);
       },
       ""},
      {"the release elsewhere without a move",
       [](TwoButtons&) { UITest::moveTo(20, 20), pressAt(20, 20), releaseAt(400, 400); }, ""},
      {"press dragged off and back again",
       [](TwoButtons&) {
         UITest::moveTo(20, 20), pressAt(20, 20);
         UITest::moveTo(400, 400), UITest::moveTo(30, 20), releaseAt(30, 20);
       },
       "aC KC"},
      {"press on a, released on b: only the panel's own click",
       [](TwoButtons&) { pressAt(20, 20), releaseAt(120, 20); }, "KC"},
  };
  for (const auto& c : cases) {
    TwoButtons t = buildTwoButtons();
    takeCalls();
    c.run(t);
    EXPECT_EQ(clicksIn(takeCalls()), c.clicks) << c.what;
    EXPECT_FALSE(t.a->pressed || t.b->pressed) << c.what;
    t.k->closeModal();
    t.k->discard();
    destroyDiscarded();
    takeCalls();
  }
}

// Hiding takes the hover and the focus off the element and its children: keys no longer reach a
// hidden child, and the dump shows nothing hovered.
TEST_F(Registry, HidingTakesHoverAndFocusOffTheElementAndItsChildren) {
  TwoButtons t = buildTwoButtons();
  moveTo(20, 20), clickAt(20, 20);
  ASSERT_TRUE(t.k->hovered && t.k->focused && t.a->hovered && t.a->focused);
  takeCalls();
  t.a->visible = false;
  routeKeyDown(65, 1);
  EXPECT_EQ(takeCalls(), "aL Kk") << "the hidden child lost the focus before the key";
  EXPECT_FALSE(t.a->hovered || t.a->focused);
  EXPECT_EQ(t.k->focusChild, 0);

  t.a->visible = true;
  moveTo(120, 20), clickAt(120, 20);
  t.k->visible = false;
  routeChar('x');
  EXPECT_EQ(gUIHoverIndex, 0);
  EXPECT_EQ(gUIFocusIndex, 0);
  EXPECT_FALSE(t.k->hovered || t.k->focused || t.b->hovered || t.b->focused);
  t.k->visible = true;
  moveTo(120, 20);
  EXPECT_TRUE(t.b->hovered) << "shown again, it answers the mouse as before";
}

// More than 512 visible elements under the mouse: only the first 512 in index order are ranked.
TEST_F(Registry, TheHitListRanksOnlyTheFirst512Candidates) {
  zoUIBase* elements[600];
  for (zoUIBase*& e : elements) {
    e = placed(new zoUIBase(""), 0, 0, 100, 100);
    registerElement(e);
  }
  routeResize(640, 480);
  elements[511]->raiseStamp = nextRaiseStamp();
  elements[599]->raiseStamp = nextRaiseStamp();  // higher, but candidate 600: beyond the list
  moveTo(50, 50);
  EXPECT_EQ(gUIElements[gUIHoverIndex], elements[511]);
  elements[0]->visible = false;  // now element 512 is the 512th candidate
  elements[512]->raiseStamp = nextRaiseStamp();
  moveTo(51, 50);
  EXPECT_EQ(gUIElements[gUIHoverIndex], elements[512]);
}

// Hiding an element that holds the press releases it as a release away from it would: no
// click, and the later release of the button reaches it no more.
TEST_F(Registry, HidingReleasesAPressTheElementHolds) {
  TwoButtons t = buildTwoButtons();
  moveTo(20, 20), pressAt(20, 20);
  takeCalls();
  t.a->visible = false;
  routeChar('x');  // the next router (or UI pass) settles what was hidden
  EXPECT_EQ(takeCalls(), "aR aL Kt") << "released, then the focus goes";
  EXPECT_FALSE(t.a->pressed);
  releaseAt(22, 20);
  EXPECT_EQ(clicksIn(takeCalls()), "KC")
      << "the panel still holds its press; the hidden button gets no click";

  t.a->visible = true;
  moveTo(20, 20), pressAt(20, 20);
  takeCalls();
  t.k->visible = false;  // the panel with the pressed button in it
  routeChar('x');
  const std::string calls = takeCalls();
  EXPECT_EQ(calls.find("aR"), calls.rfind("aR")) << calls;
  EXPECT_NE(calls.find("aR"), std::string::npos) << calls;
  EXPECT_EQ(clicksIn(calls), "");
  EXPECT_FALSE(t.a->pressed);
  releaseAt(22, 20);
  EXPECT_EQ(clicksIn(takeCalls()), "");
}

}  // namespace
