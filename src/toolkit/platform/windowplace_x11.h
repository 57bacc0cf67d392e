#pragma once

class QObject;

// Keeps Qt's idea of where the program's windows are on an X11 screen true to the server, for
// the menus that open at places worked out from it. Does nothing elsewhere.
void keepWindowPlacesTrue(QObject *owner);
