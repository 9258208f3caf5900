// What the toolkit's files share between themselves and no user needs.
#pragma once

class zoUIBase;

// Takes a destroyed element out of the registry or its container, unless a teardown loop that
// does its own removing is running.
void detachFromOwner(zoUIBase* e);
bool uiShuttingDown();
bool isRegistered(const zoUIBase* e);
