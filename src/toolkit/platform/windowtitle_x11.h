#pragma once

class QObject;

// Keeps the old title property (WM_NAME) of every top-level window of the program readable
// for window managers and task bars that read only it, on X11. Does nothing elsewhere.
void keepOldTitlesLatin1(QObject *owner);
