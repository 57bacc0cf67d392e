#pragma once

// The string grid's steps for a storm (tests/common/storm.h): keys to the grid and its editor,
// typing, pasting, clicks anywhere on the grid, scroll-bar arrows, trough, box and commands,
// drags of the header lines with keys pressed during them, clicks in the editor, the grid
// resized, and another window active for a while.
// The check compares what the screen shows of the grid, the window's backing store as
// incremental painting has left it, with the grid drawn anew.
//
// Input goes in through the grid's window as the platform delivers it (gridtesting.h), so the
// widget under the pointer receives it and two quick presses make a double click.

#include "../common/screenpixels.h"
#include "../common/storm.h"
#include "gridtesting.h"

#include "gridwidget/inplaceedit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <iterator>
#include <memory>

namespace gridstorm {

inline QString describe(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

inline QString stateOf(const TStringGrid *grid)
{
    static const char *const forms[] = {"idle", "editing", "out of view", "suspended"};
    return QStringLiteral("current %1, top-left %2, editor %3")
        .arg(describe(grid->currentCell()), describe(grid->topLeftCell()),
             QLatin1String(forms[int(grid->editorForm())]));
}

// The window that keys go to as the platform delivers them: the one with the focus, while it
// shows. The offscreen platform activates a window that shows with an event of its own, which
// may come after the window has already gone again (a menu opened and closed by one click):
// the hidden menu would then take the keys, and with them even the entries' access keys while
// a modal dialog shows. An X server never leaves the input focus on a window that is not
// mapped, so no key goes to one here either.
inline QWindow *keyWindow()
{
    QWindow *window = QGuiApplication::focusWindow();
    return window && window->isVisible() ? window : nullptr;
}

// A key as QTest sends it (the modifiers pressed first and released last), each event only
// while its window still exists and shows. A key may end the window it went to, a menu
// closing (a context menu deletes itself) or the program ending, and QTest would send the rest
// of the stroke to the deleted window; the platform drops it. A caller that sends a stroke in
// parts keeps the window in a QPointer between them.
inline void sendKey(QTest::KeyAction action, const QPointer<QWindow> &window, Qt::Key key, const QString &text,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const auto send = [&window](bool press, int code, Qt::KeyboardModifiers state, const QString &typed) {
        if (!window || !window->isVisible())
            return;
        qt_handleKeyEvent(window, press ? QEvent::KeyPress : QEvent::KeyRelease, code, state, typed);
        QCoreApplication::processEvents();
    };
    struct Modifier
    {
        Qt::KeyboardModifier flag;
        Qt::Key key;
    };
    static constexpr Modifier order[] = {
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::MetaModifier, Qt::Key_Meta},
    };
    if (action != QTest::Release) {
        Qt::KeyboardModifiers down;
        for (const Modifier &m : order) {
            if (modifiers & m.flag) {
                send(true, m.key, down, QString());
                down |= m.flag;
            }
        }
        send(true, key, modifiers, text);
    }
    if (action != QTest::Press) {
        send(false, key, modifiers, text);
        Qt::KeyboardModifiers up = modifiers;
        for (auto m = std::rbegin(order); m != std::rend(order); ++m) {
            if (modifiers & m->flag) {
                send(false, m->key, up, QString());
                up &= ~m->flag;
            }
        }
    }
}

// The same with the text QTest gives the key.
inline void sendKey(QTest::KeyAction action, const QPointer<QWindow> &window, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const char ascii = QTest::keyToAscii(key);
    sendKey(action, window, key, ascii ? QString(QChar::fromLatin1(ascii)) : QString(), modifiers);
}

// What a storm takes of the grid's steps: whether the grid itself is resized (a grid in a
// window of the program is resized only with its window), and after how many steps its
// screen check runs (0: never, when the storm checks the whole window itself).
struct Options
{
    bool resizeGrid = true;
    int screenEvery = 1;
    // Keys go in as the platform delivers them, to the window with the focus, which passes
    // them to an open menu and keeps them from a window that a modal one blocks; otherwise
    // they go straight to the widget with the focus.
    bool keysThroughWindows = false;
    // Whether a window of the storm's own becomes active now and then (not where the program's
    // windows are the only ones and a modal one may block it).
    bool otherWindow = true;
};

// Adds the grid's steps and its screen check to a storm. The grid lies in a window of its own
// (or the main window); `room` is the largest size the grid may be given when it is resized.
class GridSteps
{
public:
    GridSteps(TStringGrid *grid, QSize room) : m_grid(grid), m_room(room)
    {
        // A caret that blinks would differ between the screen and the picture drawn anew.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    ~GridSteps() { QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime); }

    void addTo(storm::Storm &storm, Options options = {})
    {
        m_storm = &storm;
        m_keysThroughWindows = options.keysThroughWindows;
        storm.addStep(QStringLiteral("key"), 34, [this](storm::Random &r) { return key(r); });
        storm.addStep(QStringLiteral("typing"), 10, [this](storm::Random &r) { return typing(r); });
        storm.addStep(QStringLiteral("click"), 12, [this](storm::Random &r) { return click(r); });
        storm.addStep(QStringLiteral("scroll bar"), 12, [this](storm::Random &r) { return scrollBar(r); });
        storm.addStep(QStringLiteral("sizing drag"), 8, [this](storm::Random &r) { return sizingDrag(r); });
        storm.addStep(QStringLiteral("editor mouse"), 5, [this](storm::Random &r) { return editorMouse(r); });
        if (options.resizeGrid)
            storm.addStep(QStringLiteral("grid resized"), 2, [this](storm::Random &r) { return resized(r); });
        storm.addStep(QStringLiteral("paste"), 3, [this](storm::Random &r) { return paste(r); });
        if (options.otherWindow)
            storm.addStep(QStringLiteral("another window"), 2, [this](storm::Random &r) { return otherWindow(r); });
        if (options.screenEvery > 0)
            storm.addCheck(
                QStringLiteral("the screen against a full repaint"), [this] { return screenCheck(); },
                options.screenEvery);
    }

    // The grid the steps go to, when the program has made its window anew.
    void setGrid(TStringGrid *grid) { m_grid = grid; }

    // Empty while the screen shows what drawing the grid anew gives.
    QString screenCheck()
    {
        screenpixels::settle();
        const QString difference = screenpixels::screenAgainstFullRepaint(m_grid);
        if (difference.isEmpty())
            return QString();
        // TABLI_STORM_SHOTS names a directory for the two pictures of a failure.
        if (const QString shots = qEnvironmentVariable("TABLI_STORM_SHOTS"); !shots.isEmpty()) {
            screenpixels::onScreen(m_grid).save(shots + QStringLiteral("/screen.png"));
            screenpixels::drawnAnew(m_grid).save(shots + QStringLiteral("/anew.png"));
        }
        return difference + QStringLiteral(" (") + stateOf(m_grid) + QLatin1Char(')');
    }

private:
    QString key(storm::Random &r)
    {
        static const QList<std::pair<const char *, Qt::Key>> moves {
            {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
            {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
        };
        static const QList<std::pair<const char *, Qt::Key>> others {
            {"Enter", Qt::Key_Return},
            {"F2", Qt::Key_F2},
            {"Backspace", Qt::Key_Backspace},
            {"Esc", Qt::Key_Escape},
            {"Tab", Qt::Key_Tab},
            {"Del", Qt::Key_Delete},
            {"Ins", Qt::Key_Insert},
            // With Ctrl, the text box's clipboard and undo keys; alone, letters typed.
            {"A", Qt::Key_A},
            {"C", Qt::Key_C},
            {"V", Qt::Key_V},
            {"X", Qt::Key_X},
            {"Z", Qt::Key_Z},
        };
        static const QList<std::pair<const char *, Qt::KeyboardModifiers>> modifiers {
            {"", Qt::NoModifier},
            {"Shift+", Qt::ShiftModifier},
            {"Ctrl+", Qt::ControlModifier},
            {"Ctrl+Shift+", Qt::ControlModifier | Qt::ShiftModifier},
        };
        const auto &[name, key] = r.chance(75) ? r.pick(moves) : r.pick(others);
        // Most moves go alone; Ctrl+Enter is the editor's line break.
        const auto &[prefix, held] = r.chance(50) ? modifiers.first() : r.pick(modifiers);
        return press(key, held, QLatin1String(prefix) + QLatin1String(name));
    }

    QString press(Qt::Key key, Qt::KeyboardModifiers held, const QString &name)
    {
        if (m_keysThroughWindows) {
            // With no window active (a menu just closed) the key goes nowhere: none is taken.
            QWindow *window = keyWindow();
            if (!window)
                return QString();
            sendKey(QTest::Click, window, key, held);
            return QStringLiteral("%1 to %2").arg(name, window->objectName());
        }
        QWidget *target = QApplication::focusWidget();
        if (!target)
            throw storm::Failure {QStringLiteral("no widget has the keyboard focus before %1").arg(name)};
        QTest::keyClick(target, key, held);
        return QStringLiteral("%1 to %2")
            .arg(name,
                 target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className())
                                                : target->objectName());
    }

    QString typing(storm::Random &r)
    {
        static const QString letters = QStringLiteral("abcmnopqrxyz AZ019.,-äöüéÄ");
        QString typed;
        const int count = r.between(1, 6);
        for (int i = 0; i < count; ++i)
            typed += letters.at(r.below(int(letters.size())));
        if (m_keysThroughWindows) {
            for (const QChar ch : typed) {
                QWindow *window = keyWindow();
                if (!window)
                    return typed.isEmpty() ? QString() : QStringLiteral("'%1', cut short: no window active").arg(typed);
                sendKey(QTest::Click, window, Qt::Key(ch.toUpper().unicode()), QString(ch));
            }
            return QStringLiteral("'%1'").arg(typed);
        }
        QWidget *target = QApplication::focusWidget();
        if (!target)
            throw storm::Failure {QStringLiteral("no widget has the keyboard focus before typing")};
        for (const QChar ch : typed) {
            QWidget *to = QApplication::focusWidget();
            QTest::sendKeyEvent(QTest::Press, to, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key(ch.toUpper().unicode()),
                                QString(ch), Qt::NoModifier);
        }
        return QStringLiteral("'%1'").arg(typed);
    }

    // Anywhere on the grid: its border, the headers, the cells, the room past them, the bars
    // and the square between them.
    QString click(storm::Random &r)
    {
        const QPoint at(r.below(m_grid->width()), r.below(m_grid->height()));
        const int kind = r.below(10);
        if (kind < 6) {
            gridtesting::click(m_grid, at);
            return QStringLiteral("left at %1").arg(describe(at));
        }
        if (kind < 8) {
            gridtesting::doubleClick(m_grid, at);
            return QStringLiteral("double at %1").arg(describe(at));
        }
        // A right click on a scroll bar opens its menu, which runs a loop of its own: menus are
        // a storm's step kind of their own.
        if (qobject_cast<QScrollBar *>(m_grid->childAt(at)))
            return QString();
        const Qt::MouseButton button = kind == 8 ? Qt::RightButton : Qt::MiddleButton;
        gridtesting::click(m_grid, at, button);
        return QStringLiteral("%1 at %2").arg(kind == 8 ? QLatin1String("right") : QLatin1String("middle"), describe(at));
    }

    QString scrollBar(storm::Random &r)
    {
        const Axis axis = r.chance(50) ? Axis::Horizontal : Axis::Vertical;
        QScrollBar *bar = m_grid->scrollBar(axis);
        if (!bar->isVisible())
            return QString();
        const char *name = axis == Axis::Horizontal ? "horizontal" : "vertical";
        const int length = axis == Axis::Horizontal ? bar->width() : bar->height();
        // A grid squeezed below its bar's width leaves the bar no length at all.
        if (length <= 0)
            return QString();
        auto along = [axis](int t) { return axis == Axis::Horizontal ? QPoint(t, 8) : QPoint(8, t); };
        switch (r.below(5)) {
        case 0:
            gridtesting::click(bar, along(8));
            return QStringLiteral("%1 back arrow").arg(QLatin1String(name));
        case 1:
            gridtesting::click(bar, along(length - 8));
            return QStringLiteral("%1 forward arrow").arg(QLatin1String(name));
        case 2: {
            // Between the arrows; a bar shorter than its two arrows has nothing there.
            const QPoint at = along(length > 32 ? r.between(16, length - 17) : r.below(length));
            gridtesting::click(bar, at);
            return QStringLiteral("%1 click at %2").arg(QLatin1String(name), describe(at));
        }
        case 3: {
            // The box lies past the back arrow in proportion to the value.
            const int box = 16 + std::max(0, length - 48) * bar->value() / std::max(1, bar->maximum()) + 8;
            const QPoint to = along(r.between(0, length - 1));
            gridtesting::press(bar, along(box));
            gridtesting::move(bar, along((box + to.x() + to.y() - 8) / 2));
            gridtesting::move(bar, to);
            gridtesting::release(bar, to);
            return QStringLiteral("%1 box dragged from %2 to %3")
                .arg(QLatin1String(name), describe(along(box)), describe(to));
        }
        default: {
            static const QList<std::pair<const char *, QAbstractSlider::SliderAction>> commands {
                {"to start", QAbstractSlider::SliderToMinimum},
                {"to end", QAbstractSlider::SliderToMaximum},
                {"page back", QAbstractSlider::SliderPageStepSub},
                {"page on", QAbstractSlider::SliderPageStepAdd},
            };
            // The commands come from the bar's own menu, which a window blocked by another
            // cannot open.
            if (!m_grid->window()->isActiveWindow() || QApplication::activePopupWidget())
                return QString();
            const auto &[command, action] = r.pick(commands);
            bar->triggerAction(action);
            return QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(command));
        }
        }
    }

    // A press on a header line, moves with a key pressed now and then, and the release; the
    // screen is checked while the button is held too.
    QString sizingDrag(storm::Random &r)
    {
        const Axis axis = r.chance(60) ? Axis::Horizontal : Axis::Vertical;
        const GridAxisLayout layout = m_grid->AxisLayout(axis);
        QList<int> lines;
        for (const CellSpan &span : m_grid->core().cellsInView(axis)) {
            if (span.index < m_grid->core().fixedCount(axis))
                continue;
            const int line = span.start + span.size;
            lines.append(line < layout.clientExtent ? line : layout.clientExtent - 1);
        }
        if (lines.isEmpty())
            return QString();
        const int line = r.pick(lines) + r.between(-3, 3);
        const QPoint origin = m_grid->clientOrigin();
        // The drag may leave the grid, but not the window, which the platform would not deliver.
        const QRect window = m_grid->window()->rect().adjusted(0, 0, -1, -1);
        auto at = [&](int along, int across) {
            const QPoint client = origin + (axis == Axis::Horizontal ? QPoint(along, across) : QPoint(across, along));
            const QPoint inWindow = m_grid->mapTo(m_grid->window(), client);
            return m_grid->mapFrom(m_grid->window(),
                                   QPoint(std::clamp(inWindow.x(), window.left(), window.right()),
                                          std::clamp(inWindow.y(), window.top(), window.bottom())));
        };
        const int across = r.between(1, 15);
        QString done = QStringLiteral("%1 line pressed at %2")
                           .arg(axis == Axis::Horizontal ? QLatin1String("column") : QLatin1String("row"),
                                describe(at(line, across)));
        gridtesting::press(m_grid, at(line, across));
        const int moves = r.between(1, 4);
        int last = line;
        for (int i = 0; i < moves; ++i) {
            last = line + r.between(-120, 200);
            gridtesting::move(m_grid, at(last, r.between(-30, 300)));
            done += QStringLiteral(", moved to %1").arg(last);
            if (r.chance(30)) {
                done += QStringLiteral(", ") + (r.chance(70) ? key(r) : typing(r));
            }
            m_storm->verify(QStringLiteral("during: ") + done);
        }
        gridtesting::release(m_grid, at(last, across));
        return done + QStringLiteral(", released");
    }

    QString editorMouse(storm::Random &r)
    {
        TInplaceEdit *editor = m_grid->editor();
        // An editor over a cell that the grid shows none of has no pixel to click on.
        if (!editor || !editor->isVisible() || editor->width() <= 0 || editor->height() <= 0)
            return QString();
        const QPoint at(r.below(editor->width()), r.below(editor->height()));
        if (r.chance(70)) {
            gridtesting::click(editor, at);
            return QStringLiteral("click at %1").arg(describe(at));
        }
        gridtesting::doubleClick(editor, at);
        return QStringLiteral("double click at %1").arg(describe(at));
    }

    QString resized(storm::Random &r)
    {
        const QSize size = r.chance(40) ? m_room : QSize(r.between(120, m_room.width()), r.between(80, m_room.height()));
        m_grid->resize(size);
        return QStringLiteral("to %1 x %2").arg(size.width()).arg(size.height());
    }

    // A text on the clipboard, sometimes with line breaks or longer than a cell, then Ctrl+V
    // or Shift+Insert.
    QString paste(storm::Random &r)
    {
        static const QStringList pieces {
            QStringLiteral("Bärn"),  QStringLiteral(" "),          QStringLiteral("\n"), QStringLiteral("\r\n"),
            QStringLiteral("Zelle"), QStringLiteral("1234567890"), QStringLiteral("é"),  QStringLiteral("-"),
        };
        QString text;
        const int count = r.between(1, 8);
        for (int i = 0; i < count; ++i)
            text += r.pick(pieces);
        QGuiApplication::clipboard()->setText(text);
        QString shown = text;
        shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
        const bool insert = r.chance(30);
        return QStringLiteral("\"%1\", ").arg(shown)
            + press(insert ? Qt::Key_Insert : Qt::Key_V, insert ? Qt::ShiftModifier : Qt::ControlModifier,
                    insert ? QStringLiteral("Shift+Ins") : QStringLiteral("Ctrl+V"));
    }

    // Another window becomes active and the grid's window again: the grid keeps drawing its
    // current cell focused, and the editor, stored and hidden meanwhile, comes back.
    QString otherWindow(storm::Random &r)
    {
        QWidget *own = m_grid->window();
        if (!m_other) {
            m_other = std::make_unique<QWidget>();
            m_other->resize(120, 60);
        }
        m_other->show();
        m_other->activateWindow();
        if (!QTest::qWaitForWindowActive(m_other.get()))
            throw storm::Failure {QStringLiteral("the other window did not become active")};
        const bool hideIt = r.chance(50);
        if (hideIt)
            m_other->hide();
        own->activateWindow();
        if (!QTest::qWaitForWindowActive(own))
            throw storm::Failure {QStringLiteral("the grid's window did not become active again")};
        m_other->hide();
        return hideIt ? QStringLiteral("shown, then hidden") : QStringLiteral("shown, then the grid's window activated");
    }

    TStringGrid *m_grid;
    QSize m_room;
    std::unique_ptr<QWidget> m_other;
    storm::Storm *m_storm = nullptr;
    bool m_keysThroughWindows = false;
    int m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
};

} // namespace gridstorm
