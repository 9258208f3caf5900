// The level editor: a stage of the map as a grid of cells with the start places marked, a
// palette of the game's own sprites, stages, mirror, undo, the file name with New, Open, Save
// and Play, and the check results, all drawn with the toolkit.
#pragma once

#include "app/application.h"

// The file to open at start (ironflag-editor FILE); a name without a '/' is looked for in the
// levels folder. Without one, or when it does not exist yet, the editor starts a new level of
// that name.
void setEditorStartFile(const char* name);

// setUp starts the toolkit, loads the sprite sheet and builds the editor; tearDown shuts the
// toolkit down; the dump adds the editor key to the toolkit's ui key.
extern const zoApplication gEditorApplication;
