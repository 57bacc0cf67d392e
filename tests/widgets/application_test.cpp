// The application object and windows built from stored descriptions, on the offscreen platform.

#include "../common/layouterror.h"
#include "../common/messagebox.h"
#include "Uabout.h"
#include "application/application.h"
#include "controls/controls.h"
#include "controls/menubar.h"
#include "forms/form.h"
#include "uende.h"
#include "umain.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

#include <exception>
#include <stdexcept>

// Checks the application object and its windows in one process, with a single Application made in
// main and shared by the test slots. Qt Test runs the slots in the order of their declaration, and
// they depend on it: the windows made by windowsAreCreatedInOrderAndHidden serve mainWindowLayout
// and are destroyed by teardownHidesAllThenDestroysLastFirst, and the error boxes between carry a
// title set earlier. Tests of escaped errors build a TProbeForm from probeDescription, arm
// answerNextMessageBox, provoke a throw and compare what SeenBox recorded. The declaration below
// lets exception pointers travel as a column of test data.
Q_DECLARE_METATYPE(std::exception_ptr)

// A window with a description that the test hands in, and a handler that fails on demand.
class TProbeForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)

public:
    using TForm::TForm;
    enum class Failure { None, Error, SilentAbort, Thrown };

    // The description names this handler in OnDblClick, so it must stay invokable under this name.
    // The call is counted before anything is thrown, so a test can tell a handler that failed from
    // one that was not reached.
    Q_INVOKABLE void Label1DblClick(QObject *)
    {
        ++calls;
        if (failure == Failure::Error)
            throw TabliError("TestError", QStringLiteral("Öppis isch schiefgloffe"));
        if (failure == Failure::SilentAbort)
            throw SilentAbort();
        // Needs thrown to be set beforehand, since rethrowing an empty exception pointer is
        // undefined behaviour.
        if (failure == Failure::Thrown)
            std::rethrow_exception(thrown);
    }

    // Filled from the component of the same name when the description is loaded. Without such a
    // component loading fails, as the row "field without component" shows.
    TLabel *Label1 = nullptr;
    int calls = 0;
    Failure failure = Failure::None;
    std::exception_ptr thrown;
};

// An object whose events throw what it is given, for errors outside any handler of a window.
class ThrowingObject : public QObject
{
public:
    std::exception_ptr thrown;

protected:
    // Throws only for QEvent::User and only when something was handed in, so the other events Qt
    // sends to the object pass through unharmed.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User && thrown)
            std::rethrow_exception(thrown);
        return QObject::event(event);
    }
};

// A window class whose description the program does not carry.
class TMissingForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

namespace {

const QByteArray probeDescription = R"(TProbeForm Probe {
    Caption = "Probe"
    ClientWidth = 200
    ClientHeight = 100
    BorderStyle = bsDialog
    TLabel Label1 {
        Left = 10
        Top = 10
        Width = 100
        Height = 20
        Caption = "Doppelklick"
        OnDblClick = Label1DblClick
    }
}
)";

using messagebox::answerNextMessageBox;
using messagebox::SeenBox;

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    // First, before anything has asked for a translated text.
    void germanTextsAreReadWhenFirstAskedFor();
    void styleGivesQtsOwnExtensionArrows_data();
    void styleGivesQtsOwnExtensionArrows();
    void startupErrorEndsWithExitCode1();
    void brokenDescriptionNamesFileAndLine_data();
    void brokenDescriptionNamesFileAndLine();
    void windowsAreCreatedInOrderAndHidden();
    void mainWindowLayout();
    void scalingAtCreation_data();
    void scalingAtCreation();
    void dialogClientSizeIsScaled();
    void escapedErrorIsShownAndProgramGoesOn();
    void silentAbortShowsNothing();
    void everyThrownTypeIsShown_data();
    void everyThrownTypeIsShown();
    void queuedInputDoesNotReachWindowsBehindTheErrorBox();
    void teardownHidesAllThenDestroysLastFirst();
    // These two run the whole start-up and leave no windows behind.
    void dialogsOfTheStartUpAreBuiltWhenFirstShown();
    void aMissingDialogDescriptionIsAStartupError();
};

void ApplicationTest::germanTextsAreReadWhenFirstAskedFor()
{
    // Looks for the translation file among the mappings of the process, which works because
    // QTranslator maps a .qm file into memory when it reads it. It also gives false where the list
    // cannot be opened, as on a system without /proc.
    const auto translationsInMemory = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("qtbase_de.qm");
    };
    // Made and installed with the application object, and not read yet.
    QVERIFY(!translationsInMemory());
    // Asking for a text is what triggers the reading, so the check above has to come before this
    // line.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

void ApplicationTest::styleGivesQtsOwnExtensionArrows_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("menu bar's arrow") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight;
    // The direction reaches the style through the style option, so this row makes sure that the
    // option is honoured and not just the kind of picture.
    QTest::newRow("menu bar's arrow, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::RightToLeft;
    QTest::newRow("tool bar's arrow") << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight;
    // A picture that is no extension arrow must come out like the classic style's as well.
    QTest::newRow("something else") << int(QStyle::SP_TitleBarMenuButton) << Qt::LeftToRight;
}

// The application's style reads the extension arrows by itself; they are the classic style's.
void ApplicationTest::styleGivesQtsOwnExtensionArrows()
{
    QFETCH(int, which);
    QFETCH(Qt::LayoutDirection, direction);
    const std::unique_ptr<QStyle> classic(QStyleFactory::create(QStringLiteral("Windows")));
    QVERIFY(classic);
    QStyleOption option;
    option.direction = direction;
    const auto pixmap = QStyle::StandardPixmap(which);
    const QIcon seen = QApplication::style()->standardIcon(pixmap, &option);
    const QIcon expected = classic->standardIcon(pixmap, &option);
    // Without these two checks, two empty icons would compare equal at each size and the test
    // would pass without having seen a picture.
    QVERIFY(!expected.availableSizes().isEmpty());
    QVERIFY(!seen.availableSizes().isEmpty());
    // What a button draws is the picture the icon gives for the button's size, so that is
    // compared, at every size either icon names and at sizes between and beyond them. The
    // sizes an icon names are not: Qt 6.4 names each picture by its own size (8 x 5), Qt 6.8
    // by a square (8 x 8) for the very same picture.
    QList<QSize> sizes = expected.availableSizes() + seen.availableSizes();
    for (const int side : {3, 5, 8, 10, 12, 16, 20, 24, 32, 48, 64, 80, 100, 128, 256})
        sizes.append(QSize(side, side));
    // Sizes that are not square, in both orientations, show whether the pictures are fitted into
    // the space in the same way.
    sizes.append({QSize(16, 10), QSize(10, 16), QSize(64, 40)});
    for (const QSize &size : std::as_const(sizes)) {
        const QString where = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        QCOMPARE(seen.actualSize(size), expected.actualSize(size));
        // Both images are brought to one pixel format, so that the comparison is about the visible
        // pixels and not about how each picture happens to be stored.
        const QImage a = seen.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage b = expected.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!b.isNull(), qPrintable(where));
        QVERIFY2(a == b,
                 qPrintable(where
                            + QStringLiteral(": %1 x %2 instead of %3 x %4")
                                  .arg(a.width())
                                  .arg(a.height())
                                  .arg(b.width())
                                  .arg(b.height())));
    }
}

void ApplicationTest::startupErrorEndsWithExitCode1()
{
    Application *app = Application::instance();
    SeenBox seen;
    // Has to be armed before start, because the box is modal and start does not return until it is
    // answered.
    answerNextMessageBox(&seen);
    TMissingForm *missing = nullptr;
    // start runs the given function, turns an error thrown in it into a message box and returns 1.
    // By then the box has come and gone, so the checks below need no waiting.
    const int exitCode = app->start([&] {
        app->setTitle(QStringLiteral("TABLI"));
        app->createForm(missing);
    });
    QCOMPARE(exitCode, 1);
    // The title is the general one for a failed start, although the function had already set
    // "TABLI"; errors in the running program carry the program's title instead.
    QCOMPARE(seen.title, QStringLiteral("Anwendungsfehler"));
    QVERIFY2(seen.text.contains(QStringLiteral("ResourceNotFound")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("Ressource TMissingForm nicht gefunden")), qPrintable(seen.text));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    // A window whose creation failed is gone, and its variable is empty.
    QCOMPARE(missing, nullptr);
    QVERIFY(app->forms().isEmpty());
    QCOMPARE(app->mainForm(), nullptr);
}

void ApplicationTest::brokenDescriptionNamesFileAndLine_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown kind") << QByteArray("TLabel Label1") << QByteArray("TLabelle Label1")
                                  << "probe.layout:6: Unbekannte Komponentenart TLabelle";
    QTest::newRow("unknown property") << QByteArray("Caption = \"Doppelklick\"") << QByteArray("Kaption = \"x\"")
                                      << "probe.layout:11: TLabel hat keine Eigenschaft Kaption";
    QTest::newRow("unknown handler") << QByteArray("= Label1DblClick") << QByteArray("= Label1Click")
                                     << "probe.layout:12: Das Fenster hat keine Ereignisbehandlung Label1Click";
    QTest::newRow("wrong window class") << QByteArray("TProbeForm Probe") << QByteArray("TForm2 Probe")
                                        << "probe.layout:1: Das Fenster ist von der Klasse TProbeForm, nicht TForm2";
    QTest::newRow("text for a number") << QByteArray("Left = 10") << QByteArray("Left = \"10\"")
                                       << "probe.layout:7: Left erwartet eine Zahl";
    // 2147483648 is one more than the largest 32-bit int, and -2147483649 in the next row is one
    // less than the smallest. Both must be refused rather than wrapped around to some other
    // position or size.
    QTest::newRow("control bound beyond an int") << QByteArray("Left = 10") << QByteArray("Left = 2147483648")
                                                 << "probe.layout:7: Left liegt außerhalb des zulässigen Bereichs";
    QTest::newRow("window size beyond an int")
        << QByteArray("ClientWidth = 200") << QByteArray("ClientWidth = -2147483649")
        << "probe.layout:3: ClientWidth liegt außerhalb des zulässigen Bereichs";
    QTest::newRow("choice as text") << QByteArray("BorderStyle = bsDialog") << QByteArray("BorderStyle = \"bsDialog\"")
                                    << "probe.layout:5: BorderStyle erwartet einen Namen";
    // Neither the properties of Qt's own classes nor the window class's fields are a
    // description's to set.
    QTest::newRow("Qt's tool tip") << QByteArray("Caption = \"Doppelklick\"") << QByteArray("toolTip = \"x\"")
                                   << "probe.layout:11: TLabel hat keine Eigenschaft toolTip";
    QTest::newRow("window field as property") << QByteArray("Caption = \"Probe\"") << QByteArray("Label1 = Label1")
                                              << "probe.layout:2: TProbeForm hat keine Eigenschaft Label1";
    QTest::newRow("unknown choice") << QByteArray("BorderStyle = bsDialog") << QByteArray("BorderStyle = bsRound")
                                    << "probe.layout:5: BorderStyle kann nicht bsRound sein";
    QTest::newRow("field without component") << QByteArray("TLabel Label1") << QByteArray("TLabel Label2")
                                             << "probe.layout:1: Keine Komponente für das Feld Label1";
    QTest::newRow("menu entry outside a menu")
        << QByteArray("        OnDblClick = Label1DblClick\n")
        << QByteArray("        OnDblClick = Label1DblClick\n        TMenuItem Item1 {\n        }\n")
        << "probe.layout:13: Ein Menüeintrag gehört in ein Menü";
    // TPanel is a known kind, unlike TLabelle above, but the window's field is a TLabel pointer
    // and cannot take a panel.
    QTest::newRow("field of another kind") << QByteArray("TLabel Label1 {") << QByteArray("TPanel Label1 {")
                                           << "probe.layout:6: Das Feld Label1 ist nicht von der Art TPanel";
}

void ApplicationTest::brokenDescriptionNamesFileAndLine()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, expected);
    // If probeDescription changes and a row's piece no longer occurs in it, the replacement would
    // do nothing; this check reports that as a stale row.
    QVERIFY(probeDescription.contains(from));
    // The replacement works in place, hence the copy: the shared description must stay whole for
    // the next row.
    const std::optional<QString> error = layoutErrorOf<TProbeForm>(QByteArray(probeDescription).replace(from, to));
    QVERIFY2(error, "the broken description was accepted");
    QCOMPARE(*error, expected);
}

void ApplicationTest::windowsAreCreatedInOrderAndHidden()
{
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("TABLI"));
    // The window created first becomes the main window, so Form1 has to come before the dialogs.
    // The three variables are global and keep their windows for later tests.
    app->createForm(Form1);
    app->createForm(Form2);
    app->createForm(AboutBox);
    QCOMPARE(app->mainForm(), Form1);
    QCOMPARE(app->forms().size(), 3);
    QCOMPARE(app->forms().at(0).data(), Form1);
    QCOMPARE(app->forms().at(1).data(), Form2);
    QCOMPARE(app->forms().at(2).data(), AboutBox);
    // The casts give the list one element type; the three variables are pointers to different
    // classes, from which none could be deduced.
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2), static_cast<TForm *>(AboutBox)})
        QVERIFY2(!form->isVisible(), form->metaObject()->className());
    // Only the main window has its own system window from creation on.
    QVERIFY(Form1->testAttribute(Qt::WA_WState_Created));
    QVERIFY(!Form2->testAttribute(Qt::WA_WState_Created));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zwirbelix Tabli - Bärndütsch edition"));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Tabli beände"));
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("Info über..."));
    QCOMPARE(Form1->storedOuter(), QRect(196, 94, 796, 581));
    // The stand-in fonts measure as the layouts were made, so nothing is scaled here.
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2), static_cast<TForm *>(AboutBox)})
        QCOMPARE(fonts::textHeight(fonts::resolve(form->fontSpec())), form->textHeight());
    QCOMPARE(Form1->Image1->height(), 28);
}

void ApplicationTest::mainWindowLayout()
{
    Form1->applyStoredGeometry();
    Form1->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWidget *client = Form1->clientArea();
    const QRect clientRect = client->rect();
    QCOMPARE(Form1->Image1->geometry(), QRect(0, 0, clientRect.width(), 28));
    // The grid takes what the 28 pixels of the strip leave: it begins at 28 and is 28 lower than
    // the client area.
    QCOMPARE(Form1->StringGrid1->geometry(), QRect(0, 28, clientRect.width(), clientRect.height() - 28));
    // The menu bar sits above the client area, so the picture begins right below it.
    QVERIFY(Form1->menuBarWidget());
    QCOMPARE(client->geometry().top(), Form1->menuBarWidget()->geometry().bottom() + 1);

    // Made so low that nothing remains below the strip, the grid keeps its bounds.
    const QRect gridBefore = Form1->StringGrid1->geometry();
    // This leaves the client area about 20 pixels, less than the strip's 28, so the space for the
    // grid would be negative.
    Form1->resize(Form1->width(), Form1->menuBarWidget()->height() + 20);
    QCOMPARE(Form1->Image1->height(), 28);
    QCOMPARE(Form1->StringGrid1->geometry(), gridBefore);
    // Growing again must bring the grid back to filling the rest, which shows that the kept bounds
    // do not get stuck.
    Form1->resize(500, 400);
    QCOMPARE(Form1->StringGrid1->geometry(), QRect(0, 28, 500, client->height() - 28));
    Form1->hide();
}

void ApplicationTest::scalingAtCreation_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("measured");
    QTest::addColumn<QRect>("strip");
    QTest::addColumn<QRect>("grid");
    QTest::newRow("text as laid out: nothing changes") << 96 << 13 << QRect(0, 0, 788, 28) << QRect(0, 28, 788, 505);
    QTest::newRow("larger text, 16 for 13") << 96 << 16 << QRect(0, 0, 970, 34) << QRect(0, 34, 970, 622);
    QTest::newRow("smaller text, 10 for 13") << 96 << 10 << QRect(0, 0, 606, 22) << QRect(0, 22, 606, 388);
}

void ApplicationTest::scalingAtCreation()
{
    QFETCH(int, dpi);
    QFETCH(int, measured);
    QFETCH(QRect, strip);
    QFETCH(QRect, grid);
    // A window of its own, apart from the global Form1, because scaling changes the bounds and
    // each row must start from the description.
    TForm1 form;
    form.loadDescription();
    form.scaleAtCreation(dpi, measured);
    // The stored bounds are compared and not the widgets' geometry, as the window is never shown
    // here.
    QCOMPARE(form.controlInfo(form.Image1)->bounds, strip);
    QCOMPARE(form.controlInfo(form.StringGrid1)->bounds, grid);
    // The main window stores its outer size, which it keeps with its place.
    QCOMPARE(form.storedOuter(), QRect(196, 94, 796, 581));
    // The picture keeps its own size.
    QCOMPARE(form.Image1->picture().size(), QSize(645, 29));
}

void ApplicationTest::dialogClientSizeIsScaled()
{
    TAboutBox box;
    box.loadDescription();
    QCOMPARE(box.storedClientSize(), QSize(385, 218));
    // Unlike the main window, a dialog stores its client size, and that is scaled along with its
    // controls. The numbers fit a factor of 20/16: 385 becomes 481.25 and so 481, and 218 becomes
    // 272.5 and so 273.
    box.scaleAtCreation(96, 20);
    QCOMPARE(box.storedClientSize(), QSize(481, 273));
    QCOMPARE(box.controlInfo(box.Panel1)->bounds, QRect(10, 10, 451, 201));

    // On a finer screen the window's font grows first, unless it already has the size that
    // the screen's default font has there.
    TForm2 question;
    question.loadDescription();
    // 120 dpi is a quarter more than the 96 of the other cases. The font height is negative in the
    // manner of Windows fonts, where this means the height of the characters without the leading.
    question.scaleAtCreation(120, 13);
    QCOMPARE(question.fontSpec().height, -14);
}

void ApplicationTest::escapedErrorIsShownAndProgramGoesOn()
{
    TProbeForm form;
    form.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.failure = TProbeForm::Failure::Error;
    SeenBox seen;
    answerNextMessageBox(&seen);
    QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Waits, because the box opens from the event queue after the double click has returned, not
    // inside the handler.
    QTRY_COMPARE(seen.title, QStringLiteral("TABLI"));
    QCOMPARE(seen.text, QStringLiteral("Öppis isch schiefgloffe"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(form.calls, 1);
    // The program goes on: the next event is handled as usual.
    form.failure = TProbeForm::Failure::None;
    QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(form.calls, 2);
    // The exception leaves the handler in the middle of mouse handling; a grab left over from it
    // would draw later clicks to the wrong widget.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void ApplicationTest::silentAbortShowsNothing()
{
    TProbeForm form;
    form.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.failure = TProbeForm::Failure::SilentAbort;
    QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(form.calls, 1);
    // A box would open from the queue; by the time a later queued call runs, it would be up.
    bool checked = false;
    // Starts with the value that fails, so the test passes only if the inner call really looked
    // and found no box.
    bool boxShown = true;
    // Two zero timers, one started inside the other, put the look at least one round of the event
    // loop later than anything the handler could have queued.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            boxShown = QApplication::activeModalWidget() != nullptr;
            checked = true;
        });
    });
    QTRY_VERIFY(checked);
    QVERIFY(!boxShown);
}

// Four kinds of thrown object, each sent once through the window's handler and once through a bare
// event, make eight rows. The first and third show the error's own text; running out of memory and
// a thrown int carry no text for the user, so fixed messages stand in.
void ApplicationTest::everyThrownTypeIsShown_data()
{
    QTest::addColumn<bool>("fromHandler");
    QTest::addColumn<std::exception_ptr>("thrown");
    QTest::addColumn<QString>("message");
    const struct
    {
        const char *name;
        std::exception_ptr thrown;
        QString message;
    } kinds[] = {
        {"toolkit error", std::make_exception_ptr(InvalidOperation(QStringLiteral("Nid erloubt"))),
         QStringLiteral("Nid erloubt")},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), QStringLiteral("Zu wenig Arbeitsspeicher")},
        {"standard error", std::make_exception_ptr(std::runtime_error("kaputt")), QStringLiteral("kaputt")},
        {"not an error object", std::make_exception_ptr(42), QStringLiteral("Unbekannter Fehler")},
    };
    for (const auto &kind : kinds) {
        QTest::addRow("%s from a handler", kind.name) << true << kind.thrown << kind.message;
        QTest::addRow("%s from an event", kind.name) << false << kind.thrown << kind.message;
    }
}

void ApplicationTest::everyThrownTypeIsShown()
{
    QFETCH(bool, fromHandler);
    QFETCH(std::exception_ptr, thrown);
    QFETCH(QString, message);
    TProbeForm form;
    form.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SeenBox seen;
    answerNextMessageBox(&seen);
    if (fromHandler) {
        form.failure = TProbeForm::Failure::Thrown;
        form.thrown = thrown;
        QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(form.calls, 1);
    } else {
        // Outside any handler, notify is the last guard.
        ThrowingObject object;
        object.thrown = thrown;
        QEvent event(QEvent::User);
        // sendEvent delivers at once and through the application's notify, so the exception is
        // caught there before this call returns, and the event may live on the stack.
        QApplication::sendEvent(&object, &event);
    }
    QTRY_COMPARE(seen.title, QStringLiteral("TABLI"));
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // The window is disabled while the error is pending; waiting for it to be enabled makes sure
    // the box is finished before form and seen go out of scope.
    QTRY_VERIFY(form.isEnabled());
}

void ApplicationTest::queuedInputDoesNotReachWindowsBehindTheErrorBox()
{
    TProbeForm form;
    form.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.failure = TProbeForm::Failure::Error;
    SeenBox seen;
    answerNextMessageBox(&seen);
    bool disabledWhileShown = false;
    QTimer watcher;
    // Timers keep running in the modal box's own event loop, so this looks at the window from
    // inside, while the box is up. Checking after the double click alone would miss that moment.
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget())
            disabledWhileShown = !form.isEnabled();
    });
    watcher.start(1);
    QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A second double click already waits in the queue when the first one's error is caught.
    const QPoint at(5, 5);
    // postEvent takes ownership of the event and leaves it in the queue, unlike the QTest call
    // above, which delivers at once. The event queue is the way by which input would arrive before
    // the box is open.
    QCoreApplication::postEvent(form.Label1,
                                new QMouseEvent(QEvent::MouseButtonDblClick, at, form.Label1->mapToGlobal(at),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The window is already disabled before the box appears. That closes the gap between catching
    // the error and showing it: the waiting double click meets a disabled label, so calls stays at
    // 1.
    QVERIFY(!form.isEnabled());
    QTRY_COMPARE(seen.title, QStringLiteral("TABLI"));
    QCOMPARE(form.calls, 1);
    QVERIFY(disabledWhileShown);
    // Once the box is closed, the window takes input again.
    QTRY_VERIFY(form.isEnabled());
    form.failure = TProbeForm::Failure::None;
    QTest::mouseDClick(form.Label1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(form.calls, 2);
}

void ApplicationTest::teardownHidesAllThenDestroysLastFirst()
{
    Application *app = Application::instance();
    Form1->show();
    QStringList destroyed;
    // True until proven otherwise, so the test also fails if no window is destroyed at all.
    bool anyVisibleAtFirstDestruction = true;
    auto watch = [&](TForm *form, const QString &name) {
        // The name is captured by value because the parameter ends with the call to watch, while
        // the handler runs later. The other captures are locals of the test, which is why teardown
        // has to happen within it.
        connect(form, &QObject::destroyed, this, [&, name] {
            // Only the first destruction looks at visibility. AboutBox goes first, so Form1 and
            // Form2 still exist and may be asked; at a later destruction one of these pointers
            // would no longer be valid.
            if (destroyed.isEmpty())
                anyVisibleAtFirstDestruction = Form1->isVisible() || Form2->isVisible();
            destroyed.append(name);
        });
    };
    watch(Form1, QStringLiteral("Form1"));
    watch(Form2, QStringLiteral("Form2"));
    watch(AboutBox, QStringLiteral("AboutBox"));
    app->teardown();
    QCOMPARE(destroyed, (QStringList {"AboutBox", "Form2", "Form1"}));
    QVERIFY(!anyVisibleAtFirstDestruction);
    QVERIFY(app->forms().isEmpty());
}

void ApplicationTest::dialogsOfTheStartUpAreBuiltWhenFirstShown()
{
    Application *app = Application::instance();
    bool mainBuiltAtCreation = false;
    bool dialogsBuiltAtCreation = true;
    bool dialogHadControlsBeforeShowing = true;
    int result = 0;
    QRect labelGeometry;
    QSize dialogSize;
    QString dialogTitle;
    bool otherStillWaiting = false;
    // Queued before start but run only in its event loop, when the windows exist. The findings go
    // into locals, since start destroys the windows before it returns and nothing could be read
    // from them afterwards.
    QTimer::singleShot(0, app, [&] {
        dialogHadControlsBeforeShowing = Form2->Label1 || !Form2->findChildren<QPushButton *>().isEmpty();
        // Must be queued before showModal, which blocks until a result is set; the timer fires
        // inside the dialog's own loop and ends it.
        QTimer::singleShot(0, Form2, [] { Form2->setModalResult(mrNo); });
        result = Form2->showModal();
        labelGeometry = Form2->Label1 ? Form2->Label1->geometry() : QRect();
        dialogSize = Form2->size();
        dialogTitle = Form2->windowTitle();
        // Showing one dialog must not build the others, so AboutBox is still waiting although
        // Form2 has been built.
        otherStillWaiting = !AboutBox->isBuilt();
        // Ends the event loop, without which start would not return.
        app->terminate();
    });
    const int exitCode = app->start([&] {
        app->setTitle(QStringLiteral("TABLI"));
        app->createForm(Form1);
        app->createForm(Form2);
        app->createForm(AboutBox);
        mainBuiltAtCreation = Form1->isBuilt() && Form1->StringGrid1;
        dialogsBuiltAtCreation = Form2->isBuilt() || AboutBox->isBuilt();
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(mainBuiltAtCreation);
    QVERIFY(!dialogsBuiltAtCreation);
    QVERIFY(!dialogHadControlsBeforeShowing);
    // 7 is the value of mrNo, so the result set inside the dialog has come back through showModal.
    QCOMPARE(result, 7);
    // Built late, the dialog is the one built at once.
    TForm2 atOnce;
    atOnce.loadDescription();
    QCOMPARE(labelGeometry, atOnce.Label1->geometry());
    QCOMPARE(dialogSize, atOnce.size());
    QCOMPARE(dialogTitle, atOnce.windowTitle());
    QVERIFY(otherStillWaiting);
    QVERIFY(app->forms().isEmpty());
}

void ApplicationTest::aMissingDialogDescriptionIsAStartupError()
{
    // A window built late has its description read at creation all the same.
    Application *app = Application::instance();
    SeenBox seen;
    answerNextMessageBox(&seen);
    TMissingForm *missing = nullptr;
    const int exitCode = app->start([&] {
        app->createForm(Form1);
        app->createForm(missing);
    });
    QCOMPARE(exitCode, 1);
    QVERIFY2(seen.text.contains(QStringLiteral("Ressource TMissingForm nicht gefunden")), qPrintable(seen.text));
    QCOMPARE(missing, nullptr);
    // After a failed start the windows created before the error are still there: Form1 remains in
    // the list, and the test removes it itself by calling teardown.
    QCOMPARE(app->forms().size(), 1);
    app->teardown();
}

int main(int argc, char **argv)
{
    // Must exist before any test runs, as the tests fetch it through Application::instance and
    // widgets need an application object. Being declared first, it also outlives the test object.
    Application app(argv[0]);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
