#pragma once

// Helpers shared by the grid's widget tests: a window holding a grid with the main window's
// grid settings at its stored size, key strokes pressed as the keyboard would, and the
// reading of the screen (tests/common/screenpixels.h, which the storms share).
//
// The grid is 788 x 505 with a 2-pixel sunken edge; inside it the client area is 768 x 485 at
// (2, 2), with 16-pixel scroll bars right of and below it. Columns are 75 + 1 pixels and rows
// 16 + 1, so in client pixels column c (c >= 1) starts at 76 * c and row r at 17 * r:
//
//   x:  0    76   152  ...  760  768|        y:  0  17  34 ... 476  485|
//       | 0  | 1  | 2  ... | 10 (cut)         | 0 | 1 | 2 ... | 28 (cut)

#include "../common/keystrokes.h"
#include "../common/screenpixels.h"
#include "../common/storedgrid.h"
#include "platform/fonts.h"
#include "gridwidget/stringgrid.h"
#include "umain.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace gridtesting {

inline const QColor black(0, 0, 0);
inline const QColor white(255, 255, 255);
inline const QColor silver(192, 192, 192);
inline const QColor grey(128, 128, 128);
inline const QColor navy(0, 0, 128);
// A focus-rectangle dot on navy: every bit of the colour inverted.
inline const QColor navyDot(255, 255, 127);

using storedgrid::storedSettings;

using screenpixels::drawnAnew;
using screenpixels::firstDifference;
using screenpixels::onScreen;
using screenpixels::screenAgainstFullRepaint;
using screenpixels::settle;

// The client pixel where a data cell's content starts.
inline QPoint cellOrigin(int col, int row)
{
    return QPoint(76 * col, 17 * row);
}

// A top-level window with the grid at the stored size and, below it, a push button: a second
// control that Tab or the arrows could wrongly move the focus to.
struct GridWindow
{
    std::unique_ptr<QWidget> window;
    TStringGrid *grid = nullptr;
    QPushButton *other = nullptr;

    explicit GridWindow(const GridSettings &settings = storedSettings(), QSize gridSize = QSize(788, 505))
        : window(std::make_unique<QWidget>())
    {
        window->setFont(fonts::resolve(FontSpec()));
        window->resize(gridSize.width(), gridSize.height() + 30);
        grid = new TStringGrid(window.get());
        grid->setSettings(settings);
        grid->setGeometry(QRect(QPoint(0, 0), gridSize));
        other = new QPushButton(QStringLiteral("Andere"), window.get());
        other->setGeometry(0, gridSize.height() + 2, 80, 26);
    }

    // Shows the window, waits until it is active and gives the grid the focus.
    bool showActive()
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        grid->setFocus(Qt::ActiveWindowFocusReason);
        return QTest::qWaitFor([this] { return grid->hasFocus(); });
    }

    QImage picture() const { return grid->grab().toImage(); }

    // A pixel of the picture, in client coordinates.
    QColor clientPixel(const QImage &picture, int x, int y) const
    {
        const QPoint at = grid->clientOrigin() + QPoint(x, y);
        return picture.pixelColor(at);
    }
};

// The program's main window made afresh from its stored description, for one test: what an
// earlier test left in a window (cells, the editor, the view, the focus) cannot reach it.
inline std::unique_ptr<TForm1> freshMainWindow()
{
    auto form = std::make_unique<TForm1>();
    form->loadDescription();
    return form;
}

using keystrokes::Stroke;
using keystrokes::strokes;

// Presses the strokes on whatever has the keyboard focus, as the keyboard would.
inline void pressKeys(const QString &keys)
{
    for (const Stroke &stroke : strokes(keys)) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            throw std::runtime_error("no widget has the keyboard focus");
        if (stroke.key == 0) {
            const QChar ch = stroke.text.at(0);
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key(ch.toUpper().unicode()), stroke.text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key(ch.toUpper().unicode()),
                                stroke.text, Qt::NoModifier);
        } else {
            QTest::keyClick(target, Qt::Key(stroke.key), stroke.modifiers);
        }
    }
}

// Mouse input through the window, as the platform delivers it: the widget under the pointer
// receives it, and two presses in quick succession make a double click. Points are in the
// given widget's coordinates.
inline QPoint inWindow(QWidget *widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

inline void click(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, modifiers, inWindow(widget, at));
}

inline void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(widget, at));
}

inline void press(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget->window()->windowHandle(), button, Qt::NoModifier, inWindow(widget, at));
}

inline void move(QWidget *widget, QPoint at)
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, at));
}

inline void release(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(widget->window()->windowHandle(), button, Qt::NoModifier, inWindow(widget, at));
}

inline QString describe(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

inline QString describe(const QColor &colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace gridtesting
