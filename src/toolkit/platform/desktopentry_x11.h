#pragma once

#include "platform/desktopentry.h"

#include <memory>

// The program's one task-bar entry on an X11 desktop, or nothing when the program does not run
// on X11, was built without the X libraries, or the X server cannot shape windows. Where the
// window manager cannot keep a window off its task bar (no window manager yet, or one without
// the extended hints), the entry leaves every window its ordinary entry, as the plain one does.
std::unique_ptr<DesktopEntry> createX11DesktopEntry();
