// The display server lost under the running program: one line, status 1, at any moment from the
// start of the video subsystem on, and never a crash or the display library's own lines.
#pragma once

// Before SDL's video starts: the connection SDL is about to open is watched from its first
// request (Xlib's I/O error handler, and a fault handler for the GL drivers that read a reply a
// dead server never sent).
void watchForDisplayLoss();
// After SDL's video has started, in case it set handlers of its own.
void keepWatchingDisplay();
