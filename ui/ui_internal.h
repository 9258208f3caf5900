// What the toolkit's files share between themselves and no user needs.
#pragma once

class zoUIBase;

// Takes a destroyed element out of the registry or its container, unless a teardown loop that
// does its own removing is running.
void detachFromOwner(zoUIBase* e);
bool uiShuttingDown();
bool isRegistered(const zoUIBase* e);
// Puts a new placeholder into entry 0 when the old one was destroyed under the running toolkit.
void replaceRegistryPlaceholder(zoUIBase* destroyed);
// Takes the hover and the focus off hidden elements and their children, in the whole tree; a
// hidden element that holds the left button's press gets its release first, as a release away
// from it would give (no click), so that its press, a drag or painting ends.
void settleHiddenElements();
// Between a left press the routers handed on and its release.
bool uiLeftButtonHeld();
// Puts e into the list of discarded elements.
void queueDiscarded(zoUIBase* e);
// Destroys every element discarded since the last call (end of the UI pass, shutdownUI).
void destroyDiscarded();
