// The array editors on real elements: painting in real frames across skipped columns, the right
// press, mirroring and its bounds, the float editor's columns read back, and the zero divisors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "tests/ui/widget_fixture.h"
#include "ui/ui.h"

namespace {

int gValuesChanged = 0;
void countValuesChanged(void*) {
  ++gValuesChanged;
}

// ---------------------------------------------------------------------------------------------
// zoArrayEditor: 256 pixels wide so that the column is the mouse's offset from x = 10; 200 high,
// from y = 20.
// ---------------------------------------------------------------------------------------------
class IntEditor : public WidgetTest {
 protected:
  static constexpr int EX = 10, EY = 20, EH = 200;
  void SetUp() override {
    WidgetTest::SetUp();
    if (IsSkipped()) return;
    gValuesChanged = 0;
    values.fill(0);
    editor = add(new zoArrayEditor("ints"), EX, EY, 256, EH);
    editor->values = values.data();
    editor->valuesChanged.connect(countValuesChanged);
  }
  // The value painting stores with the mouse at window height y, scale 1.
  static int heightValue(int y) { return ((y - EY) * 256) / EH; }
  void hoverThenFrame(int column, int y) { routeMouseMove(EX + column, y), frame(); }

  std::array<int, 256> values;
  zoArrayEditor* editor = nullptr;
};

TEST_F(IntEditor, PaintingFillsTheColumnsSkippedBetweenTwoFrames) {
  const int y1 = 60, y2 = 150;
  const struct {
    int from, to;
    int fillFirst, fillLast;  // the entries that receive the second frame's value
  } cases[] = {
      {10, 20, 10, 20},  // right: the first column is painted over
      {20, 10, 10, 19},  // left: the first column keeps its value
      {10, 11, 11, 11},  // neighbours are no skip
      {11, 10, 10, 10}, {1, 255, 1, 255},
      {255, 0, 0, 254},  // column 0 lies on the editor's edge: reached while painting only
      {30, 30, 30, 30},
  };
  for (const auto& c : cases) {
    values.fill(0);
    hoverThenFrame(c.from, y1);
    routeLeftDown(gUIMouseX, gUIMouseY);
    ASSERT_EQ(editor->painting, 1) << c.from;
    frame();
    hoverThenFrame(c.to, y2);
    release();
    EXPECT_EQ(editor->painting, 0);
    std::string wrong;
    for (int i = 0; i < 256; ++i) {
      int expected = 0;
      if (i == c.from) expected = heightValue(y1);
      if (i >= c.fillFirst && i <= c.fillLast) expected = heightValue(y2);
      if (values[i] != expected) wrong += " " + std::to_string(i);
    }
    EXPECT_EQ(wrong, "") << c.from << " -> " << c.to;
  }
  EXPECT_EQ(gValuesChanged, 7) << "one emission per release";
}

// An editor hidden while it paints ends the painting there, with the one emission a release
// gives, and paints no more when it is shown again under the still held button.
TEST_F(IntEditor, HidingItWhilePaintingEndsThePainting) {
  hoverThenFrame(20, 60);
  routeLeftDown(gUIMouseX, gUIMouseY);
  frame();
  ASSERT_EQ(editor->painting, 1);
  editor->visible = false;
  frame();
  EXPECT_EQ(editor->painting, 0);
  EXPECT_EQ(gValuesChanged, 1);
  editor->visible = true;
  hoverThenFrame(40, 150);
  EXPECT_EQ(values[40], 0) << "no painting without a new press";
  release();
}

TEST_F(IntEditor, AboveTheEditorPaints255TimesScaleAndBelowIt0) {
  editor->scale = 3;
  const struct {
    int y;
    int value;
  } cases[] = {{250, 255 * 3}, {EY + 100, 128 * 3}, {5, 0}};
  for (const auto& c : cases) {
    values.fill(1);
    hoverThenFrame(40, EY + 10);
    routeLeftDown(gUIMouseX, gUIMouseY);
    hoverThenFrame(40, c.y);  // the panel's mouse, beyond the editor
    release();
    EXPECT_EQ(values[40], c.value) << "mouse at " << c.y;
  }
}

TEST_F(IntEditor, RightPressZeroesOneEntryAndEmitsOnceEvenWhilePainting) {
  values.fill(7);
  hoverThenFrame(10, EY + 100);
  routeLeftDown(gUIMouseX, gUIMouseY);
  frame();
  const std::array<int, 256> painted = values;
  gValuesChanged = 0;
  routeMouseMove(EX + 50, EY + 100);
  routeRightDown(gUIMouseX, gUIMouseY);
  EXPECT_EQ(gValuesChanged, 1);
  EXPECT_EQ(editor->column, 50);
  EXPECT_EQ(editor->painting, 1);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(values[i], i == 50 ? 0 : painted[i]) << i;
}

TEST_F(IntEditor, MirrorCopies1To126OntoTheTopAndLeavesTheMiddle) {
  editor->mirror = 1;
  for (int i = 0; i < 256; ++i) values[i] = 1000 + i;
  hoverThenFrame(10, EY + 100);
  routeLeftDown(gUIMouseX, gUIMouseY);
  release();  // no frame between: nothing painted, only the mirror
  const struct {
    int entry, value;
  } cases[] = {{255, 1001}, {130, 1126}, {200, 1056}, {129, 1129}, {128, 1128},
               {127, 1127}, {126, 1126}, {1, 1001},   {0, 1000}};
  for (const auto& c : cases) EXPECT_EQ(values[c.entry], c.value) << c.entry;
  EXPECT_EQ(gValuesChanged, 1);

  values[5] = 77;  // a right press mirrors too
  routeMouseMove(EX + 5, EY + 100);
  routeRightDown(gUIMouseX, gUIMouseY);
  EXPECT_EQ(values[5], 0);
  EXPECT_EQ(values[251], 0);
}

TEST_F(IntEditor, SetValuesCopiesAll256) {
  std::array<int, 256> source;
  for (int i = 0; i < 256; ++i) source[i] = 3 * i;
  editor->setValues(source.data());
  EXPECT_EQ(values, source);
}

// ---------------------------------------------------------------------------------------------
// zoArrayEditorF: 64 floats, 128 pixels wide from x = 40.
// ---------------------------------------------------------------------------------------------
class FloatEditor : public WidgetTest {
 protected:
  static constexpr int EX = 40, EY = 20, EH = 200;
  void SetUp() override {
    WidgetTest::SetUp();
    if (IsSkipped()) return;
    values.fill(0.0f);
    editor = add(new zoArrayEditorF("floats"), EX, EY, 128, EH);
    editor->values = values.data();
    editor->length = 64;
    editor->maximum = 2.0f;
  }
  std::array<float, 64> values;
  zoArrayEditorF* editor = nullptr;
};

TEST_F(FloatEditor, BarIStandsAtTwiceIAndTheMouseColumnAt100PixelsIs50) {
  for (int i = 0; i < 64; i += 2) values[i] = 2.0f;  // even bars full height, odd ones empty
  values[50] = 1.0f;                                 // the column under the mouse: half height
  routeMouseMove(EX + 100, EY + 10);
  frame();
  EXPECT_EQ(editor->column, 50);
  const int mid = EY + EH / 4;
  const struct {
    const char* what;
    int x, y;
    int r, g, b;
  } cases[] = {
      {"bar 2", EX + 4, mid, 153, 204, 255},
      {"bar 30", EX + 60, mid, 153, 204, 255},
      {"bar 62", EX + 125, mid, 153, 204, 255},
      {"bar 3 empty", EX + 6, mid, 0, 0, 0},
      {"bar 31 empty", EX + 62, mid, 0, 0, 0},
      {"bar 50, red", EX + 101, mid, 255, 0, 0},
      {"cursor above bar 50", EX + 101, EY + 3 * EH / 4, 102, 102, 102},
  };
  for (const auto& c : cases) {
    const uint32_t p = pixel(c.x, c.y);
    EXPECT_NEAR(red(p), c.r, 2) << c.what;
    EXPECT_NEAR(green(p), c.g, 2) << c.what;
    EXPECT_NEAR(blue(p), c.b, 2) << c.what;
  }
}

TEST_F(FloatEditor, PaintingAboveStoresMoreThanTheMaximumInProportion) {
  routeMouseMove(EX + 20, EY + 10), frame();
  routeLeftDown(gUIMouseX, gUIMouseY);
  routeMouseMove(EX + 20, EY + 250), frame();  // 250 of 200 pixels
  release();
  EXPECT_FLOAT_EQ(values[10], 2.0f * 250.0f / 200.0f);
}

TEST_F(FloatEditor, MirrorNeedsMoreThanFourEntries) {
  const struct {
    int length;
    int target, source;  // -1: nothing changes
  } cases[] = {{5, -1, -1}, {6, 5, 1}, {64, 63, 1}, {64, 34, 30}};
  editor->mirror = 1;
  for (const auto& c : cases) {
    for (int i = 0; i < 64; ++i) values[i] = static_cast<float>(i);
    editor->length = c.length;
    editor->releaseLeft();
    for (int i = 0; i < c.length; ++i) {
      const float expected = static_cast<float>(i == c.target ? c.source : i);
      if (i != c.target && c.length == 64 && i > 33) continue;  // mirrored, checked elsewhere
      EXPECT_EQ(values[i], expected) << "length " << c.length << ", entry " << i;
    }
  }
  EXPECT_EQ(values[31], 31.0f);  // the middle of 64 stays
  EXPECT_EQ(values[32], 32.0f);
  EXPECT_EQ(values[33], 33.0f);
}

TEST_F(FloatEditor, SetValuesWritesNoFurtherThanLength) {
  float small[12];
  for (float& v : small) v = -1.0f;
  editor->values = small;
  editor->length = 10;
  int source[256];
  for (int i = 0; i < 256; ++i) source[i] = i + 1;
  editor->setValues(source);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(small[i], static_cast<float>(i + 1));
  EXPECT_EQ(small[10], -1.0f);
  EXPECT_EQ(small[11], -1.0f);
}

// ---------------------------------------------------------------------------------------------
// Zero divisors: a zero scale or maximum draws flat bars and paints 0; an editor with no width
// has only column 0, one with no height paints 0.
// ---------------------------------------------------------------------------------------------
class ZeroDivisors : public WidgetTest {};

TEST_F(ZeroDivisors, DrawFlatBarsAndPaintDefinedValues) {
  std::array<int, 256> ints;
  std::array<float, 8> floats;
  zoArrayEditor* intEditor = add(new zoArrayEditor("ints"), 0, 20, 256, 100);
  zoArrayEditorF* floatEditor = add(new zoArrayEditorF("floats"), 0, 150, 256, 100);
  intEditor->values = ints.data();
  floatEditor->values = floats.data();
  floatEditor->length = 8;
  const struct {
    const char* what;
    int scale, width, height;
    float maximum;
    bool flat;  // bars of 5 and 5.0 would show
    int column, painted;
    float paintedF;  // the mouse is 40 pixels above each editor's y
  } cases[] = {
      {"zero scale and maximum", 0, 256, 100, 0.0f, true, 120, 0, 0.0f},
      {"no width", 1, 0, 100, 1.0f, false, 0, 102, 0.4f},
      {"no height", 1, 256, 0, 1.0f, true, 120, 0, 0.0f},
      {"negative width", 1, -40, 100, 1.0f, false, 0, 102, 0.4f},
      {"negative height", 1, 256, -30, 1.0f, true, 120, 0, 0.0f},
  };
  for (const auto& c : cases) {
    ints.fill(5), floats.fill(5.0f);
    intEditor->scale = c.scale;
    floatEditor->maximum = c.maximum;
    intEditor->offsetWidth = floatEditor->offsetWidth = c.width;
    intEditor->offsetHeight = floatEditor->offsetHeight = c.height;
    routeResize(W, H);
    routeMouseMove(120, 60);
    frame();
    if (c.flat) {
      EXPECT_EQ(blue(pixel(141, 22)), 0) << c.what << ": int bars flat";
      EXPECT_EQ(blue(pixel(141, 152)), 0) << c.what << ": float bars flat";
    }
    // The float editor reads the same panel mouse 130 pixels lower: move it for its turn.
    intEditor->pressLeft();
    frame();
    intEditor->releaseLeft();
    routeMouseMove(120, 190);
    frame();
    floatEditor->pressLeft();
    frame();
    floatEditor->releaseLeft();
    EXPECT_EQ(intEditor->column, c.column) << c.what;
    EXPECT_EQ(ints[intEditor->column], c.painted) << c.what;
    const int floatColumn = c.width > 0 ? 120 * 8 / 256 : 0;
    EXPECT_EQ(floatEditor->column, floatColumn) << c.what;
    EXPECT_FLOAT_EQ(floats[floatColumn], c.paintedF) << c.what;
  }
}

// An editor without entries, no array or a length below 1, draws its frame and caption, paints
// and zeroes nothing and reports nothing.
TEST_F(ZeroDivisors, AnEditorWithoutEntriesDrawsItsFrameAndEditsNothing) {
  std::array<float, 4> floats;
  const struct {
    const char* what;
    bool hasArray;
    int length;
  } cases[] = {{"length 0", true, 0}, {"negative length", true, -3}, {"no array", false, 4}};
  zoArrayEditor* intEditor = add(new zoArrayEditor("ints"), 0, 150, 256, 100);
  zoArrayEditorF* floatEditor = add(new zoArrayEditorF("floats"), 0, 20, 256, 100);
  intEditor->valuesChanged.connect(countValuesChanged);
  floatEditor->valuesChanged.connect(countValuesChanged);
  for (const auto& c : cases) {
    floats.fill(1.0f);
    floatEditor->values = c.hasArray ? floats.data() : nullptr;
    floatEditor->length = c.length;
    gValuesChanged = 0;
    for (zoUIBase* editor :
         {static_cast<zoUIBase*>(intEditor), static_cast<zoUIBase*>(floatEditor)}) {
      const int y = editor->y + 50;
      routeMouseMove(120, y), routeLeftDown(120, y);
      frame();
      routeLeftUp(120, y), routeRightDown(120, y), routeRightUp(120, y);
    }
    int edge = 0;  // the float editor's bottom edge, on one of the rows beside y 20
    for (int y = 19; y <= 21; ++y) edge = std::max(edge, red(pixel(100, y)));
    EXPECT_GT(edge, 60) << c.what << ": the frame is drawn";
    EXPECT_EQ(gValuesChanged, 0) << c.what;
    EXPECT_EQ(floatEditor->column, 0) << c.what;
    for (float v : floats) EXPECT_EQ(v, 1.0f) << c.what;
  }
}

}  // namespace
