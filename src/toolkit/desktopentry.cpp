/*
 * Builds a DesktopEntry on the heap and gives the caller sole ownership.
 */
#include "toolkit/desktopentry.h"

std::unique_ptr<DesktopEntry> DesktopEntry::create()
{
    return std::make_unique<DesktopEntry>();
}
