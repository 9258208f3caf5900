// ironflag-gallery: the toolkit gallery on the desktop.
#include "app/desktop_run.h"
#include "ui/gallery/gallery.h"

int main() {
  return runOnDesktop(gGalleryApplication);
}
