// The whole toolkit through the real ironflag-replay --gallery: a scripted tour clicks, types,
// drags a slider and paints an array, and the ui dump and the screenshot show the results.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/replay_runner.h"

namespace {

// The raw value of `key` ("class", "checked", ...) of the element whose text is `text`; with
// next, the same key of the element that follows it.
std::string elementField(const std::string& json, const std::string& text, const std::string& key,
                         bool next = false) {
  size_t at = json.find("\"text\":\"" + text + "\"");
  if (at == std::string::npos) return "";
  const std::string name = "\"" + key + "\":";
  if (next) at = json.find("\"class\":", at);
  at = key == "class" && !next ? json.rfind(name, at) : json.find(name, at + 1);
  if (at == std::string::npos) return "";
  at += name.size();
  size_t end = at;
  if (json[at] == '[') {
    end = json.find(']', at) + 1;
  } else if (json[at] == '"') {
    end = json.find('"', at + 1) + 1;
  } else {
    end = json.find_first_of(",}", at);
  }
  return json.substr(at, end - at);
}

std::vector<int> intArray(const std::string& raw) {
  std::vector<int> values;
  std::stringstream in(raw.substr(1));
  int v;
  char separator;
  while (in >> v) {
    values.push_back(v);
    in >> separator;
  }
  return values;
}

class GalleryTour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = new ReplayRun(
        ReplayRun::galleryFile(GALLERY_SCRIPTS "/tour.script", {"ALSOFT_DRIVERS=null"}));
  }
  static void TearDownTestSuite() { delete run; }
  static ReplayRun* run;
};
ReplayRun* GalleryTour::run = nullptr;

TEST_F(GalleryTour, RunsToTheEndWithTheToolkitsLines) {
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->err, "");
  EXPECT_EQ(run->out.rfind("zoUI Init\n", 0), 0u) << run->out;
}

TEST_F(GalleryTour, ClicksCountAndToggle) {
  const std::string before = run->file("before.json"), after = run->file("after.json");
  ASSERT_NE(after, "");
  EXPECT_EQ(elementField(before, "Option A", "checked"), "0");
  EXPECT_EQ(elementField(after, "Option A", "checked"), "1");
  EXPECT_EQ(elementField(after, "Option B", "checked"), "1") << "untouched";
  // The counters follow their widgets: "Press me", the image button, the click area.
  EXPECT_EQ(elementField(after, "Press me", "text", true), "\"1\"");
  EXPECT_EQ(elementField(after, "Image", "text", true), "\"1\"");
  EXPECT_EQ(elementField(after, "[click area]", "text", true), "\"1\"");
  EXPECT_EQ(elementField(after, "A is on, B is on", "class"), "\"zoLabel\"");
}

TEST_F(GalleryTour, TypingAndSelectingInTheEditField) {
  const std::string after = run->file("after.json");
  const std::string text = "Edit me, then select world";
  EXPECT_EQ(elementField(after, text, "class"), "\"zoEditField\"");
  EXPECT_EQ(elementField(after, text, "selStart"), "0");
  EXPECT_EQ(elementField(after, text, "selEnd"), std::to_string(text.size()));
  EXPECT_EQ(elementField(after, text, "selectionText"), "\"" + text + "\"");
  EXPECT_EQ(elementField(after, "Selected:", "text", true), "\"" + text + "\"") << "the echo";
}

TEST_F(GalleryTour, TheSliderSnapsToItsMiddleStep) {
  const std::string dragging = run->file("dragging.json"), after = run->file("after.json");
  EXPECT_EQ(elementField(dragging, "steps", "pressed"), "true");
  EXPECT_EQ(elementField(dragging, "steps", "fraction"), "0.5");
  EXPECT_EQ(elementField(after, "steps", "value"), "2");
  EXPECT_EQ(elementField(after, "steps", "steps"), "5");
  EXPECT_EQ(elementField(after, "5 steps, 0 to 4", "class"), "\"zoLabel\"");
  EXPECT_EQ(elementField(after, "2.00", "class"), "\"zoLabel\"") << "the value label";
}

TEST_F(GalleryTour, TheStrokeIsPaintedAcrossAndMirrored) {
  const std::vector<int> before =
      intArray(elementField(run->file("before.json"), "256 ints, mirrored", "values"));
  const std::vector<int> after =
      intArray(elementField(run->file("after.json"), "256 ints, mirrored", "values"));
  ASSERT_EQ(before.size(), 256u);
  ASSERT_EQ(after.size(), 256u);
  // Columns 57 (mouse x 400) to 145 (x 500) hold the last frame's height, 181 (y 250).
  for (int i = 57; i <= 126; ++i) EXPECT_EQ(after[i], 181) << i;
  for (int i = 1; i <= 126; ++i) EXPECT_EQ(after[256 - i], after[i]) << i;
  for (int i = 1; i < 57; ++i) EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_EQ(elementField(run->file("after.json"), "256 ints, mirrored", "painting"), "0");
}

TEST_F(GalleryTour, TheScreenshotShowsTheBackdropAndThePaintedBars) {
  Ppm image;
  ASSERT_TRUE(readPpm(run->path("after.ppm"), image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const uint8_t* backdrop = image.at(320, 2);  // between the panels
  EXPECT_NEAR(backdrop[0], 41, 2);
  EXPECT_NEAR(backdrop[1], 48, 2);
  EXPECT_NEAR(backdrop[2], 59, 2);
  // A painted bar of the int editor, well above the wave's trough there: its light blue.
  const uint8_t* bar = image.at(420, 260);
  EXPECT_GT(bar[2], 200);
  EXPECT_GT(bar[1], 150);
}

// ---------------------------------------------------------------------------------------------
// Clicks reach only what is seen and pointed at, on the buttons panel: hidden under a still
// mouse, highlighted from the keyboard, a press dragged off into the gap below the panel.
// ---------------------------------------------------------------------------------------------
class GalleryClicks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = new ReplayRun(ReplayRun::galleryFile(GALLERY_SCRIPTS "/hidden_keys_drag.script",
                                               {"ALSOFT_DRIVERS=null"}));
  }
  static void TearDownTestSuite() { delete run; }
  // The click counter of "Press me" in the named dump.
  static std::string clicks(const std::string& dump) {
    return elementField(run->file(dump + ".json"), "Press me", "text", true);
  }
  static std::string field(const std::string& dump, const std::string& text,
                           const std::string& key) {
    return elementField(run->file(dump + ".json"), text, key);
  }
  static ReplayRun* run;
};
ReplayRun* GalleryClicks::run = nullptr;

TEST_F(GalleryClicks, AHiddenPanelLosesItsHoverAndAnswersNoClick) {
  ASSERT_EQ(run->status, 0) << run->err;
  for (const char* dump : {"hidden", "hiddenByButton"}) {
    SCOPED_TRACE(dump);
    EXPECT_EQ(field(dump, "Labels and buttons", "visible"), "false");
    EXPECT_EQ(field(dump, "Labels and buttons", "hovered"), "false");
    EXPECT_EQ(field(dump, "Labels and buttons", "focused"), "false");
    EXPECT_EQ(field(dump, "Press me", "hovered"), "false");
    EXPECT_EQ(field(dump, "Hide [F2]", "hovered"), "false");
  }
  EXPECT_EQ(clicks("hidden"), "\"1\"");
  EXPECT_EQ(clicks("clickedHidden"), "\"1\"") << "the hidden Press me was clicked";
  EXPECT_EQ(clicks("lit"), "\"1\"") << "a click after its own Hide button hid the panel";
}

TEST_F(GalleryClicks, AClickInTheGapIgnoresTheKeyboardsHighlight) {
  EXPECT_EQ(field("lit", "Press me", "hovered"), "true");
  EXPECT_EQ(field("lit", "Labels and buttons", "visible"), "true");
  EXPECT_EQ(clicks("clickedGap"), "\"1\"") << "the highlighted Press me was clicked";
  EXPECT_EQ(field("clickedGap", "Labels and buttons", "hovered"), "false");
}

TEST_F(GalleryClicks, APressDraggedOffThePanelClicksOnlyWhenReleasedBackOnTheButton) {
  EXPECT_EQ(clicks("dragged"), "\"1\"") << "released in the gap, Press me was clicked";
  EXPECT_EQ(field("dragged", "Press me", "pressed"), "false");
  EXPECT_EQ(clicks("back"), "\"2\"");
}

}  // namespace
