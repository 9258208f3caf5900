// Check box, edit field and slider on real elements: input through the routers, the per-frame
// selection and drag through real frames, and what the drawing shows read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "app/platform/keycodes.h"
#include "gfx/text.h"
#include "tests/ui/widget_fixture.h"
#include "ui/ui.h"

namespace {

int gClicks = 0, gTagClicks = 0, gValueEmits = 0;
float gLastValue = 0.0f;
void countClick() {
  ++gClicks;
}
void countTagClick(int) {
  ++gTagClicks;
}
void recordValue(float v) {
  ++gValueEmits;
  gLastValue = v;
}

// ---------------------------------------------------------------------------------------------
// Check box
// ---------------------------------------------------------------------------------------------
class CheckBox : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (IsSkipped()) return;
    gClicks = gTagClicks = 0;
    box = add(new zoCheckBox("Box"), 20, 20, 100, 15);
    box->clicked.connect(countClick);
    box->clickedTag.connect(countTagClick);
  }
  zoCheckBox* box = nullptr;
};

TEST_F(CheckBox, TwoClicksToggleBackAndEmitClickedOnlyTwice) {
  const int start = box->checked;
  pressAt(60, 27), release();
  EXPECT_EQ(box->checked, 1 - start);
  pressAt(60, 27), release();
  EXPECT_EQ(box->checked, start);
  EXPECT_EQ(gClicks, 2);
  EXPECT_EQ(gTagClicks, 0);
}

TEST_F(CheckBox, PressedFillWinsOverHoverAndTheDotSitsAtHalfTheHeight) {
  box->checked = 1;
  const int pressedGrey = static_cast<int>(0.6f * 0.7f * 255.0f);  // over black
  pressAt(60, 27);                                                 // hovered and pressed
  frame();
  EXPECT_NEAR(red(pixel(20 + 13, 20 + 7)), pressedGrey, 2) << "pressed and hovered";
  routeMouseMove(300, 200);  // still pressed, no longer hovered
  ASSERT_FALSE(box->hovered);
  frame();
  EXPECT_NEAR(red(pixel(20 + 13, 20 + 7)), pressedGrey, 2) << "pressed only";
  // The 12-pixel dot centred on (7, 7): its colour there and at its edges, the fill outside.
  EXPECT_NEAR(red(pixel(20 + 7, 20 + 7)), 51, 2);
  EXPECT_NEAR(red(pixel(20 + 2, 20 + 2)), 51, 2);
  EXPECT_NEAR(red(pixel(20 + 12, 20 + 12)), 51, 2);
  box->checked = 0;
  frame();
  EXPECT_NEAR(red(pixel(20 + 7, 20 + 7)), pressedGrey, 2) << "no dot when unchecked";
}

// ---------------------------------------------------------------------------------------------
// Edit field
// ---------------------------------------------------------------------------------------------
class EditField : public WidgetTest {
 protected:
  static constexpr int FX = 10, FY = 100;  // the field's corner in window pixels
  void SetUp() override {
    WidgetTest::SetUp();
    if (IsSkipped()) return;
    field = add(new zoEditField(""), FX, FY, 300, 20);
  }
  // Window x of the caret before character index n of the field's text.
  int xBefore(int n) const { return FX + 4 + textWidth(field->text, field->font, n); }
  void focusField() { pressAt(FX + 250, FY + 10), release(); }

  // Runs "; "-separated steps: "type TEXT", a key name, or "char CODE".
  void run(const std::string& steps) {
    std::stringstream in(steps);
    std::string step;
    while (std::getline(in, step, ';')) {
      if (step[0] == ' ') step.erase(0, 1);
      if (step.rfind("type ", 0) == 0) {
        for (char c : step.substr(5)) routeChar(static_cast<unsigned char>(c));
      } else if (step.rfind("char ", 0) == 0) {
        routeChar(std::stoi(step.substr(5)));
      } else {
        static const struct {
          const char* name;
          int key;
        } keys[] = {{"Back", VK_BACK}, {"Delete", VK_DELETE}, {"Home", VK_HOME}, {"End", VK_END},
                    {"Left", VK_LEFT}, {"Right", VK_RIGHT},   {"Up", VK_UP}};
        bool known = false;
        for (const auto& k : keys) {
          if (step == k.name) routeKeyDown(k.key, 1), known = true;
        }
        ASSERT_TRUE(known) << step;
      }
    }
  }
  // Press after character `from`, one frame with the mouse after character `to`, release.
  void dragSelect(int from, int to) {
    pressAt(xBefore(from), FY + 10);
    frame();
    routeMouseMove(xBefore(to), FY + 10);
    frame();
    release();
  }

  zoEditField* field = nullptr;
};

TEST_F(EditField, TypingAndTheEditingKeys) {
  const struct {
    const char* steps;
    const char* text;
    int caret;
  } cases[] = {
      {"type xyz", "xyz", 3},
      {"type xyz; Home; Delete", "yz", 0},
      {"type xyz; Home; Delete; End; Back", "y", 1},
      {"type abc; Left; Left; type Z", "aZbc", 2},
      {"type abc; Right; Right", "abc", 3},
      {"type abc; Home; Left; Back", "abc", 0},
      {"type abc; End; Delete", "abc", 3},
      {"type abc; Left; Back; Back; Back", "c", 0},
      {"type abc; Up", "abc", 3},
      {"type a; char 13; char 9; type b", "a\r\tb", 4},  // control codes go in as they come
      {"type ab; Left; char 0", "ab", 1},                // a NUL would cut the text
  };
  for (const auto& c : cases) {
    std::strcpy(field->text, "");
    field->caret = 0;
    focusField();
    run(c.steps);
    EXPECT_STREQ(field->text, c.text) << c.steps;
    EXPECT_EQ(field->caret, c.caret) << c.steps;
    EXPECT_EQ(field->caretX, textWidth(field->text, field->font, field->caret)) << c.steps;
  }
}

TEST_F(EditField, DragBackToTheStartSwapsOnReleaseAndTypingReplacesTheSelection) {
  std::strcpy(field->text, "abcdef");
  dragSelect(3, 0);
  EXPECT_FALSE(field->selecting);
  EXPECT_EQ(field->selStart, 0);
  EXPECT_EQ(field->selEnd, 3);
  EXPECT_EQ(field->selEndX, textWidth("abc", field->font, 3));
  EXPECT_STREQ(field->selectionText, "abc");
  EXPECT_EQ(field->caret, 0);
  run("type w");
  EXPECT_STREQ(field->text, "wdef");
  EXPECT_EQ(field->caret, 1);
  EXPECT_EQ(field->selStart, field->selEnd);
}

TEST_F(EditField, BackspaceAtTheStartIgnoresTheSelectionAndDeleteRemovesIt) {
  std::strcpy(field->text, "abcdef");
  dragSelect(3, 0);
  run("Back");
  EXPECT_STREQ(field->text, "abcdef");
  EXPECT_EQ(field->selEnd, 3) << "the selection stays";
  run("Delete");
  EXPECT_STREQ(field->text, "def");
  EXPECT_EQ(field->caret, 0);
  dragSelect(1, 3);  // a selection made left to right, caret at its end
  run("Back");
  EXPECT_STREQ(field->text, "d");
  EXPECT_EQ(field->caret, 1);
}

TEST_F(EditField, CaretMovingKeysClearTheSelectionEvenWithoutMoving) {
  for (const char* key : {"Home", "End", "Left", "Right"}) {
    std::strcpy(field->text, "abcdef");
    dragSelect(2, 4);
    ASSERT_NE(field->selStart, field->selEnd);
    run(key);
    EXPECT_EQ(field->selStart, 0) << key;
    EXPECT_EQ(field->selEnd, 0) << key;
    EXPECT_EQ(field->selStartX, 0) << key;
    EXPECT_EQ(field->selEndX, 0) << key;
  }
}

TEST_F(EditField, PressAndReleaseBeforeAnyFrameSelectFromTheStart) {
  std::strcpy(field->text, "abcdef");
  pressAt(xBefore(4), FY + 10);
  release();
  EXPECT_EQ(field->selStart, 0);
  EXPECT_EQ(field->selEnd, 4);
  EXPECT_STREQ(field->selectionText, "abcd");
  EXPECT_EQ(field->caret, 4);
}

TEST_F(EditField, SelectingTheWholeFullTextCopiesAll127Characters) {
  // A field wider than the window, so the whole text lies under the panel's mouse.
  field->offsetX = -400, field->offsetWidth = 1000;
  routeResize(W, H);
  const std::string full(127, 'i');
  std::strcpy(field->text, full.c_str());
  pressAt(200, FY + 10);  // past the end of the text
  ASSERT_EQ(field->selStart, 127);
  release();  // before any frame: from the start to the end
  EXPECT_EQ(std::string(field->selectionText), full);
}

TEST_F(EditField, AFullFieldTakesNoMoreCharactersButStillReplacesASelection) {
  const std::string full(127, 'i');
  const struct {
    const char* what;
    const char* steps;
    std::string text;
    int caret;
  } cases[] = {
      {"at the end", "End; type q", full, 127},
      {"in the middle", "Home; Right; type q", full, 1},
      {"replacing the first character", "", "q" + full.substr(1), 1},
  };
  for (const auto& c : cases) {
    std::strcpy(field->text, full.c_str());
    focusField();
    if (c.steps[0] == '\0') {
      dragSelect(0, 1);
      run("type q");
    } else {
      run(c.steps);
    }
    EXPECT_EQ(std::string(field->text), c.text) << c.what;
    EXPECT_EQ(field->caret, c.caret) << c.what;
  }
}

TEST_F(EditField, TheCaretShowsFrom300To599Ms) {
  std::strcpy(field->text, "ab");
  focusField();
  run("End");
  const int caretColumn = FX + 4 + field->caretX;
  const struct {
    uint32_t timeMs;
    bool shown;
  } cases[] = {{0, false},   {299, false}, {300, true}, {599, true},
               {600, false}, {899, false}, {900, true}};
  for (const auto& c : cases) {
    gTimeMs = c.timeMs;
    frame();
    // The 2-pixel line covers the column left of its x and its own.
    const int darkest =
        std::min(red(pixel(caretColumn - 1, FY + 10)), red(pixel(caretColumn, FY + 10)));
    EXPECT_EQ(darkest < 20, c.shown) << c.timeMs << " ms, red " << darkest;
  }
  routeMouseMove(300, 10), pressAt(300, 10), release();  // focus leaves the panel
  gTimeMs = 300;
  frame();
  EXPECT_GT(red(pixel(caretColumn, FY + 10)), 20) << "no caret without focus";
}

// ---------------------------------------------------------------------------------------------
// Progress bar (slider)
// ---------------------------------------------------------------------------------------------
class Slider : public WidgetTest {
 protected:
  static constexpr int BX = 20, BY = 50;  // the bar's corner; 200 by 20
  void SetUp() override {
    WidgetTest::SetUp();
    if (IsSkipped()) return;
    gValueEmits = 0;
    bar = add(new zoProgressBar("bar"), BX, BY, 200, 20);
    bar->valueChanged.connect(recordValue);
  }
  // Press on the knob's track, move to offset dx from the bar's x, one frame.
  void dragTo(int dx) {
    pressAt(BX + 5, BY + 10);
    routeMouseMove(BX + dx, BY + 100);  // anywhere over the panel
    frame();
  }
  zoProgressBar* bar = nullptr;
};

TEST_F(Slider, DragSnapsToStepsRoundingHalvesAwayFromZeroAndClamps) {
  const struct {
    int steps;
    int dx;  // mouse offset from the bar's x; f = (dx - 10) / 180
    float fraction, value;
  } cases[] = {
      {5, 100, 0.5f, 2.0f},   // f 0.5
      {5, 10, 0.0f, 0.0f},    // f 0
      {5, 118, 0.5f, 2.0f},   // f 0.6: round(2.4) = 2
      {5, 136, 0.75f, 3.0f},  // f 0.7: round(2.8) = 3
      {3, 55, 0.5f, 2.0f},    // f 0.25: round(0.5) = 1, away from zero
      {5, -15, 0.0f, 0.0f},   // left of the bar, over the panel
      {5, 290, 1.0f, 4.0f},   // right of the bar, over the panel
      {0, 64, 0.3f, 1.2f},    // no snapping
      {1, 64, 0.3f, 1.2f},
  };
  for (const auto& c : cases) {
    bar->setRange(0.0f, 4.0f, 0.0f);
    bar->steps = c.steps;
    dragTo(c.dx);
    EXPECT_FLOAT_EQ(bar->fraction, c.fraction) << c.steps << " steps, dx " << c.dx;
    EXPECT_FLOAT_EQ(bar->value, c.value) << c.steps << " steps, dx " << c.dx;
    EXPECT_FLOAT_EQ(gLastValue, c.value);
    release();
  }
}

TEST_F(Slider, ValueChangedGoesOutEveryFrameWhilePressedOnly) {
  bar->setRange(0.0f, 4.0f, 0.0f);
  bar->steps = 5;
  gValueEmits = 0;
  dragTo(100);
  frame();
  frame();
  EXPECT_EQ(gValueEmits, 3) << "the value did not change, it is still sent";
  release();
  frame();
  EXPECT_EQ(gValueEmits, 3);
}

// A slider hidden while it is dragged (its panel closed by a key, say) stops following the mouse
// and is no longer pressed when it is shown again.
TEST_F(Slider, HidingItWhileDraggedEndsTheDrag) {
  bar->setRange(0.0f, 4.0f, 0.0f);
  dragTo(100);
  ASSERT_TRUE(bar->pressed);
  bar->visible = false;
  frame();
  EXPECT_FALSE(bar->pressed);
  bar->visible = true;
  gValueEmits = 0;
  routeMouseMove(BX + 150, BY + 100);
  frame();
  EXPECT_EQ(gValueEmits, 0) << "the knob stays where the drag ended";
  EXPECT_FLOAT_EQ(bar->value, 2.0f);
  release();
}

TEST_F(Slider, TicksBetweenTheEndsOnlyWithMoreThanTwoSteps) {
  bar->setRange(0.0f, 4.0f, 4.0f);  // knob at the right end, out of the way
  const int trackOnly = static_cast<int>(0.2f * 255.0f);
  const struct {
    int steps;
    int tickX;  // a tick of 5 steps lies at 10 + 45 i; of 3 steps at 100
    bool tick;
  } cases[] = {{0, 55, false}, {1, 55, false}, {2, 55, false}, {2, 100, false},
               {3, 100, true}, {3, 55, false}, {5, 55, true},  {5, 100, true}};
  for (const auto& c : cases) {
    bar->steps = c.steps;
    frame();
    // Above the 2-pixel line, inside a 6-pixel point.
    const int r = red(pixel(BX + c.tickX, BY + 12));
    if (c.tick) {
      EXPECT_GT(r, trackOnly + 40) << c.steps << " steps at " << c.tickX;
    } else {
      EXPECT_NEAR(r, trackOnly, 2) << c.steps << " steps at " << c.tickX;
    }
  }
  for (int dx : {10, 190}) EXPECT_GT(red(pixel(BX + dx, BY + 12)), trackOnly + 40) << dx;
}

TEST_F(Slider, EmptyRangeAndKnobWideBarGiveTheLeftEndNotNaN) {
  zoProgressBar fresh("fresh");
  EXPECT_EQ(fresh.fraction, 0.0f);
  EXPECT_EQ(fresh.value, 0.0f);
  bar->setRange(2.0f, 2.0f, 5.0f);
  EXPECT_EQ(bar->fraction, 0.0f);
  EXPECT_EQ(bar->value, 5.0f);
  EXPECT_EQ(gLastValue, 5.0f);

  bar->setRange(1.0f, 3.0f, 2.0f);
  bar->steps = 0;
  bar->offsetWidth = 20;  // as wide as it is high: the knob has no travel
  routeResize(W, H);
  dragTo(15);
  EXPECT_EQ(bar->fraction, 0.0f);
  EXPECT_EQ(bar->value, 1.0f);
  EXPECT_FALSE(std::isnan(gLastValue));
}

// A range so small that the division overflows, or a value off the range, puts the knob at the
// nearer end of the track, where it is drawn.
TEST_F(Slider, AnOverflowingRangeOrAValueOffTheRangePutsTheKnobAtAnEnd) {
  const struct {
    float minimum, maximum, value;
    float fraction;
  } cases[] = {
      {0.0f, 1e-45f, 1.0f, 1.0f},   // 1 / 1e-45 is infinite
      {0.0f, 1e-45f, -1.0f, 0.0f},  // minus infinity
      {-3e38f, 3e38f, 0.0f, 0.0f},  // an infinite range
      {0.0f, 4.0f, 6.0f, 1.0f},     // beyond the maximum
      {0.0f, 4.0f, -2.0f, 0.0f},    // below the minimum
      {0.0f, 4.0f, 3.0f, 0.75f},    // on the track: unchanged
  };
  const int bright = 150;  // knob over track; the track alone is about 51
  for (const auto& c : cases) {
    bar->setRange(c.minimum, c.maximum, c.value);
    EXPECT_FLOAT_EQ(bar->fraction, c.fraction) << c.maximum << " " << c.value;
    EXPECT_EQ(bar->value, c.value) << "the value is kept as given";
    frame();
    const int knobCentre = static_cast<int>(180 * c.fraction) + 10;
    EXPECT_GT(red(pixel(BX + knobCentre, BY + 15)), bright) << c.maximum << " " << c.value;
  }
}

zoUIBase* gPanelToDiscard = nullptr;
void discardPanelOnValue(float) {
  gPanelToDiscard->discard();
}

// The drag emits valueChanged inside the draw: a handler that discards the slider's panel there
// leaves the panel drawn to the end of that pass and destroyed after it.
TEST_F(Slider, AValueChangedHandlerMayDiscardThePanelDuringTheDraw) {
  zoLabel* after = add(new zoLabel("after"), 20, 200, 100, 20);  // drawn after the slider
  bar->setRange(0.0f, 4.0f, 0.0f);
  pressAt(BX + 5, BY + 10);
  gPanelToDiscard = panel;
  bar->valueChanged.connect(discardPanelOnValue);
  frame();
  EXPECT_EQ(gUIElementCount, 1) << "only the placeholder is left";
  EXPECT_NE(after, nullptr);
  frame();
  release();
  routeKeyDown(65, 1);
}

}  // namespace
