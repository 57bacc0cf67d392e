#pragma once

// For widget tests of what the default error display and the start-up error show.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace messagebox {

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Waits, from inside whatever loop is running, for the next message box, notes what it
// shows and presses its OK button.
inline void answerNextMessageBox(SeenBox *seen)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
        timer->deleteLater();
    });
    timer->start(5);
}

} // namespace messagebox
