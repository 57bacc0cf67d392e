#pragma once

// What the start-up needs of the system before the application object connects to the display,
// and how it ends when the system cannot give it: with the program's one line on standard
// error and exit code 1, as when there is no display. Without these checks the start-up would
// wait for ever inside Qt (for a thread that never started, or for an answer of the X server
// whose file descriptor the program could not take), or crash.
namespace startupresources {

// Ends the program unless enough file descriptors are free for the start-up and the running
// program: the connection to the display, Qt's wake-up descriptors and the ones it opens for a
// moment (shared memory for a window's picture, a translation or picture file).
void requireFileDescriptors(const char *programName);

// From here until leftStartUp (once the main window has shown its first picture), running out
// of memory ends the program: a thread that Qt cannot start, for which Qt would wait for ever;
// the picture of a window that Qt cannot make, which would leave the window black; and an
// allocation failing where no handler runs. Call again after anything that replaces the
// message handler.
void watchThreadStarts(const char *programName);
void leftStartUp();

// Ends the program unless the X11 screen shows colours as they are, with at least 15 bits for a
// pixel: on a screen of colour tables (an 8-bit one) Qt can make no picture of a window at all,
// and every window would stay black. Does nothing on other platforms.
void requireScreen();

// Qt looks in the runtime directory once, while the application object opens the display, for
// a file that a sandbox would leave there. Without XDG_RUNTIME_DIR in the environment it makes a
// directory of its own for that look, in the temporary folder, and says so; the program writes
// no file and needs no runtime directory. Between these two calls the temporary folder Qt
// reads from the environment is one in which no directory can be made (the process file
// system), so the look finds nothing and makes nothing, and Qt's remarks about it are dropped;
// afterwards the environment is as it was.
void keepRuntimeDirectoryUnmade();
void runtimeDirectoryLooked();

} // namespace startupresources
