// A seeded storm of input on the whole program, started as the start-up file starts it and run
// inside its own message loop on the offscreen platform: the grid's keys, typing, clicks,
// scroll-bar actions and sizing drags (gridstorm.h), the menu keys (Alt, F10, access keys),
// menu choices with the two live entries among them, answers, keys and clicks in the dialogs,
// clicks, double clicks and drags anywhere, pastes up to the editor's limit, window resizes,
// and close and quit requests, also while a dialog is open.
//
// The storm is driven from the event loop: one step a turn. A step that opens a dialog or a
// menu with a loop of its own does not return until that closes, so the next steps are taken
// inside that loop, as a user goes on working in the dialog. "Möu" and a quit request end the
// program; the storm then starts it anew in the same process, as a user would.
//
// After every step: the grid's invariants, the editor over its cell, no error box, and every
// other window blocked while a modal window shows (and none left disabled when none does);
// every few steps, the screen of the main window and of an open dialog against a full
// repaint. tests/common/storm.h says how to replay a failing seed.

#include "gridstorm.h"

#include "Uabout.h"
#include "application/application.h"
#include "controls/menubar.h"
#include "gridwidget/inplaceedit.h"
#include "uende.h"
#include "umain.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iterator>

Q_DECLARE_METATYPE(std::uint32_t)

namespace {

using gridstorm::keyWindow;
using gridstorm::sendKey;
using gridtesting::describe;

// Steps a seed takes unless TABLI_STORM_STEPS gives another number (the tests' build rules
// give each build its own).
constexpr int stepsPerSeed = 2500;
// The screens are compared after every so many steps: a comparison costs as much as many steps.
constexpr int screenEvery = 8;

QString nameOf(const QObject *object)
{
    if (!object)
        return QStringLiteral("nothing");
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// The program's dialog that is showing modally, if one is.
TForm *modalForm()
{
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(AboutBox)}) {
        if (form && form->isShowingModally())
            return form;
    }
    return nullptr;
}

// The program's visible top-level windows other than menus, by name: Qt keeps its top-level
// windows in a hash, whose order changes from one process to the next, and a window drawn
// from that order would keep a seed from replaying.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            windows.append(window);
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return nameOf(a) < nameOf(b); });
    return windows;
}

QPoint randomPoint(storm::Random &r, QSize size)
{
    return QPoint(r.below(std::max(1, size.width())), r.below(std::max(1, size.height())));
}

// Mouse input as the platform delivers it, to a top-level window at a point of it.
void clickAt(QWidget *window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier, at);
}

// The window manager's close request (the close box, Alt+F4, the system menu's Close) as Qt
// hands it on: a close event to the window, except to a window that an application-modal
// window blocks, from which Qt keeps it.
void windowManagerClose(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!handle || (modal && modal != handle && modal->modality() == Qt::ApplicationModal))
        return;
    QCloseEvent close;
    QCoreApplication::sendEvent(handle, &close);
}

class ProgramStorm
{
public:
    ProgramStorm(Application &app, std::uint32_t seed, int steps)
        : m_app(app), m_storm(seed), m_steps(steps), m_grid(nullptr, QSize(788, 505))
    {
        m_grid.addTo(m_storm, {.resizeGrid = false, .screenEvery = 0, .keysThroughWindows = true, .otherWindow = false});
        m_storm.addStep(QStringLiteral("menu key"), 12, [this](storm::Random &r) { return menuKey(r); });
        m_storm.addStep(QStringLiteral("menu choice"), 5, [this](storm::Random &r) { return menuChoice(r); });
        m_storm.addStep(QStringLiteral("dialog"), 30, [this](storm::Random &r) { return dialog(r); });
        m_storm.addStep(QStringLiteral("mouse anywhere"), 8, [this](storm::Random &r) { return mouseAnywhere(r); });
        m_storm.addStep(QStringLiteral("paste"), 4, [this](storm::Random &r) { return paste(r); });
        m_storm.addStep(QStringLiteral("window resized"), 2, [this](storm::Random &r) { return resized(r); });
        m_storm.addStep(QStringLiteral("close or quit"), 1, [this](storm::Random &r) { return closeOrQuit(r); });
        m_storm.addCheck(QStringLiteral("no error box"), [] { return errorBoxCheck(); });
        m_storm.addCheck(QStringLiteral("the modal window blocks the others"), [] { return modalCheck(); });
        m_storm.addCheck(QStringLiteral("the grid's invariants"), [this] { return gridCheck(); });
        m_storm.addCheck(QStringLiteral("the editor over its cell"), [this] { return editorCheck(); });
        m_storm.addCheck(
            QStringLiteral("the screen against a full repaint"), [] { return screenCheck(); }, screenEvery);
    }

    // Runs the program again and again until the storm has taken its steps. Empty when every
    // check passed; otherwise the report of the failure.
    QString run()
    {
        while (m_failure.isEmpty() && m_storm.step() < m_steps) {
            // What a fresh process starts with.
            RevealStep = 0;
            m_ready = false;
            m_waited = 0;
            const int stepsBefore = m_storm.step();
            scheduleTurn();
            const int code = m_app.start([this] {
                m_app.setTitle(QStringLiteral("TABLI"));
                m_app.createForm(Form1);
                m_app.createForm(Form2);
                m_app.createForm(AboutBox);
            });
            Form1 = nullptr;
            Form2 = nullptr;
            AboutBox = nullptr;
            // What the windows left to be deleted later goes now, and a second quit request
            // still queued is dropped, as they would go with the process.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::removePostedEvents(&m_app);
            ++m_runs;
            if (!m_failure.isEmpty())
                break;
            if (code != 0)
                return m_storm.report(QStringLiteral("the program ended with exit code %1").arg(code));
            if (m_storm.step() == stepsBefore)
                return m_storm.report(QStringLiteral("program run %1 ended before its first step").arg(m_runs));
            if (!visibleWindows().isEmpty())
                return m_storm.report(
                    QStringLiteral("%1 still shows after the program ended").arg(nameOf(visibleWindows().first())));
        }
        return m_failure;
    }

    int runs() const { return m_runs; }

private:
    // A timer does not fire again while its own handler runs, so that a loop opened inside a
    // step would wait forever: every turn arms the next one anew, for this program run only.
    void scheduleTurn()
    {
        QTimer::singleShot(0, &m_context, [this, run = m_runs] {
            if (run == m_runs)
                turn();
        });
    }

    // One turn of the event loop: the next step, unless a step is still taking its own events.
    void turn()
    {
        if (!m_failure.isEmpty() || m_app.terminated())
            return;
        scheduleTurn();
        const int level = QThread::currentThread()->loopLevel();
        if (level <= m_stepLevel)
            return;
        if (!m_ready) {
            // The program has just started: the storm begins once the main window is active.
            if (Form1 && Form1->isActiveWindow() && Form1->StringGrid1->hasFocus()) {
                m_ready = true;
                m_grid.setGrid(Form1->StringGrid1);
            } else if (++m_waited > 10000) {
                fail(QStringLiteral("the main window did not become active with the grid focused"));
            }
            return;
        }
        if (m_storm.step() >= m_steps) {
            m_app.terminate();
            return;
        }
        // The offscreen platform has no window manager: when the window with the focus goes
        // (a menu closing), no other window is given the activation, as a window manager would
        // give it to the window on top. The storm does that in its place, also when the
        // platform's late activation has left the focus on a window already hidden again.
        if (!keyWindow()) {
            QWidget *top = QApplication::activeModalWidget();
            (top ? top : Form1)->activateWindow();
            if (++m_waited > 10000)
                fail(QStringLiteral("no window takes the activation"));
            return;
        }
        m_waited = 0;
        const int outer = std::exchange(m_stepLevel, level);
        try {
            m_storm.takeStep();
        } catch (const storm::Failure &failure) {
            fail(failure.what);
        } catch (const std::exception &error) {
            fail(QStringLiteral("exception: %1").arg(QString::fromLocal8Bit(error.what())));
        }
        m_stepLevel = outer;
    }

    void fail(const QString &what)
    {
        if (m_failure.isEmpty())
            m_failure = m_storm.report(QStringLiteral("%1 (program run %2)").arg(what).arg(m_runs + 1));
        // Every loop ends, the dialogs' first.
        m_app.terminate();
    }

    static QString errorBoxCheck()
    {
        for (QWidget *window : visibleWindows()) {
            if (auto *box = qobject_cast<QMessageBox *>(window))
                return QStringLiteral("an error box shows: \"%1\"").arg(box->text());
        }
        return QString();
    }

    static QString modalCheck()
    {
        TForm *form = modalForm();
        QWidget *modal = QApplication::activeModalWidget();
        if (form && !form->isVisible())
            return QStringLiteral("%1 shows modally but is hidden").arg(nameOf(form));
        if (form && modal != form)
            return QStringLiteral("%1 shows modally but the modal window is %2").arg(nameOf(form), nameOf(modal));
        if (!modal) {
            for (QWidget *window : visibleWindows()) {
                if (!window->isEnabled())
                    return QStringLiteral("%1 stays disabled with no modal window showing").arg(nameOf(window));
            }
            return QString();
        }
        // A window that the application-modal window blocks takes no input: it counts as
        // disabled.
        const bool blocksAll = modal->windowModality() == Qt::ApplicationModal
            && QGuiApplication::modalWindow() == modal->windowHandle();
        for (QWidget *window : visibleWindows()) {
            if (window != modal && window->isEnabled() && !blocksAll)
                return QStringLiteral("%1 takes input while %2 shows").arg(nameOf(window), nameOf(modal));
        }
        return QString();
    }

    QString gridCheck() const
    {
        const TStringGrid *grid = Form1->StringGrid1;
        const GridCore &core = grid->core();
        const QPoint current = grid->currentCell();
        const QPoint topLeft = grid->topLeftCell();
        for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            const bool h = axis == Axis::Horizontal;
            const char *what = h ? "column" : "row";
            const int count = core.count(axis);
            const int fixed = core.fixedCount(axis);
            const int at = h ? current.x() : current.y();
            if (at < fixed || at >= count)
                return QStringLiteral("the current cell %1 lies outside the data cells in its %2")
                    .arg(describe(current), QLatin1String(what));
            const GridAxisLayout layout = grid->AxisLayout(axis);
            const int first = h ? topLeft.x() : topLeft.y();
            if (first < fixed || first > layout.maximumFirst)
                return QStringLiteral("the top-left cell %1 lies outside %2 to %3 in its %4")
                    .arg(describe(topLeft))
                    .arg(fixed)
                    .arg(layout.maximumFirst)
                    .arg(QLatin1String(what));
            if (layout.first != first)
                return QStringLiteral("the %1 layout starts at %2, the top-left cell is %3")
                    .arg(QLatin1String(what))
                    .arg(layout.first)
                    .arg(describe(topLeft));
            const QScrollBar *bar = grid->scrollBar(axis);
            if (bar->value() < bar->minimum() || bar->value() > bar->maximum())
                return QStringLiteral("the %1 scroll bar's value %2 lies outside %3 to %4")
                    .arg(QLatin1String(what))
                    .arg(bar->value())
                    .arg(bar->minimum())
                    .arg(bar->maximum());
        }
        const QRect selection = grid->selection();
        if (!selection.contains(current) || !selection.contains(grid->anchor()))
            return QStringLiteral("the selection %1,%2 %3 x %4 holds not both the current cell %5 and the anchor %6")
                .arg(selection.x())
                .arg(selection.y())
                .arg(selection.width())
                .arg(selection.height())
                .arg(describe(current), describe(grid->anchor()));
        return QString();
    }

    QString editorCheck() const
    {
        const TStringGrid *grid = Form1->StringGrid1;
        const TInplaceEdit *editor = grid->editor();
        const QPoint current = grid->currentCell();
        const std::optional<QPoint> bound = grid->boundCell();
        const QString state = QStringLiteral(" (%1)").arg(gridstorm::stateOf(grid));
        switch (grid->editorForm()) {
        case EditorForm::Idle:
        case EditorForm::Suspended:
            if (editor && editor->isVisible())
                return QStringLiteral("the editor shows while it edits no cell") + state;
            return QString();
        case EditorForm::OutOfView:
            if (bound != current)
                return QStringLiteral("the hidden editor is bound to another cell than the current one") + state;
            if (!grid->CellArea(current.x(), current.y()).isEmpty())
                return QStringLiteral("the editor is hidden while its cell is in view") + state;
            return QString();
        case EditorForm::Editing:
            break;
        }
        if (bound != current || !editor->isBound())
            return QStringLiteral("the editor shows, bound to another cell than the current one") + state;
        const QRect place = grid->CellArea(current.x(), current.y()).translated(grid->clientOrigin());
        if (editor->geometry() != place)
            return QStringLiteral("the editor lies at %1,%2 %3 x %4, its cell at %5,%6 %7 x %8")
                       .arg(editor->x())
                       .arg(editor->y())
                       .arg(editor->width())
                       .arg(editor->height())
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                + state;
        const QString text = editor->cellText();
        if (text.size() > TInplaceEdit::maxLength)
            return QStringLiteral("the editor holds %1 characters, more than its limit").arg(text.size()) + state;
        if (text != grid->CellText(current.x(), current.y()))
            return QStringLiteral("the editor's text and its cell's differ") + state;
        return QString();
    }

    static QString screenCheck()
    {
        screenpixels::settle();
        QList<QWidget *> windows {Form1};
        if (TForm *form = modalForm())
            windows.append(form);
        for (QWidget *window : windows) {
            const QString difference = screenpixels::screenAgainstFullRepaint(window);
            if (difference.isEmpty())
                continue;
            // TABLI_STORM_PICTURES=DIR keeps both pictures of a failed comparison.
            const QString pictures = qEnvironmentVariable("TABLI_STORM_PICTURES");
            if (!pictures.isEmpty()) {
                screenpixels::onScreen(window).save(pictures + QStringLiteral("/screen.png"));
                screenpixels::drawnAnew(window).save(pictures + QStringLiteral("/anew.png"));
            }
            return nameOf(window) + QStringLiteral(": ") + difference;
        }
        return QString();
    }

    // Keys for the menu bar and its menus, to the window with the focus as the platform
    // delivers them.
    QString menuKey(storm::Random &r)
    {
        // Held across the parts of a stroke: a key may close the menu it went to.
        const QPointer<QWindow> window = keyWindow();
        if (!window)
            return QString();
        const QString to = QStringLiteral(" to ") + nameOf(window);
        switch (r.below(5)) {
        case 0:
            sendKey(QTest::Press, window, Qt::Key_Alt, QString(), Qt::AltModifier);
            sendKey(QTest::Release, window, Qt::Key_Alt, QString(), Qt::NoModifier);
            return QStringLiteral("Alt") + to;
        case 1:
            sendKey(QTest::Click, window, Qt::Key_F10);
            return QStringLiteral("F10") + to;
        case 2: {
            static const QString letters = QStringLiteral("DBAFIXHQ");
            const QChar letter = letters.at(r.below(int(letters.size())));
            sendKey(QTest::Click, window, Qt::Key(letter.unicode()), QString(letter.toLower()), Qt::AltModifier);
            return QStringLiteral("Alt+%1").arg(letter) + to;
        }
        case 3: {
            // The access keys inside the menus, and a few that no entry has.
            static const QString letters = QStringLiteral("NUZSAEFIDBRWKVTMHäwq");
            const QChar letter = letters.at(r.below(int(letters.size())));
            sendKey(QTest::Click, window, Qt::Key(letter.toUpper().unicode()), QString(letter.toLower()),
                    Qt::NoModifier);
            return QStringLiteral("%1").arg(letter) + to;
        }
        default: {
            static const QList<std::pair<const char *, Qt::Key>> keys {
                {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},  {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},
                {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}, {"Space", Qt::Key_Space}, {"Tab", Qt::Key_Tab},
            };
            const auto &[name, key] = r.pick(keys);
            sendKey(QTest::Click, window, key);
            return QLatin1String(name) + to;
        }
        }
    }

    // A command of the menu bar, chosen with the mouse: its title clicked, then the entry in
    // the menu that opens (the sub-menu's entries through their parent). Half of them are the
    // two live entries.
    QString menuChoice(storm::Random &r)
    {
        TMenuBar *bar = Form1->menuBarWidget();
        if (!bar || !bar->isVisible())
            return QString();
        const QList<QAction *> titles = bar->actions();
        QList<QAction *> path;
        const int kind = r.below(4);
        if (kind == 0) {
            path = {titles.first(), titles.first()->menu()->actions().last()};
        } else if (kind == 1) {
            path = {titles.last(), titles.last()->menu()->actions().last()};
        } else {
            path = {r.pick(titles)};
            path.append(r.pick(path.last()->menu()->actions()));
            if (QMenu *sub = path.last()->menu())
                path.append(r.pick(sub->actions()));
        }
        QString done = QStringLiteral("\"%1\"").arg(path.first()->text());
        const QRect title = bar->actionGeometry(path.first());
        if (!title.isValid() || title.isEmpty())
            return QString();
        clickAt(Form1, bar->mapTo(Form1, title.center()));
        for (qsizetype i = 1; i < path.size(); ++i) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || menu != path.at(i - 1)->menu())
                return done + QStringLiteral(", its menu did not open");
            done += QStringLiteral(", \"%1\"").arg(path.at(i)->text());
            const QRect entry = menu->actionGeometry(path.at(i));
            // Pointed at first, as a hand moves there; a sub-menu opens by a click too.
            QTest::mouseMove(menu->windowHandle(), entry.center());
            clickAt(menu, entry.center());
        }
        return done;
    }

    // Answers, keys, clicks and close requests for the dialog that shows modally.
    QString dialog(storm::Random &r)
    {
        TForm *form = modalForm();
        if (!form)
            return QString();
        const QString in = QStringLiteral(" in ") + nameOf(form);
        const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
        switch (r.below(10)) {
        case 0:
        case 1: {
            QPushButton *button = r.pick(buttons);
            clickAt(form, button->mapTo(form, button->rect().center()));
            return QStringLiteral("click on \"%1\"").arg(button->text()) + in;
        }
        case 2:
        case 3: {
            static const QList<std::pair<const char *, Qt::Key>> keys {
                {"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Esc", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
                {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up},      {"Down", Qt::Key_Down},
            };
            static const QList<std::pair<const char *, Qt::KeyboardModifiers>> modifiers {
                {"", Qt::NoModifier},
                {"Shift+", Qt::ShiftModifier},
                {"Ctrl+", Qt::ControlModifier},
                {"Alt+", Qt::AltModifier},
            };
            const auto &[name, key] = r.pick(keys);
            const auto &[prefix, held] = r.chance(70) ? modifiers.first() : r.pick(modifiers);
            const QPointer<QWindow> window = keyWindow();
            if (!window)
                return QString();
            const QString to = QStringLiteral(" to ") + nameOf(window);
            if (key == Qt::Key_Space && held == Qt::NoModifier && r.chance(50)) {
                // Space presses the button when it is released: something may come between.
                sendKey(QTest::Press, window, Qt::Key_Space);
                sendKey(QTest::Click, window, Qt::Key_Tab);
                sendKey(QTest::Release, window, Qt::Key_Space);
                return QStringLiteral("Space pressed, Tab, Space released") + in;
            }
            sendKey(QTest::Click, window, key, held);
            return QLatin1String(prefix) + QLatin1String(name) + to + in;
        }
        case 4: {
            const QPoint at = randomPoint(r, form->size());
            if (r.chance(50)) {
                QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                return QStringLiteral("double click at %1").arg(describe(at)) + in;
            }
            clickAt(form, at, r.chance(80) ? Qt::LeftButton : Qt::RightButton);
            return QStringLiteral("click at %1").arg(describe(at)) + in;
        }
        case 5: {
            // The hidden picture: the product name, then the icon.
            if (form != AboutBox)
                return QString();
            QWidget *target = r.chance(50) ? static_cast<QWidget *>(AboutBox->ProductName) : AboutBox->ProgramIcon;
            const QPoint at = target->mapTo(form, randomPoint(r, target->size()));
            QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            return QStringLiteral("double click on %1 at %2").arg(nameOf(target), describe(at)) + in;
        }
        case 6: {
            // A press on a button, and the release elsewhere or on it.
            QPushButton *button = r.pick(buttons);
            const QPoint from = button->mapTo(form, button->rect().center());
            const QPoint to = r.chance(50) ? from : randomPoint(r, form->size());
            QTest::mousePress(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(form->windowHandle(), to);
            QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
            return QStringLiteral("press on \"%1\", release at %2").arg(button->text(), describe(to)) + in;
        }
        case 7:
            // The close box, Alt+F4 or the system menu's Close: the window manager asks.
            windowManagerClose(form);
            return QStringLiteral("close request") + in;
        case 8:
            // The main window's close request, which the dialog keeps from it.
            windowManagerClose(Form1);
            return QStringLiteral("close request to the main window") + in;
        default:
            if (r.chance(70))
                return QString();
            // A quit request (a signal, the task-bar entry's Close, the session ending) ends
            // the showing with Cancel, then the program.
            m_app.terminate();
            return QStringLiteral("quit request") + in;
        }
    }

    // A click, a double click or a drag anywhere in any window that shows, menus included.
    QString mouseAnywhere(storm::Random &r)
    {
        QList<QWidget *> windows = visibleWindows();
        if (QWidget *popup = QApplication::activePopupWidget())
            windows.append(popup);
        QWidget *window = r.pick(windows);
        QWindow *handle = window->windowHandle();
        const QPoint at = randomPoint(r, window->size());
        const QString in = QStringLiteral(" in ") + nameOf(window);
        switch (r.below(4)) {
        case 0:
        case 1: {
            static const QList<std::pair<const char *, Qt::MouseButton>> buttons {
                {"left", Qt::LeftButton},
                {"left", Qt::LeftButton},
                {"right", Qt::RightButton},
                {"middle", Qt::MiddleButton},
            };
            const auto &[name, button] = r.pick(buttons);
            clickAt(window, at, button);
            return QStringLiteral("%1 click at %2").arg(QLatin1String(name), describe(at)) + in;
        }
        case 2:
            QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
            return QStringLiteral("double click at %1").arg(describe(at)) + in;
        default: {
            QString done = QStringLiteral("drag from %1").arg(describe(at));
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
            const int moves = r.between(1, 3);
            QPoint to = at;
            for (int i = 0; i < moves && handle; ++i) {
                to = randomPoint(r, window->size());
                QTest::mouseMove(handle, to);
                done += QStringLiteral(" to %1").arg(describe(to));
            }
            // The press may have closed a menu, and the window with it.
            if (QApplication::topLevelWidgets().contains(window) && window->isVisible())
                QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
            return done + in;
        }
        }
    }

    // Ctrl+V with a text on the clipboard: mostly short, now and then long, and at times as
    // long as the editor's limit or longer.
    QString paste(storm::Random &r)
    {
        static const QList<QString> pieces {
            QStringLiteral("Zelle"),  QStringLiteral(" "),       QStringLiteral("äöü"),        QStringLiteral("\t"),
            QStringLiteral("\r\n"),   QStringLiteral("\n"),      QStringLiteral("€"),          QStringLiteral("→"),
            QStringLiteral("\u200b"), QStringLiteral("e\u0301"), QStringLiteral("1234567890"), QStringLiteral("Ω"),
        };
        const int size = r.below(100);
        qsizetype length = 0;
        if (size < 60)
            length = r.between(1, 40);
        else if (size < 85)
            length = r.between(41, 5000);
        else if (size < 95)
            length = r.between(5001, 200000);
        else
            length = TInplaceEdit::maxLength + r.between(-20, 2000);
        QString unit;
        for (int i = 0; i < 8; ++i)
            unit += r.pick(pieces);
        QString text = unit.repeated(length / unit.size() + 1).left(length);
        QGuiApplication::clipboard()->setText(text);
        QWindow *window = keyWindow();
        if (!window)
            return QString();
        const QString to = nameOf(window);
        sendKey(QTest::Click, window, Qt::Key_V, Qt::ControlModifier);
        return QStringLiteral("%1 characters (\"%2\" repeated) to %3").arg(length).arg(unit.toHtmlEscaped(), to);
    }

    QString resized(storm::Random &r)
    {
        // Down to sizes that squeeze the grid's scroll bars below their two arrows, and the
        // grid to its border.
        const QSize size = r.chance(30) ? QSize(796, 581) : QSize(r.between(120, 1200), r.between(80, 900));
        Form1->resize(size);
        return QStringLiteral("to %1 x %2").arg(size.width()).arg(size.height());
    }

    QString closeOrQuit(storm::Random &r)
    {
        if (r.chance(50)) {
            windowManagerClose(Form1);
            return QStringLiteral("close request to the main window");
        }
        if (r.chance(50)) {
            // What the session ending asks through.
            QCoreApplication::postEvent(&m_app, new QEvent(QEvent::Quit));
            return QStringLiteral("the session's quit");
        }
        m_app.terminate();
        return QStringLiteral("quit request");
    }

    Application &m_app;
    QObject m_context;
    storm::Storm m_storm;
    int m_steps;
    gridstorm::GridSteps m_grid;
    QString m_failure;
    bool m_ready = false;
    int m_waited = 0;
    int m_runs = 0;
    // The loop level at which the step being taken runs; turns at that level are its own.
    int m_stepLevel = -1;
};

} // namespace

class ProgramStormTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCheckHolds_data();
    void everyCheckHolds();
};

void ProgramStormTest::everyCheckHolds_data()
{
    QTest::addColumn<std::uint32_t>("seed");
    for (const std::uint32_t seed : storm::seeds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}))
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void ProgramStormTest::everyCheckHolds()
{
    QFETCH(std::uint32_t, seed);
    ProgramStorm run(*Application::instance(), seed, storm::steps(stepsPerSeed));
    const QString failure = run.run();
    qInfo("seed %u: %d program runs", seed, run.runs());
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure));
}

int main(int argc, char **argv)
{
    Application app(argv[0]);
    ProgramStormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "programstorm_test.moc"
