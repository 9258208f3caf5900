// The window procedure and the key-state table.
#include "app/input.h"

#include <cstring>

#include "app/main_loop.h"
#include "app/window.h"
#include "signals/signals.h"

// Codes 256 apart share an entry: 300 lands on 300 % 256 = 44.
unsigned char gKeys[KEY_TABLE_SIZE] = {};
bool (*gCloseRequested)() = nullptr;

// The sign is tested first because % keeps it in C++: -1 % 256 is -1, an index before the table.
void setKeyDown(int key) {
  if (key >= 0) gKeys[key % KEY_TABLE_SIZE] = 1;
}

void setKeyUp(int key) {
  if (key >= 0) gKeys[key % KEY_TABLE_SIZE] = 0;
}

int isKeyDown(int key) {
  return key >= 0 ? gKeys[key % KEY_TABLE_SIZE] : 0;
}

// Only the table changes; no key-up signal is emitted for keys that were down.
void clearKeys() {
  std::memset(gKeys, 0, sizeof gKeys);
}

namespace {
// Client y counts from the top edge; the signals count from the bottom. Both words are signed,
// so a captured drag beyond any edge reports the true distance.
int yFromBottom(intptr_t lParam) {
  // In a window 600 high, a client y of 10 gives 590, and -5, above the top edge, gives 605.
  return static_cast<int>(gClientHeight) - signedHighWord(lParam);
}
}  // namespace

intptr_t windowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  int x = signedLowWord(lParam);
  switch (message) {
    case WM_SIZE:
      applyResize(signedLowWord(lParam), highWord(lParam));
      return 0;
    case WM_CLOSE:
      // Only asks the loop to quit. The window stays until endMainLoop destroys it, so the
      // settings are saved first and the current pass still draws its frame.
      if (gCloseRequested == nullptr || gCloseRequested()) gPlatform->postQuitMessage(0);
      return 0;
    case WM_DESTROY:
      return 0;
    case WM_KEYDOWN: {
      int key = static_cast<int>(wParam);
      setKeyDown(key);
      // The table is set before the signal, so a handler that calls isKeyDown sees the key as
      // down. The second argument is 1 for a fresh press and 0 for a repeat of a held key.
      gKeyDownSignal.emit(key, (lParam & KEY_PREVIOUS_STATE_BIT) ? 0 : 1);
      return 0;
    }
    case WM_KEYUP:
      setKeyUp(static_cast<int>(wParam));
      gKeyUpSignal.emit(static_cast<int>(wParam));
      return 0;
    case WM_CHAR:
      gCharSignal.emit(static_cast<int>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      if (!gRelativeMouse) gMouseMoveSignal.emit(x, static_cast<int16_t>(yFromBottom(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      // With the capture, a drag that leaves the window still reports its moves and its release
      // here.
      gPlatform->setCapture(window);
      gLeftDownSignal.emit(x, yFromBottom(lParam));
      return 0;
    case WM_LBUTTONUP:
      gLeftUpSignal.emit(x, yFromBottom(lParam));
      gPlatform->releaseCapture();
      return 0;
    case WM_RBUTTONDOWN:
      gPlatform->setCapture(window);
      gRightDownSignal.emit(x, yFromBottom(lParam));
      return 0;
    case WM_RBUTTONUP:
      gRightUpSignal.emit(x, yFromBottom(lParam));
      gPlatform->releaseCapture();
      return 0;
    default:
      return gPlatform->defWindowProc(window, message, wParam, lParam);
  }
}
