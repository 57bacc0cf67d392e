#pragma once

class QWidget;

namespace windowframe {

// On a Wayland desktop the program draws its windows' frames itself, and the frame Qt draws
// for a dialog offers minimising and maximising and shows the program icon. There, `dialog`
// gets no frame from Qt and this title bar instead, made a child of it: the caption, and a
// close box; dragging it moves the dialog. The dialog's controls go below it. Elsewhere the
// window manager draws the frame, and this gives nothing.
QWidget *drawDialogTitle(QWidget *dialog);

} // namespace windowframe
