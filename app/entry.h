// The process entry shared by ironflag and ironflag-replay: start-up, main loop, shut-down.
#pragma once

int ironflagEntry();
