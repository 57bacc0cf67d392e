#pragma once

class QGuiApplication;

// The program's place in the desktop session: which display it runs on, what it tells a
// session manager, and how it ends when the session ends under it.
namespace session {

// Picks the windowing system before the application object is made: X11 wherever an X server
// can be reached (a Wayland desktop's XWayland too, since the program's place, its one
// task-bar entry and its sizing line rely on X11), a Wayland compositor only where no X server
// can be, or the platform a test asks for. Where there is no display at all, says so in one
// line on standard error and returns false.
bool chooseDisplay(const char *programName);

// Called once the application object has opened the display chosen, first thing.
void displayOpened();

// Called once the application object exists. A session manager that asks is told the program
// agrees to end without asking the user, and that it is never to be started again, since it
// keeps nothing between runs; the session's end itself arrives as a quit request. When the
// display goes away under the program, it ends with exit code 0.
void joinSession(QGuiApplication *app, const char *programName);

// Called as the application object goes: from then on an ending display is no longer ours.
void leaveSession();

} // namespace session
