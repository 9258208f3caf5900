// The toolkit gallery: every widget of the toolkit in framed panels, and nothing of the game. The
// place to see and try a widget, and where whole-toolkit tests run.
#pragma once

#include "app/application.h"

// setUp starts the toolkit and builds the gallery; tearDown shuts the toolkit down; the dump is
// the toolkit's ui key.
extern const zoApplication gGalleryApplication;
