#pragma once

#include <QString>

class QWidget;
class QIcon;

// How the program as a whole appears on the desktop: its one task-bar entry, and minimising
// and restoring all its windows together. The application object talks to the desktop only
// through this seam, so that a desktop without the needed window-manager support still runs
// the program, with the ordinary entry that each window gets there. This plain entry is that
// one: it leaves every window its own ordinary entry. On an X11 desktop whose window manager
// can keep windows off its task bar there is one entry for the whole program instead
// (desktopentry_x11.h).
class DesktopEntry
{
public:
    virtual ~DesktopEntry() = default;

    virtual void setTitle(const QString &title) { (void)title; }
    virtual void setIcon(const QIcon &icon) { (void)icon; }
    // Called once, before the main window is first shown. A close request for the entry
    // becomes a close request for this window.
    virtual void attachMainWindow(QWidget *mainWindow) { (void)mainWindow; }
    // Called for every top-level window of the program just before it is shown.
    virtual void windowAboutToShow(QWidget *window) { (void)window; }
    // Removes the entry; called at teardown, after all windows are hidden.
    virtual void remove() { }
};
