// The still layers of the play field (marble, grid lines, ground overlays and blocks) change only
// when the map, the camera or the window does. They are drawn once per change and kept as a copy
// of the pixels, which later frames show as one opaque quad. Where the back buffer keeps the last
// frame's pixels across the swap (proved with a marker pixel for every size), a frame that follows
// a complete picture of the same layers shows from the copy only the pixels the last frame drew
// over after the layers (gfx/batch's record); everything else already shows them.
#pragma once

// Draws the still layers with drawLayers, or shows the copy kept from an earlier frame of the
// same map, camera and viewport. Expects the camera's model-view matrix to be current; leaves
// the rendering state as the field's layers leave it (texturing, blending, alpha and depth
// tests on, modulate, colour white, point size 6). drawLayers must paint every pixel that the
// marble quad (-64, 0)-(64, 64) covers opaquely: the copy is kept only when that quad fills the
// view, so that nothing of the cleared frame beneath is kept with it.
void showStillLayers(void (*drawLayers)());

// "direct" in IRONFLAG_FIELD_DRAWING draws the still layers in every frame, as the reference the
// copies are checked against; "full" shows the whole copy in every frame, as the reference the
// frames restored in part are checked against.
bool stillLayersDrawnDirectly();

// True when the layers about to be shown paint every pixel of the window opaquely, so that the
// frame's colour clear beneath them can be dropped: the marble fills the view and the viewport
// is the whole window. False when the layers are drawn directly, so that the reference
// drawing keeps the clear.
bool stillLayersCoverWindow();

// Forgets the copy: for code that changes the pixels of a texture the layers use.
void forgetStillLayers();
