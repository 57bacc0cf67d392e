// The two dialogs and the modal showing they rely on, on the offscreen platform: the exit
// question with Bend1Click, the about box with its hidden picture, their keys, their look.

#include "Uabout.h"
#include "application/application.h"
#include "controls/controls.h"
#include "controls/menubar.h"
#include "platform/fonts.h"
#include "forms/form.h"
#include "uende.h"
#include "umain.h"

#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

// A dialog with two buttons and an activation handler that counts, for the modal showing
// itself.
class TProbeDialog : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TButton *Button2 MEMBER Button2)

public:
    using TForm::TForm;

    Q_INVOKABLE void FormActivate(QObject *)
    {
        ++activations;
        resultsAtActivation.append(modalResult());
        visibleAtActivation = isVisible();
        if (duringActivation)
            duringActivation(this);
    }

    TLabel *Label1 = nullptr;
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    int activations = 0;
    QList<int> resultsAtActivation;
    bool visibleAtActivation = false;
    // What the activation handler does besides counting.
    std::function<void(TProbeDialog *)> duringActivation;
};

namespace {

const QByteArray probeDescription = R"(TProbeDialog Probe {
    Left = 40
    Top = 30
    BorderStyle = bsDialog
    Caption = "Probe"
    ClientWidth = 300
    ClientHeight = 120
    Position = poScreenCenter
    OnActivate = FormActivate
    TLabel Label1 {
        Left = 10
        Top = 10
        Width = 200
        Height = 20
        Caption = "Frag"
    }
    TButton Button1 {
        Left = 10
        Top = 60
        Width = 75
        Height = 25
        Caption = "Eis"
        ModalResult = 6
        TabOrder = 0
    }
    TButton Button2 {
        Left = 100
        Top = 60
        Width = 75
        Height = 25
        Caption = "Zwöi"
        ModalResult = 7
        TabOrder = 1
    }
}
)";

// What a showing that a script left open is ended with, so that the test can go on.
constexpr TModalResult stillOpen = TModalResult(100);

// The window that has the activation itself. (A dialog counts as active for Qt's own test
// wait while the main window that it belongs to is.)
bool waitUntilActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// A showing gives the activation back to the main window when it ends. A user comes back
// to a dialog only through the main window, so the next showing waits until it is active.
void waitForMainWindow()
{
    if (Form1 && Form1->isVisible())
        QVERIFY(waitUntilActive(Form1));
}

// Runs one modal showing of `form`. `script` runs inside it once the window is active; if
// the window is still open afterwards, the showing is ended with stillOpen.
int showModallyWith(TForm *form, const std::function<void()> &script)
{
    QObject context;
    QObject::connect(
        form, &TForm::modalShowingStarted, &context,
        [form, script] {
            QTimer::singleShot(0, form, [form, script] {
                if (waitUntilActive(form))
                    script();
                if (form->isShowingModally() && form->modalResult() == 0)
                    form->setModalResult(stillOpen);
            });
        },
        Qt::SingleShotConnection);
    waitForMainWindow();
    return form->showModal();
}

QWidget *controlNamed(TForm *form, const QString &name)
{
    if (auto *control = form->findChild<QWidget *>(name))
        return control;
    for (auto *button : form->findChildren<QPushButton *>()) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

QString nameOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

QPoint centreInWindow(QWidget *control)
{
    return control->mapTo(control->window(), control->rect().center());
}

// One user action in a showing, written as the tables below write it: a key ("Return",
// "Shift+Return", "Esc", "Alt+D", ...), "press Space" or "release Space", "click X",
// "mouse down on X" or "mouse up on X" with the mouse on the control with name or caption
// X, and "close" for the close box. Returns a complaint, or nothing when it was done.
QString perform(TForm *form, const QString &action)
{
    QWindow *window = form->windowHandle();
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString object = action.section(QLatin1Char(' '), 1);
    if (action == QLatin1String("close")) {
        form->close();
        return {};
    }
    if (verb == QLatin1String("click") || verb == QLatin1String("mouse")) {
        const QString target = verb == QLatin1String("click") ? object : action.section(QLatin1Char(' '), 3);
        QWidget *control = controlNamed(form, target);
        if (!control)
            return QStringLiteral("there is no control %1").arg(target);
        if (verb == QLatin1String("click"))
            QTest::mouseClick(window, Qt::LeftButton, {}, centreInWindow(control));
        else if (action.startsWith(QLatin1String("mouse down on ")))
            QTest::mousePress(window, Qt::LeftButton, {}, centreInWindow(control));
        else if (action.startsWith(QLatin1String("mouse up on ")))
            QTest::mouseRelease(window, Qt::LeftButton, {}, centreInWindow(control));
        else
            return QStringLiteral("cannot read the action %1").arg(action);
        return {};
    }
    if (verb == QLatin1String("press") || verb == QLatin1String("release")) {
        const QKeyCombination key = QKeySequence::fromString(object)[0];
        if (verb == QLatin1String("press"))
            QTest::keyPress(window, key.key(), key.keyboardModifiers());
        else
            QTest::keyRelease(window, key.key(), key.keyboardModifiers());
        return {};
    }
    const QKeySequence sequence = QKeySequence::fromString(action);
    if (sequence.isEmpty())
        return QStringLiteral("cannot read the action %1").arg(action);
    QTest::keyClick(window, sequence[0].key(), sequence[0].keyboardModifiers());
    return {};
}

// One showing in a table: where the focus starts, the actions, the result they give (the
// last action gives it, none before) and where the focus is at the end, when that matters.
struct Showing
{
    QString focusAtStart;
    QStringList actions;
    int result;
    QString focusAtEnd = {};
};

// Runs the showing through `open` (the handler under test, or showModal itself) and
// reports what differed from the row.
QString runShowing(TForm *form, const Showing &showing, const std::function<void()> &open)
{
    QString problem;
    QObject context;
    QObject::connect(
        form, &TForm::modalShowingStarted, &context,
        [&] {
            QTimer::singleShot(0, form, [&] {
                if (!waitUntilActive(form)) {
                    problem = QStringLiteral("the window did not become active");
                } else {
                    const QString start = nameOf(form->focusWidget());
                    if (start != showing.focusAtStart)
                        problem = QStringLiteral("the focus starts on %1, not %2").arg(start, showing.focusAtStart);
                    for (qsizetype i = 0; problem.isEmpty() && i < showing.actions.size(); ++i) {
                        if (form->modalResult() != 0) {
                            problem = QStringLiteral("closed with %1 before \"%2\"")
                                          .arg(form->modalResult())
                                          .arg(showing.actions.at(i));
                            break;
                        }
                        problem = perform(form, showing.actions.at(i));
                    }
                    if (problem.isEmpty() && !showing.focusAtEnd.isEmpty()
                        && nameOf(form->focusWidget()) != showing.focusAtEnd)
                        problem = QStringLiteral("the focus ends on %1, not %2")
                                      .arg(nameOf(form->focusWidget()), showing.focusAtEnd);
                }
                if (form->isShowingModally() && form->modalResult() == 0)
                    form->setModalResult(stillOpen);
            });
        },
        Qt::SingleShotConnection);
    waitForMainWindow();
    open();
    if (problem.isEmpty() && form->modalResult() != showing.result)
        problem = QStringLiteral("the result is %1, not %2").arg(form->modalResult()).arg(showing.result);
    if (problem.isEmpty() && form->isVisible())
        problem = QStringLiteral("the window is still visible after the showing");
    return problem;
}

QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QRgb face = qRgb(192, 192, 192);

// The pixels of `area` in `image` that differ from `expected` (laid at the area's corner),
// leaving out those for which `skip` says so; described for a failure message.
QString differences(const QImage &image, const QRect &area, const QImage &expected,
                    const std::function<bool(QPoint)> &skip = {})
{
    int count = 0;
    QString first;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at = area.topLeft() + QPoint(x, y);
            if (skip && skip(at))
                continue;
            const QRgb seen = image.pixel(at) & 0xffffff;
            const QRgb wanted = expected.pixel(x, y) & 0xffffff;
            if (seen != wanted && count++ == 0)
                first = QStringLiteral("first at %1,%2: %3 instead of %4")
                            .arg(at.x())
                            .arg(at.y())
                            .arg(seen, 6, 16, QLatin1Char('0'))
                            .arg(wanted, 6, 16, QLatin1Char('0'));
        }
    }
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ, %2").arg(count).arg(first);
}

QImage filled(QSize size, QRgb color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Pixels on the outline of the focus rectangle, 4 pixels in from a button's edges.
bool onFocusRect(const QWidget *button, QPoint at)
{
    const QRect r = button->rect().adjusted(4, 4, -4, -4);
    const bool onRow = (at.y() == r.top() || at.y() == r.bottom()) && at.x() >= r.left() && at.x() <= r.right();
    const bool onColumn = (at.x() == r.left() || at.x() == r.right()) && at.y() >= r.top() && at.y() <= r.bottom();
    return onRow || onColumn;
}

template<class Form>
std::unique_ptr<Form> freshForm()
{
    auto form = std::make_unique<Form>();
    form->loadDescription();
    return form;
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // The modal showing.
    void modalResultIsZeroAtTheStartOfEveryShowing();
    void focusIsRememberedBetweenShowings();
    void activationEventOncePerShowing();
    void centredAtTheFirstShowingOnly();
    void showingAVisibleWindowIsRefused();
    void showingEndsWhenTheActivationHandlerDestroysTheWindow();
    void showingIsUndoneWhenAnActivationHandlerThrows();
    void otherWindowsTakeNoInputWhileAShowingRuns();

    // The exit question.
    void exitQuestionLayout();
    void exitQuestionSequences_data();
    void exitQuestionSequences();
    void focusedButtonIsTheActiveOne();
    void exitQuestionShowingsAccumulateNothing();

    // The about box.
    void aboutBoxLayout();
    void aboutBoxTextsFitTheirRectangles();
    void aboutBoxKeys_data();
    void aboutBoxKeys();
    void revealSequence_data();
    void revealSequence();
    void swapShowsTheHiddenPictureAtOnce();
    void iconIsDrawnOverThePanel();
    void okButtonGlyphAndCaption_data();
    void okButtonGlyphAndCaption();

    // The parts both dialogs are made of.
    void wrapLines_data();
    void wrapLines();
    void standInFonts_data();
    void standInFonts();
    void panelBevels();

private:
    void replaceQuestion();
    void replaceAboutBox();

    // Close requests that reach the main window; they are kept from it, so that the program
    // does not end in the middle of the tests.
    int m_mainWindowCloses = 0;
    std::unique_ptr<QObject> m_closeCatcher;
};

// Counts and swallows the close events of one window.
class CloseCatcher : public QObject
{
public:
    explicit CloseCatcher(int *count) : m_count(count) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++*m_count;
        event->ignore();
        return true;
    }

private:
    int *m_count;
};

void DialogsTest::initTestCase()
{
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("TABLI"));
    app->createForm(Form1);
    app->createForm(Form2);
    app->createForm(AboutBox);
    m_closeCatcher = std::make_unique<CloseCatcher>(&m_mainWindowCloses);
    Form1->installEventFilter(m_closeCatcher.get());
    Form1->applyStoredGeometry();
    Form1->show();
    QVERIFY(waitUntilActive(Form1));
}

void DialogsTest::cleanup()
{
    m_mainWindowCloses = 0;
    if (QApplication::activeWindow() != Form1) {
        Form1->activateWindow();
        QVERIFY(waitUntilActive(Form1));
    }
}

void DialogsTest::cleanupTestCase()
{
    Form1->removeEventFilter(m_closeCatcher.get());
}

// The dialogs keep their state for the whole run; a row that starts from a first showing
// gets a new window in the global variable.
void DialogsTest::replaceQuestion()
{
    delete Form2;
    Form2 = nullptr;
    Application::instance()->createForm(Form2);
}

void DialogsTest::replaceAboutBox()
{
    delete AboutBox;
    AboutBox = nullptr;
    Application::instance()->createForm(AboutBox);
}

void DialogsTest::modalResultIsZeroAtTheStartOfEveryShowing()
{
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    QCOMPARE(probe.modalResult(), 0);
    QCOMPARE(runShowing(&probe, {QStringLiteral("Eis"), {QStringLiteral("click Zwöi")}, 7}, [&] { probe.showModal(); }),
             QString());
    QCOMPARE(probe.modalResult(), 7);
    QCOMPARE(runShowing(&probe, {QStringLiteral("Zwöi"), {QStringLiteral("click Eis")}, 6}, [&] { probe.showModal(); }),
             QString());
    // The handler of the activation event runs inside each showing, with no result yet.
    QCOMPARE(probe.resultsAtActivation, (QList<int> {0, 0}));
    QVERIFY(probe.visibleAtActivation);
}

void DialogsTest::focusIsRememberedBetweenShowings()
{
    // Without ActiveControl the first showing starts on the first tab stop in tab order.
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    const QList<Showing> showings = {
        {QStringLiteral("Eis"), {QStringLiteral("Tab"), QStringLiteral("close")}, 2},
        {QStringLiteral("Zwöi"),
         {QStringLiteral("Tab"), QStringLiteral("mouse down on Zwöi"), QStringLiteral("mouse up on Label1")},
         stillOpen,
         QStringLiteral("Zwöi")},
        {QStringLiteral("Zwöi"), {QStringLiteral("Shift+Tab"), QStringLiteral("Return")}, 6},
        {QStringLiteral("Eis"), {}, stillOpen},
    };
    for (qsizetype i = 0; i < showings.size(); ++i) {
        const QString problem = runShowing(&probe, showings.at(i), [&] { probe.showModal(); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("showing %1: %2").arg(i + 1).arg(problem)));
    }
}

void DialogsTest::activationEventOncePerShowing()
{
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    for (int showing = 1; showing <= 3; ++showing) {
        showModallyWith(&probe, [&] {
            // The window manager activates the window again whenever the user comes back
            // from another program; that is no new showing.
            for (int i = 0; i < 3; ++i) {
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(&probe, &deactivate);
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(&probe, &activate);
            }
        });
        QCOMPARE(probe.activations, showing);
    }
}

void DialogsTest::centredAtTheFirstShowingOnly()
{
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    // Centred by the outer size, frame and all.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QPoint seen;
    QSize outer;
    showModallyWith(&probe, [&] {
        seen = probe.pos();
        outer = probe.frameGeometry().size();
    });
    QVERIFY(outer.width() >= 300 && outer.height() >= 120);
    const QPoint centred((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    QCOMPARE(seen, centred);

    // Moved while it shows, as the user drags it, it comes back there, not centred.
    const QPoint dragged(17, 23);
    showModallyWith(&probe, [&] {
        seen = probe.pos();
        probe.move(dragged);
    });
    QCOMPARE(seen, centred);
    showModallyWith(&probe, [&] { seen = probe.pos(); });
    QCOMPARE(seen, dragged);
    showModallyWith(&probe, [&] { seen = probe.pos(); });
    QCOMPARE(seen, dragged);

    // A window that the screen cannot hold is put at the top-left corner.
    const QByteArray wide = QByteArray(probeDescription)
                                .replace("ClientWidth = 300", "ClientWidth = 5000")
                                .replace("ClientHeight = 120", "ClientHeight = 4000");
    TProbeDialog huge;
    huge.loadDescription(QStringLiteral("huge.layout"), wide);
    showModallyWith(&huge, [&] { seen = huge.pos(); });
    QCOMPARE(seen, QPoint(0, 0));
}

void DialogsTest::showingAVisibleWindowIsRefused()
{
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    probe.show();
    QVERIFY_THROWS_EXCEPTION(InvalidOperation, probe.showModal());
    probe.hide();
    // Asked again from inside its own showing, it refuses too and the showing goes on.
    bool refused = false;
    const int result = showModallyWith(&probe, [&] {
        try {
            probe.showModal();
        } catch (const InvalidOperation &) {
            refused = true;
        }
    });
    QVERIFY(refused);
    QCOMPARE(result, stillOpen);
}

void DialogsTest::showingEndsWhenTheActivationHandlerDestroysTheWindow()
{
    auto *probe = new TProbeDialog;
    probe->loadDescription(QStringLiteral("probe.layout"), probeDescription);
    QPointer<TProbeDialog> watch(probe);
    probe->duringActivation = [](TProbeDialog *self) { delete self; };
    waitForMainWindow();
    // Nothing of the window is touched once it is gone (the sanitizer run reads freed memory
    // otherwise); the showing ends with Cancel and leaves no window modal.
    QCOMPARE(probe->showModal(), 2);
    QVERIFY(!watch);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void DialogsTest::showingIsUndoneWhenAnActivationHandlerThrows()
{
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    // Set directly, the handler's error travels out of the showing, as from any caller.
    probe.setOnActivate([](QObject *) { throw TabliError("TestError", QStringLiteral("bim Aktiviere")); });
    waitForMainWindow();
    QVERIFY_THROWS_EXCEPTION(TabliError, probe.showModal());
    QVERIFY(!probe.isVisible());
    QVERIFY(!probe.isShowingModally());
    QCOMPARE(probe.windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The window can be shown again, and this time the showing runs to its result.
    probe.setOnActivate({});
    QCOMPARE(runShowing(&probe, {QStringLiteral("Eis"), {QStringLiteral("click Zwöi")}, 7}, [&] { probe.showModal(); }),
             QString());
}

// Counts, for one window, the input that reaches its widgets and the times it paints.
class WindowWatch : public QObject
{
public:
    explicit WindowWatch(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    int input = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            ++input;
            break;
        case QEvent::Paint:
            ++paints;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
};

void DialogsTest::otherWindowsTakeNoInputWhileAShowingRuns()
{
    replaceQuestion();
    QWidget *grid = Form1->findChild<QWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QWidget *bar = Form1->menuBarWidget();
    QVERIFY(bar);
    bool menuOpened = false;
    int input = -1;
    const int result = showModallyWith(Form2, [&] {
        WindowWatch watch(Form1);
        QWindow *main = Form1->windowHandle();
        QTest::mouseClick(main, Qt::LeftButton, {}, grid->mapTo(Form1, QPoint(40, 40)));
        QTest::mouseDClick(main, Qt::LeftButton, {}, grid->mapTo(Form1, QPoint(60, 40)));
        QTest::keyClick(main, Qt::Key_A);
        QTest::keyClick(main, Qt::Key_D, Qt::AltModifier);
        QTest::mouseClick(main, Qt::LeftButton, {}, bar->mapTo(Form1, QPoint(15, bar->height() / 2)));
        menuOpened = QApplication::activePopupWidget() != nullptr;
        input = watch.input;
        // It still paints itself when asked to.
        Form1->update();
        QTRY_VERIFY(watch.paints > 0);
        QVERIFY(Form2->isActiveWindow());
    });
    QCOMPARE(result, stillOpen);
    QVERIFY(!menuOpened);
    QCOMPARE(input, 0);
    QCOMPARE(m_mainWindowCloses, 0);
}

void DialogsTest::exitQuestionLayout()
{
    replaceQuestion();
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Tabli beände"));
    QCOMPARE(Form2->size(), QSize(391, 138));
    QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
    QVERIFY(Form2->windowFlags() & Qt::Dialog);
    QVERIFY(!(Form2->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(Form2->Label1->geometry(), QRect(64, 40, 247, 20));
    QCOMPARE(Form2->Label1->caption(), QStringLiteral("Wosch z'Tabli würckläch beände ?"));
    QCOMPARE(Form2->Button1->geometry(), QRect(88, 88, 75, 25));
    QCOMPARE(Form2->Button2->geometry(), QRect(216, 88, 75, 25));
    QCOMPARE(Form2->Button1->text(), QStringLiteral("Möu"));
    QCOMPARE(Form2->Button2->text(), QStringLiteral("Nei"));
    QCOMPARE(Form2->Button1->modalResult(), 6);
    QCOMPARE(Form2->Button2->modalResult(), 7);
    QVERIFY(!Form2->Button1->isDefaultButton());
    QVERIFY(Form2->Button2->isDefaultButton());
    for (TButton *button : {Form2->Button1, Form2->Button2})
        QVERIFY2(!button->isCancelButton(), qPrintable(button->text()));
    QCOMPARE(Form2->controlInfo(Form2->Button1)->tabOrder, 0);
    QCOMPARE(Form2->controlInfo(Form2->Button2)->tabOrder, 1);
    QVERIFY(!Form2->controlInfo(Form2->Label1)->canFocus);

    // The question is one line in the 12-point face, as high as its rectangle.
    const fonts::Face question(Form2->Label1->font());
    QCOMPARE(question.height(), 20);
    QVERIFY(question.width(Form2->Label1->caption()) <= 247);
    QCOMPARE(Form2->Label1->lines().size(), 1);
    QVERIFY(!Form2->Label1->isTransparent());
    QCOMPARE(fonts::Face(Form2->Button1->font()).height(), 13);
}

// Each row is a run of showings of a new exit question through Bend1Click: where the focus
// starts, what the user does, what Bend1Click gets, and whether the program then ends.
struct QuestionRow
{
    const char *name;
    QList<Showing> showings;
    bool programEnds;
};

const QList<QuestionRow> &questionRows()
{
    static const QList<QuestionRow> rows = {
        {"first showing, Enter at once: Möu", {{"Möu", {"Return"}, 6}}, true},
        {"keypad Enter presses the focused button too", {{"Möu", {"Enter"}, 6}}, true},
        {"Tab then Enter: Nei", {{"Möu", {"Tab", "Return"}, 7}}, false},
        {"Shift+Tab wraps to Nei", {{"Möu", {"Shift+Tab", "Return"}, 7}}, false},
        {"Tab twice wraps back to Möu", {{"Möu", {"Tab", "Tab", "Return"}, 6}}, true},
        {"Right arrow moves to Nei", {{"Möu", {"Right", "Return"}, 7}}, false},
        {"Down arrow moves to Nei", {{"Möu", {"Down", "Return"}, 7}}, false},
        {"Left arrow wraps to Nei", {{"Möu", {"Left", "Return"}, 7}}, false},
        {"Up arrow wraps to Nei", {{"Möu", {"Up", "Return"}, 7}}, false},
        {"Right then Left comes back to Möu", {{"Möu", {"Right", "Left", "Return"}, 6}}, true},
        {"click on Möu", {{"Möu", {"click Möu"}, 6}}, true},
        {"click on Nei", {{"Möu", {"click Nei"}, 7}}, false},
        {"after a click on Nei the next showing starts on Nei",
         {{"Möu", {"click Nei"}, 7}, {"Nei", {"Return"}, 7}},
         false},
        {"after the close box on Möu the next showing starts on Möu",
         {{"Möu", {"close"}, 2}, {"Möu", {"Return"}, 6}},
         true},
        {"after Tab and the close box the next showing starts on Nei",
         {{"Möu", {"Tab", "close"}, 2}, {"Nei", {"Tab", "Return"}, 6}},
         true},
        {"close box: Cancel", {{"Möu", {"close"}, 2}}, false},
        {"Shift+Enter presses nothing", {{"Möu", {"Shift+Return"}, stillOpen, "Möu"}}, false},
        {"Ctrl+Enter presses nothing", {{"Möu", {"Ctrl+Return"}, stillOpen, "Möu"}}, false},
        {"Alt+Enter presses nothing", {{"Möu", {"Alt+Return"}, stillOpen, "Möu"}}, false},
        {"Shift+Enter on Nei presses nothing", {{"Möu", {"Tab", "Shift+Return"}, stillOpen, "Nei"}}, false},
        {"Esc, again and again, does nothing", {{"Möu", {"Esc", "Esc", "Esc"}, stillOpen, "Möu"}}, false},
        {"Alt with a letter does nothing", {{"Möu", {"Alt+M", "Alt+N", "Alt+D", "Alt+B"}, stillOpen, "Möu"}}, false},
        {"Space presses Möu when it is released", {{"Möu", {"press Space", "release Space"}, 6}}, true},
        {"Space on Nei", {{"Möu", {"Tab", "press Space", "release Space"}, 7}}, false},
        {"a mouse press on Nei moves the focus there; released elsewhere it presses nothing",
         {{"Möu", {"mouse down on Nei", "mouse up on Label1"}, stillOpen, "Nei"}},
         false},
        {"released over the button it pressed, it presses it",
         {{"Möu", {"mouse down on Nei", "mouse up on Nei"}, 7}},
         false},
        {"after a press released elsewhere, Enter presses the button it focused",
         {{"Möu", {"mouse down on Nei", "mouse up on Label1", "Return"}, 7}},
         false},
    };
    return rows;
}

void DialogsTest::exitQuestionSequences_data()
{
    QTest::addColumn<int>("row");
    for (qsizetype i = 0; i < questionRows().size(); ++i)
        QTest::newRow(questionRows().at(i).name) << static_cast<int>(i);
}

void DialogsTest::exitQuestionSequences()
{
    QFETCH(int, row);
    const QuestionRow &r = questionRows().at(row);
    replaceQuestion();
    const QImage mainBefore = picture(Form1);
    for (qsizetype i = 0; i < r.showings.size(); ++i) {
        const int closesBefore = m_mainWindowCloses;
        const QString problem = runShowing(Form2, r.showings.at(i), [] { Form1->Bend1Click(nullptr); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("showing %1: %2").arg(i + 1).arg(problem)));
        const bool last = i == r.showings.size() - 1;
        // Bend1Click closes the main window on Möu, which ends the program; on anything else
        // it does nothing.
        const int expectedCloses = last && r.programEnds ? 1 : 0;
        QVERIFY2(m_mainWindowCloses - closesBefore == expectedCloses,
                 qPrintable(QStringLiteral("showing %1: the main window was asked to close %2 times")
                                .arg(i + 1)
                                .arg(m_mainWindowCloses - closesBefore)));
        QVERIFY(Form1->isVisible());
        QVERIFY(waitUntilActive(Form1));
    }
    if (!r.programEnds)
        QVERIFY2(differences(picture(Form1), Form1->rect(), mainBefore).isEmpty(), "the main window looks as before");
}

void DialogsTest::focusedButtonIsTheActiveOne()
{
    replaceQuestion();
    struct Look
    {
        const char *after;
        QStringList actions;
        TButton *TForm2::*active;
    };
    const QList<Look> looks = {
        {"the start", {}, &TForm2::Button1},
        {"Tab", {"Tab"}, &TForm2::Button2},
        {"Tab, Tab", {"Tab", "Tab"}, &TForm2::Button1},
        {"Right", {"Right"}, &TForm2::Button2},
        {"a press on Nei released elsewhere", {"mouse down on Nei", "mouse up on Label1"}, &TForm2::Button2},
    };
    for (const Look &look : looks) {
        showModallyWith(Form2, [&] {
            // Every showing begins on Möu again for this table.
            Form2->Button1->setFocus();
            for (const QString &action : look.actions)
                QVERIFY(perform(Form2, action).isEmpty());
            for (TButton *button : {Form2->Button1, Form2->Button2}) {
                const bool active = button == Form2->*look.active;
                const QString what = QStringLiteral("after %1, %2").arg(QLatin1String(look.after), button->text());
                QVERIFY2(button->isActiveButton() == active, qPrintable(what));
                // The active button is ringed by the window frame colour, its raised edges
                // inside the ring, and shows the dotted focus rectangle; the other is a plain
                // raised button.
                const QImage image = picture(button);
                struct Pixel
                {
                    int x, y;
                    QRgb ifActive, ifNot;
                    const char *what;
                };
                const Pixel pixels[] = {
                    {0, 0, 0x000000, 0xffffff, "top-left corner"},
                    {1, 1, 0xffffff, 0xc0c0c0, "inside the corner"},
                    {73, 23, 0x000000, 0x808080, "bottom-right, a pixel in"},
                    {72, 22, 0x808080, 0xc0c0c0, "bottom-right, two pixels in"},
                    {74, 24, 0x000000, 0x000000, "bottom-right corner"},
                    {4, 4, 0x3f3f3f, 0xc0c0c0, "focus rectangle corner"},
                    {5, 4, 0xc0c0c0, 0xc0c0c0, "between two dots"},
                };
                for (const Pixel &p : pixels) {
                    const QRgb seen = image.pixel(p.x, p.y) & 0xffffff;
                    QVERIFY2(seen == (active ? p.ifActive : p.ifNot),
                             qPrintable(QStringLiteral("%1: %2 is %3")
                                            .arg(what, QLatin1String(p.what))
                                            .arg(seen, 6, 16, QLatin1Char('0'))));
                }
            }
        });
    }
}

void DialogsTest::exitQuestionShowingsAccumulateNothing()
{
    replaceQuestion();
    const int topLevels = static_cast<int>(QApplication::topLevelWidgets().size());
    const int children = static_cast<int>(Form2->findChildren<QObject *>().size());
    const WId window = Form2->winId();
    QImage first;
    for (int i = 0; i < 40; ++i) {
        const QString problem = runShowing(
            Form2, {i == 0 ? QStringLiteral("Möu") : QStringLiteral("Nei"), {QStringLiteral("click Nei")}, 7},
            [] { Form1->Bend1Click(nullptr); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("showing %1: %2").arg(i + 1).arg(problem)));
        const QImage now = picture(Form2);
        if (first.isNull())
            first = now;
        QVERIFY2(now == first, qPrintable(QStringLiteral("showing %1 looks different").arg(i + 1)));
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
    QCOMPARE(Form2->findChildren<QObject *>().size(), children);
    QCOMPARE(Form2->winId(), window);
    QCOMPARE(m_mainWindowCloses, 0);
}

void DialogsTest::aboutBoxLayout()
{
    replaceAboutBox();
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("Info über..."));
    QCOMPARE(AboutBox->size(), QSize(385, 218));
    QCOMPARE(AboutBox->minimumSize(), AboutBox->maximumSize());
    QCOMPARE(AboutBox->Panel1->geometry(), QRect(8, 8, 361, 161));
    QCOMPARE(AboutBox->OKButton->geometry(), QRect(159, 178, 77, 27));
    QVERIFY(!AboutBox->Image1->isVisibleTo(AboutBox));
    QCOMPARE(AboutBox->Image1->picture().size(), QSize(64, 64));
    // The icon loads at the standard icon size and the picture control takes it on.
    QCOMPARE(AboutBox->ProgramIcon->geometry(), QRect(13, 16, 32, 32));
    QCOMPARE(AboutBox->ProgramIcon->picture().size(), QSize(32, 32));
    QCOMPARE(AboutBox->ProductName->geometry(), QRect(85, 16, 55, 19));
    QCOMPARE(AboutBox->ProductName->caption(), QStringLiteral("TABLI"));
    QCOMPARE(AboutBox->Version->caption(), QStringLiteral("Version 7.00.Bärndütsch"));
    QCOMPARE(AboutBox->Label1->caption(), QStringLiteral("Intel 32-Bit (Win32-API)"));
    QVERIFY(AboutBox->Copyright->caption().contains(QStringLiteral("Zwirbelix")));
    QVERIFY(AboutBox->Copyright->caption().contains(QStringLiteral("1996,97")));
    QVERIFY(AboutBox->Label2->caption().contains(QStringLiteral("Zwirbelix")));
    for (TLabel *label :
         {AboutBox->ProductName, AboutBox->Version, AboutBox->Copyright, AboutBox->Label1, AboutBox->Label2})
        QVERIFY2(label->isTransparent(), qPrintable(label->objectName()));
    QVERIFY(AboutBox->Label1->wordWrap());
    QVERIFY(AboutBox->Label2->wordWrap());
    QVERIFY(!AboutBox->Copyright->wordWrap());
    QCOMPARE(AboutBox->OKButton->text(), QStringLiteral("OK"));
    QCOMPARE(AboutBox->OKButton->modalResult(), 1);
    QVERIFY(AboutBox->OKButton->isDefaultButton());
    QVERIFY(!AboutBox->OKButton->isCancelButton());
    QCOMPARE(AboutBox->OKButton->margin(), 2);
    QCOMPARE(AboutBox->OKButton->spacing(), -1);
    QCOMPARE(AboutBox->OKButton->glyph().size(), QSize(36, 18));
    QVERIFY(AboutBox->controlInfo(AboutBox->Panel1)->canFocus);
    QVERIFY(!AboutBox->controlInfo(AboutBox->Panel1)->tabStop);
    QCOMPARE(AboutBox->controlInfo(AboutBox->Panel1)->tabOrder, 0);
    QCOMPARE(AboutBox->controlInfo(AboutBox->OKButton)->tabOrder, 1);
}

void DialogsTest::aboutBoxTextsFitTheirRectangles()
{
    replaceAboutBox();
    // The texts are bold in the 8-point face, the product name bold in the 12-point one;
    // each must show whole in its rectangle, the word-wrapping ones on as many lines as fit.
    for (TLabel *label : AboutBox->Panel1->findChildren<TLabel *>()) {
        const fonts::Face face(label->font());
        const QStringList lines = label->lines();
        QVERIFY2(lines.size() * face.height() <= label->height() || lines.size() == 1,
                 qPrintable(QStringLiteral("%1 breaks into %2 lines").arg(label->objectName()).arg(lines.size())));
        QVERIFY2(face.height() <= label->height(), qPrintable(label->objectName()));
        for (const QString &line : lines)
            QVERIFY2(face.width(line) <= label->width(),
                     qPrintable(
                         QStringLiteral("%1: \"%2\" is %3 wide").arg(label->objectName(), line).arg(face.width(line))));
    }
    // The credit line sits above the copyright line and must not run into it.
    QCOMPARE(AboutBox->Label2->lines().size(), 1);
    QCOMPARE(AboutBox->Label1->lines().size(), 1);
    QVERIFY(fonts::Face(AboutBox->Version->font()).isEmboldened());
}

// Keys and clicks in the about box: where the focus starts, the actions, the result.
struct AboutKeysRow
{
    const char *name;
    Showing showing;
};

const QList<AboutKeysRow> &aboutKeysRows()
{
    static const QList<AboutKeysRow> rows = {
        {"Enter on OK", {"OK", {"Return"}, 1}},
        {"click on OK", {"OK", {"click OK"}, 1}},
        {"Space on OK, when it is released", {"OK", {"press Space", "release Space"}, 1}},
        {"close box", {"OK", {"close"}, 2}},
        {"Esc does nothing", {"OK", {"Esc", "Esc"}, stillOpen, "OK"}},
        {"Shift+Enter does nothing", {"OK", {"Shift+Return"}, stillOpen, "OK"}},
        {"Tab stays on OK", {"OK", {"Tab", "Tab", "Shift+Tab"}, stillOpen, "OK"}},
        {"an arrow moves to the panel", {"OK", {"Right"}, stillOpen, "Panel1"}},
        {"the next arrow comes back to OK", {"OK", {"Right", "Down"}, stillOpen, "OK"}},
        {"Left and Up go round the same way", {"OK", {"Left", "Up"}, stillOpen, "OK"}},
        {"Enter on the panel presses OK", {"OK", {"Down", "Return"}, 1}},
        {"Space on the panel does nothing", {"OK", {"Down", "press Space", "release Space"}, stillOpen, "Panel1"}},
        {"Tab from the panel goes to OK", {"OK", {"Down", "Tab", "Return"}, 1}},
        {"a click on the panel leaves the focus", {"OK", {"click Panel1", "click Version"}, stillOpen, "OK"}},
    };
    return rows;
}

void DialogsTest::aboutBoxKeys_data()
{
    QTest::addColumn<int>("row");
    for (qsizetype i = 0; i < aboutKeysRows().size(); ++i)
        QTest::newRow(aboutKeysRows().at(i).name) << static_cast<int>(i);
}

void DialogsTest::aboutBoxKeys()
{
    QFETCH(int, row);
    replaceAboutBox();
    const Showing &showing = aboutKeysRows().at(row).showing;
    QCOMPARE(runShowing(AboutBox, showing, [] { Form1->Infobr1Click(nullptr); }), QString());
    QCOMPARE(m_mainWindowCloses, 0);
    QVERIFY(waitUntilActive(Form1));

    // The OK button keeps its active look wherever the focus is.
    showModallyWith(AboutBox, [&] {
        AboutBox->Panel1->setFocus();
        QVERIFY(AboutBox->OKButton->isActiveButton());
        const QImage image = picture(AboutBox->OKButton);
        QCOMPARE(image.pixel(0, 0) & 0xffffff, 0u);
        QVERIFY((image.pixel(4, 4) & 0xffffff) != 0xc0c0c0u);
    });
}

// A run of the hidden picture's sequence in a new about box: each showing is a list of
// double-clicks and other events, ended with OK; then where RevealStep stands and whether
// the icon has been swapped for the hidden picture.
struct RevealRow
{
    const char *name;
    QList<QStringList> showings;
    int step;
    bool swapped;
};

const QList<RevealRow> &revealRows()
{
    static const QList<RevealRow> rows = {
        {"name then icon swaps", {{"name", "icon"}}, 2, true},
        {"icon then name does nothing yet", {{"icon", "name"}}, 1, false},
        {"icon, name, icon swaps", {{"icon", "name", "icon"}}, 2, true},
        {"name, reopen, icon does nothing", {{"name"}, {"icon"}}, 0, false},
        {"name several times, then icon swaps", {{"name", "name", "name", "icon"}}, 2, true},
        {"after the swap more double-clicks do nothing", {{"name", "icon", "name", "icon", "icon"}}, 2, true},
        {"after the swap the name does nothing", {{"name", "icon", "name"}}, 2, true},
        {"the swap lasts into the next showing", {{"name", "icon"}, {}}, 0, true},
        {"after the swap a new sequence changes nothing", {{"name", "icon"}, {"name", "icon"}}, 2, true},
        {"single clicks do not count", {{"click name", "click icon"}}, 0, false},
        {"double-clicks elsewhere do nothing",
         {{"Version", "Copyright", "Label1", "Label2", "panel", "window", "icon"}},
         0,
         false},
        {"double-clicks elsewhere reset nothing", {{"name", "Version", "panel", "window", "Label2", "icon"}}, 2, true},
        {"going away and coming back resets nothing", {{"name", "switch away and back", "icon"}}, 2, true},
        {"keys reset nothing", {{"name", "Tab", "Right", "Esc", "icon"}}, 2, true},
        {"the name counts on its whole rectangle", {{"name corner", "icon"}}, 2, true},
        {"beside the small icon is not the icon", {{"name", "beside the icon"}}, 1, false},
        {"the right button does not count", {{"right name", "right icon"}}, 0, false},
    };
    return rows;
}

void DialogsTest::revealSequence_data()
{
    QTest::addColumn<int>("row");
    for (qsizetype i = 0; i < revealRows().size(); ++i)
        QTest::newRow(revealRows().at(i).name) << static_cast<int>(i);
}

void DialogsTest::revealSequence()
{
    QFETCH(int, row);
    const RevealRow &r = revealRows().at(row);
    replaceAboutBox();
    RevealStep = 5;
    TAboutBox *box = AboutBox;
    QWindow *window = nullptr;
    auto doubleClick = [&](QWidget *target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseDClick(window, button, {}, target->mapTo(box, at));
    };
    QString problem;
    for (qsizetype s = 0; s < r.showings.size() && problem.isEmpty(); ++s) {
        showModallyWith(box, [&] {
            window = box->windowHandle();
            if (RevealStep != 0)
                problem = QStringLiteral("showing %1 starts with RevealStep %2").arg(s + 1).arg(RevealStep);
            for (const QString &event : r.showings.at(s)) {
                if (event == QLatin1String("name"))
                    doubleClick(box->ProductName, QPoint(10, 8));
                else if (event == QLatin1String("name corner"))
                    doubleClick(box->ProductName, QPoint(54, 18));
                else if (event == QLatin1String("icon"))
                    doubleClick(box->ProgramIcon, box->ProgramIcon->rect().center());
                else if (event == QLatin1String("beside the icon"))
                    doubleClick(box->Panel1, QPoint(13 + 40, 16 + 40));
                else if (event == QLatin1String("right name"))
                    doubleClick(box->ProductName, QPoint(10, 8), Qt::RightButton);
                else if (event == QLatin1String("right icon"))
                    doubleClick(box->ProgramIcon, QPoint(5, 5), Qt::RightButton);
                else if (event == QLatin1String("click name"))
                    QTest::mouseClick(window, Qt::LeftButton, {}, box->ProductName->mapTo(box, QPoint(10, 8)));
                else if (event == QLatin1String("click icon"))
                    QTest::mouseClick(window, Qt::LeftButton, {}, box->ProgramIcon->mapTo(box, QPoint(10, 10)));
                else if (event == QLatin1String("panel"))
                    doubleClick(box->Panel1, QPoint(300, 60));
                else if (event == QLatin1String("window"))
                    doubleClick(box, QPoint(30, 200));
                else if (event == QLatin1String("switch away and back")) {
                    QEvent away(QEvent::WindowDeactivate);
                    QApplication::sendEvent(box, &away);
                    QEvent back(QEvent::WindowActivate);
                    QApplication::sendEvent(box, &back);
                } else if (auto *label = box->Panel1->findChild<TLabel *>(event)) {
                    doubleClick(label, QPoint(3, 3));
                } else if (!perform(box, event).isEmpty()) {
                    problem = QStringLiteral("unknown event %1").arg(event);
                }
            }
            if (problem.isEmpty() && box->modalResult() == 0)
                perform(box, QStringLiteral("click OK"));
        });
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(RevealStep, r.step);
    const QImage hidden = box->Image1->picture().toImage();
    const bool swapped = box->ProgramIcon->picture().toImage() == hidden;
    QCOMPARE(swapped, r.swapped);
    QCOMPARE(box->ProgramIcon->geometry(), r.swapped ? QRect(13, 16, 64, 64) : QRect(13, 16, 32, 32));
    // The hidden picture stays where it is, and the application keeps its own icon.
    QCOMPARE(box->Image1->picture().size(), QSize(64, 64));
    QVERIFY(!box->Image1->isVisibleTo(box));
    QCOMPARE(QApplication::windowIcon().cacheKey(), Application::instance()->icon().cacheKey());
}

void DialogsTest::swapShowsTheHiddenPictureAtOnce()
{
    replaceAboutBox();
    TAboutBox *box = AboutBox;
    QImage panelAfter;
    int paintsDuringHandler = -1;
    showModallyWith(box, [&] {
        QWindow *window = box->windowHandle();
        QTest::mouseDClick(window, Qt::LeftButton, {}, box->ProductName->mapTo(box, QPoint(5, 5)));
        QCOMPARE(RevealStep, 1);
        // The handler repaints before it returns: the icon has painted itself by then, with
        // no event processed in between.
        WindowWatch watch(box);
        box->ProgramIconDblClick(box->ProgramIcon);
        paintsDuringHandler = watch.paints;
        panelAfter = picture(box->Panel1);
    });
    QVERIFY2(paintsDuringHandler > 0, "the box repainted inside the handler");
    const QImage hidden = QImage(QStringLiteral(":/pictures/hidden.bmp")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(hidden.size(), QSize(64, 64));
    QCOMPARE(differences(panelAfter, QRect(13, 16, 64, 64), hidden), QString());
    // Around it the panel shows its face, and the labels begin beyond it.
    QCOMPARE(differences(panelAfter, QRect(77, 16, 6, 64), filled(QSize(6, 64), face)), QString());
    QCOMPARE(differences(panelAfter, QRect(13, 80, 64, 2), filled(QSize(64, 2), face)), QString());

    // At the next showing the box shows the hidden picture from the start.
    QImage nextShowing;
    showModallyWith(box, [&] { nextShowing = picture(box->Panel1); });
    QCOMPARE(differences(nextShowing, QRect(13, 16, 64, 64), hidden), QString());
}

void DialogsTest::iconIsDrawnOverThePanel()
{
    replaceAboutBox();
    QImage panel;
    showModallyWith(AboutBox, [&] { panel = picture(AboutBox->Panel1); });
    // The icon's transparent parts show the panel's face.
    QImage expected = filled(QSize(32, 32), face);
    {
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, AboutBox->ProgramIcon->picture());
    }
    QCOMPARE(differences(panel, QRect(13, 16, 32, 32), expected), QString());
    QVERIFY2(expected.pixel(0, 0) == face, "the icon has transparent corners");
    QCOMPARE(differences(panel, QRect(45, 16, 35, 64), filled(QSize(35, 64), face)), QString());
}

void DialogsTest::okButtonGlyphAndCaption_data()
{
    QTest::addColumn<bool>("down");
    QTest::newRow("up") << false;
    QTest::newRow("held down") << true;
}

void DialogsTest::okButtonGlyphAndCaption()
{
    QFETCH(bool, down);
    replaceAboutBox();
    TBitBtn *ok = AboutBox->OKButton;
    QImage image;
    showModallyWith(AboutBox, [&] {
        QWindow *window = AboutBox->windowHandle();
        if (down)
            QTest::mousePress(window, Qt::LeftButton, {}, centreInWindow(ok));
        QCOMPARE(ok->isDown(), down);
        image = picture(ok);
        if (down)
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QCOMPARE(AboutBox->modalResult(), stillOpen);

    // The layout rectangle is the button less a pixel all round: 75 x 25. The glyph sits
    // Margin = 2 inside it and is centred upright; the caption is centred in what is left
    // to the right of the glyph.
    const fonts::Face captionFace(ok->font());
    const int captionWidth = captionFace.width(QStringLiteral("OK"));
    QCOMPARE(captionWidth, 18);
    const int shift = down ? 1 : 0;
    const QPoint glyphAt(1 + 2 + shift, 1 + (25 - 18 + 1) / 2 + shift);
    const int gap = ((75 - 2 - 18) - captionWidth) / 2;
    const QPoint captionAt(glyphAt.x() + 18 + gap, 1 + (25 - captionFace.height() + 1) / 2 + shift);
    QCOMPARE(glyphAt, QPoint(3 + shift, 5 + shift));
    QCOMPARE(captionAt, QPoint(39 + shift, 7 + shift));

    QImage glyph = filled(QSize(18, 18), face);
    {
        QPainter painter(&glyph);
        painter.drawPixmap(0, 0, ok->glyph(), 0, 0, 18, 18);
    }
    auto focus = [ok](QPoint at) { return onFocusRect(ok, at); };
    QCOMPARE(differences(image, QRect(glyphAt, QSize(18, 18)), glyph, focus), QString());

    QImage caption = filled(QSize(captionWidth, captionFace.height()), face);
    {
        QPainter painter(&caption);
        painter.setPen(Qt::black);
        captionFace.draw(painter, QPoint(0, 0), QStringLiteral("OK"));
    }
    QCOMPARE(differences(image, QRect(captionAt, caption.size()), caption), QString());

    // Nothing else inside the frame but face and the focus rectangle.
    const QRect inside = down ? QRect(2, 2, 73, 23) : QRect(3, 3, 71, 21);
    const QRect glyphRect(glyphAt, QSize(18, 18));
    const QRect captionRect(captionAt, caption.size());
    QCOMPARE(differences(image, inside, filled(inside.size(), face),
                         [&](QPoint at) { return focus(at) || glyphRect.contains(at) || captionRect.contains(at); }),
             QString());
    // The frame: the window frame colour all round; up, the raised edges inside it; held
    // down, one shadow line.
    QCOMPARE(image.pixel(0, 0) & 0xffffff, 0u);
    QCOMPARE(image.pixel(76, 26) & 0xffffff, 0u);
    QCOMPARE(image.pixel(1, 1) & 0xffffff, down ? 0x808080u : 0xffffffu);
    QCOMPARE(image.pixel(75, 25) & 0xffffff, down ? 0x808080u : 0u);
    QCOMPARE(image.pixel(74, 24) & 0xffffff, down ? 0xc0c0c0u : 0x808080u);
}

void DialogsTest::wrapLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    const QString platform = QStringLiteral("Intel 32-Bit (Win32-API)");
    QTest::newRow("fits exactly") << platform << 135 << QStringList {platform};
    QTest::newRow("a pixel short breaks at the last blank")
        << platform << 134 << QStringList {QStringLiteral("Intel 32-Bit"), QStringLiteral("(Win32-API)")};
    QTest::newRow("narrow: a word a line")
        << platform << 40
        << QStringList {QStringLiteral("Intel"), QStringLiteral("32-Bit"), QStringLiteral("(Win32-API)")};
    QTest::newRow("a word wider than the line stays whole")
        << QStringLiteral("Bärndütsch") << 10 << QStringList {QStringLiteral("Bärndütsch")};
    QTest::newRow("a line break in the text")
        << QStringLiteral("Eis\nZwöi") << 200 << QStringList {QStringLiteral("Eis"), QStringLiteral("Zwöi")};
    QTest::newRow("empty") << QString() << 100 << QStringList {QString()};
}

void DialogsTest::wrapLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    FontSpec bold;
    bold.bold = true;
    QCOMPARE(fonts::wrapLines(fonts::Face(fonts::resolve(bold)), text, width), lines);
}

void DialogsTest::standInFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lineHeight");
    // The widths the layouts were made with: their labels are exactly as wide as their text.
    QTest::newRow("8 point bold, the version")
        << "MS Sans Serif" << -11 << true << "Version 7.00.Bärndütsch" << 140 << 13;
    QTest::newRow("8 point bold, the platform")
        << "MS Sans Serif" << -11 << true << "Intel 32-Bit (Win32-API)" << 135 << 13;
    QTest::newRow("8 point bold is one pixel wider a character and one more")
        << "MS Sans Serif" << -11 << true << "OK" << 18 << 13;
    QTest::newRow("8 point") << "MS Sans Serif" << -11 << false << "OK" << 15 << 13;
    QTest::newRow("12 point, the question")
        << "MS Sans Serif" << -16 << false << "Wosch z'Tabli würckläch beände ?" << 242 << 20;
    QTest::newRow("10 point system") << "System" << -13 << false << "0" << 8 << 16;
}

void DialogsTest::standInFonts()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, lineHeight);
    FontSpec stored;
    stored.name = name;
    stored.height = height;
    stored.bold = bold;
    const QFont font = fonts::resolve(stored);
    const fonts::Face face(font);
    QVERIFY2(face.isBitmapStrike(), "drawn from the classic face's own strike");
    QCOMPARE(face.width(text), width);
    QCOMPARE(face.height(), lineHeight);
    QCOMPARE(fonts::textHeight(font), lineHeight);

    // Drawn, the text's ink stays inside its measured width; bold ink reaches its last column.
    QImage image = filled(QSize(width + 10, lineHeight), qRgb(255, 255, 255));
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        face.draw(painter, QPoint(0, 0), text);
    }
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) != 0xffffffu)
                right = std::max(right, x);
        }
    }
    QVERIFY2(right >= 0, "some ink");
    QVERIFY2(right < width, qPrintable(QStringLiteral("ink up to column %1").arg(right)));
}

void DialogsTest::panelBevels()
{
    replaceAboutBox();
    QImage panel;
    showModallyWith(AboutBox, [&] { panel = picture(AboutBox->Panel1); });
    // An etched frame: the outer bevel lowered, the inner one raised, one pixel each.
    const QRgb white = 0xffffff, grey = 0x808080;
    struct Pixel
    {
        int x, y;
        QRgb color;
        const char *what;
    };
    const Pixel pixels[] = {
        {0, 0, grey, "outer top-left"},         {359, 0, grey, "outer top, last but one"},
        {360, 0, white, "outer top-right"},     {0, 159, grey, "outer left, last but one"},
        {0, 160, white, "outer bottom-left"},   {360, 160, white, "outer bottom-right"},
        {1, 1, white, "inner top-left"},        {358, 1, white, "inner top, last but one"},
        {359, 1, grey, "inner top-right"},      {1, 159, grey, "inner bottom-left"},
        {359, 159, grey, "inner bottom-right"}, {2, 2, 0xc0c0c0, "face"},
    };
    for (const Pixel &p : pixels)
        QVERIFY2((panel.pixel(p.x, p.y) & 0xffffff) == p.color,
                 qPrintable(
                     QStringLiteral("%1: %2").arg(QLatin1String(p.what)).arg(panel.pixel(p.x, p.y) & 0xffffff, 6, 16)));
}

// The quit request ends the application's run for good, so it comes after every other test.
class QuitDuringShowingTest : public QObject
{
    Q_OBJECT

private slots:
    void quitRequestClosesTheShowingWithCancel();
};

void QuitDuringShowingTest::quitRequestClosesTheShowingWithCancel()
{
    Application *app = Application::instance();
    TProbeDialog probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    bool quitTaken = false;
    connect(app, &Application::quitRequestTaken, this, [&] { quitTaken = true; });
    // Whoever asks the program to end (the session, a signal, the task-bar entry) posts the
    // quit request; the showing ends with Cancel and the main loop right after it.
    connect(
        &probe, &TForm::modalShowingStarted, this, [app] { QTimer::singleShot(0, app, [app] { app->terminate(); }); },
        Qt::SingleShotConnection);
    const int result = probe.showModal();
    QCOMPARE(result, 2);
    QVERIFY(quitTaken);
    QVERIFY(app->terminated());
    QVERIFY(!probe.isVisible());
    // Bend1Click gets Cancel too and does nothing: the program ends through its teardown.
    QVERIFY(Form1->isVisible());
    // Once terminating, no window can be shown modally any more.
    QCOMPARE(probe.showModal(), 2);
    app->teardown();
}

// Test functions named on the command line that `test` has; with none named, it has them all.
bool runsAny(const QObject &test, int argc, char **argv)
{
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            return true;
        named = true;
        const QByteArray function = QByteArray(argv[i]).split(':').first() + "()";
        if (test.metaObject()->indexOfSlot(function.constData()) >= 0)
            return true;
    }
    return !named;
}

int main(int argc, char **argv)
{
    Application app(argv[0]);
    DialogsTest dialogs;
    QuitDuringShowingTest quit;
    int failures = 0;
    if (runsAny(dialogs, argc, argv))
        failures += QTest::qExec(&dialogs, argc, argv);
    if (runsAny(quit, argc, argv))
        failures += QTest::qExec(&quit, argc, argv);
    return failures;
}

#include "dialogs_test.moc"
