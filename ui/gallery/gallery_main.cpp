// ironflag-gallery: the toolkit gallery on the desktop. It takes no arguments; any answers with
// the usage line instead of opening a window.
#include <cstdio>
#include <cstring>

#include "app/desktop_run.h"
#include "ui/gallery/gallery.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    bool help =
        argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    std::fputs("usage: ironflag-gallery  (a window with every widget of the toolkit)\n",
               help ? stdout : stderr);
    return help ? 0 : 2;
  }
  return runOnDesktop(gGalleryApplication);
}
