// The registry and its routers as scenarios on real elements: each row is input and the calls
// it must produce, read from recording elements.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_routers.h"
#include "ui/ui.h"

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
      {"press", [] { routeLeftDown(0, 0); }, "KG KP bG bP"},
      {"release", [] { routeLeftUp(0, 0); }, "KR bR bC KC"},
      {"press again: no second focus", [] { routeLeftDown(0, 0); }, "KP bP"},
      {"key", [] { routeKeyDown(0x141, 0x100); }, "Kk bk"},
      {"key up", [] { routeKeyUp(66); }, "Ku bu"},
      {"character", [] { routeChar(0x1E9); }, "Kt bt"},
      {"right press", [] { routeRightDown(0, 0); }, "Kp bp"},
      {"right release", [] { routeRightUp(0, 0); }, "Kr br"},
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
  routeLeftDown(0, 0);
  EXPECT_EQ(takeCalls(), "KL bL");
  EXPECT_EQ(gUIFocusIndex, 0);
  EXPECT_TRUE(gUIElements[0]->pressed);
  routeLeftUp(0, 0);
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
  routeLeftDown(0, 0);
  moveTo(250, 50);
  routeLeftUp(0, 0);
  EXPECT_EQ(takeCalls(), "Am AG AP Bm AR");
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
  routeLeftDown(0, 0);
  EXPECT_EQ(takeCalls(), "Mm MP");
  m->closeModal();
  EXPECT_FALSE(m->visible);
  moveTo(350, 350);
  EXPECT_EQ(gUIElements[gUIHoverIndex], other);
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

}  // namespace
