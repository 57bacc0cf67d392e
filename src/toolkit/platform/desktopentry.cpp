/*
 * Picks the X11 entry when one is available, otherwise the plain DesktopEntry.
 */
#include "platform/desktopentry.h"

#include "platform/desktopentry_x11.h"

std::unique_ptr<DesktopEntry> DesktopEntry::create()
{
    if (std::unique_ptr<DesktopEntry> entry = createX11DesktopEntry())
        return entry;
    return std::make_unique<DesktopEntry>();
}
