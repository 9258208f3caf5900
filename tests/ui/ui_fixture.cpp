/*
 * Starts and stops the toolkit around each test, and keeps the call log that recordCall fills and
 * takeCalls empties.
 */
#include "tests/ui/ui_fixture.h"

#include "tests/ui/ui_routers.h"

std::string gUICalls;

void recordCall(char element, char call) {
  // The blank goes only between entries, so two calls read "aG aL".
  if (!gUICalls.empty()) gUICalls += ' ';
  gUICalls += element;
  gUICalls += call;
}

void UITest::SetUp() {
  testing::internal::CaptureStdout();
  initUI();
  testing::internal::GetCapturedStdout();
  gUICalls.clear();
}

void UITest::TearDown() {
  testing::internal::CaptureStdout();
  shutdownUI();
  testing::internal::GetCapturedStdout();
  disconnectUIRouters();
  gUIHoverIndex = gUIFocusIndex = gUIModalIndex = 0;
  gUIWidth = gUIHeight = 128;
}

std::string UITest::takeCalls() {
  std::string calls = gUICalls;
  gUICalls.clear();
  return calls;
}
