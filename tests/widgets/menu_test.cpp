// The main window's menu bar on the offscreen platform: the tree built from the stored
// description against a table of every entry, the bar built from that tree, choosing entries
// with the mouse and the keyboard, and the keys the bar keeps from the window's controls.

#include "../common/layouterror.h"
#include "Uabout.h"
#include "application/application.h"
#include "controls/menu.h"
#include "base/error.h"
#include "controls/menubar.h"
#include "uende.h"
#include "umain.h"

#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// Drives the main window's menus and compares them with menuRows, a hand-typed table that is the
// expected result for both the item tree and the widget bar and also feeds several tests their
// data rows. places() turns the table into positions, and openByMouse, openByKeyboard and choose
// follow those positions with events sent straight to the widgets. The bar is state shared by the
// tests, so init and cleanup bring it back to rest around each row. The later tests load
// TMenuProbe, a small form with its own description, to observe click events and refused
// descriptions. main creates the three forms before the tests run.
enum class Kind { Title, Command, Checked, Disabled, Live, Separator, SubMenu };

// One expected entry. The strings are UTF-8 literals with umlauts in them, so they go through
// utf8() before they are compared with anything from Qt.
struct Row
{
    int level;
    const char *name;
    const char *caption;
    // The character after the first & of the caption, in the caption's own case, or empty where
    // there is none: "Spichärä &unger..." has "u", "Druckberich" has "".
    const char *key;
    Kind kind;
};

// Every entry of the bar in order: level 1 is a title, level 2 an entry of the title above,
// level 3 an entry of the sub-menu above.
const Row menuRows[] = {
    {1, "Datei1", "&Datei", "D", Kind::Title},
    {2, "Ni1", "&Nöi", "N", Kind::Command},
    {2, "Uftu1", "&Uftuä", "U", Kind::Command},
    {2, "Zutu1", "&Zuätuä", "Z", Kind::Command},
    {2, "N1", "-", "", Kind::Separator},
    {2, "Spichr1", "&Spichärä", "S", Kind::Command},
    {2, "Spichrunger1", "Spichärä &unger...", "u", Kind::Command},
    {2, "Arbitsbereichspichrr1", "&Arbitsbereich spichärä...", "A", Kind::Command},
    {2, "N2", "-", "", Kind::Separator},
    {2, "Eigschaft1", "&Eigäschaftä", "E", Kind::Command},
    {2, "Freigab1", "&Freigab", "F", Kind::Command},
    {2, "N3", "-", "", Kind::Separator},
    {2, "Sitiricht1", "Sitä &irichtä", "i", Kind::Command},
    {2, "Druckberichfestleg1", "Druckberich", "", Kind::SubMenu},
    {3, "festleg1", "festlegä", "", Kind::Command},
    {3, "aufheb1", "aufhebä", "", Kind::Command},
    {2, "Sitasicht1", "Sit&äasicht", "ä", Kind::Command},
    {2, "Druck1", "&Druckä", "D", Kind::Command},
    {2, "N4", "-", "", Kind::Separator},
    {2, "Snd1", "Sän&dä a...", "d", Kind::Command},
    {2, "Verteilerersteu1", "Verteiler ersteuä...", "", Kind::Command},
    {2, "N5", "-", "", Kind::Separator},
    {2, "Bend1", "&Beändä", "B", Kind::Live},
    {1, "Bearbeit1", "&Bearbeite", "B", Kind::Title},
    {2, "rckgngig1", "&Rückgängig", "R", Kind::Command},
    {2, "Wiederhol1", "&Wiederhole", "W", Kind::Command},
    {2, "N6", "-", "", Kind::Separator},
    {2, "Usschnfl1", "&Usschnäflä", "U", Kind::Command},
    {2, "Kopier1", "&Kopierä", "K", Kind::Command},
    {2, "Ifg1", "&Ifüäge", "I", Kind::Command},
    {2, "N7", "-", "", Kind::Separator},
    {2, "Zulsch1", "&Zäuä löschä", "Z", Kind::Command},
    {2, "Blattlsch1", "&Blatt löschä", "B", Kind::Command},
    {2, "BlattverschibKopier1", "Blatt &verschibä/kopierä", "v", Kind::Command},
    {2, "N8", "-", "", Kind::Separator},
    {2, "Such1", "&Suächä...", "S", Kind::Command},
    {2, "Ersetz1", "&Ersetzä...", "E", Kind::Command},
    {2, "N9", "-", "", Kind::Separator},
    {2, "Verknpfig1", "&Verknüpfigä.,..", "V", Kind::Command},
    {2, "Obiekt1", "Objekt...", "", Kind::Command},
    {1, "Asicht1", "&Asicht", "A", Kind::Title},
    {2, "Normau1", "&Bearbeitigslischtä", "B", Kind::Checked},
    {2, "Glidrig1", "&Statuslischtä", "S", Kind::Checked},
    {2, "Symboulischtn1", "Symboulischtänä...", "", Kind::Command},
    {2, "N10", "-", "", Kind::Separator},
    {2, "GanzBiudschirm1", "Ganzä Biudschirm", "", Kind::Command},
    {2, "N11", "-", "", Kind::Separator},
    {2, "Vergrssrig1", "Vergrössärig...", "", Kind::Command},
    {1, "Ifg2", "ifüäge", "", Kind::Title},
    {2, "Zu1", "&Zäue..", "Z", Kind::Command},
    {2, "Zil1", "Z&ile...", "i", Kind::Command},
    {2, "Spaute1", "&Spaute...", "S", Kind::Command},
    {2, "N12", "-", "", Kind::Separator},
    {2, "Tabue1", "&Tabäue", "T", Kind::Command},
    {2, "Diagramm1", "&Diagramm", "D", Kind::Command},
    {2, "Makro1", "&Makro", "M", Kind::Command},
    {2, "N13", "-", "", Kind::Separator},
    {2, "Sitwchsu1", "Sitä&wächsu...", "w", Kind::Command},
    {2, "Funkzion1", "&Funkzion...", "F", Kind::Command},
    {2, "Nam1", "Namä...", "", Kind::Command},
    {2, "Notiz1", "Notiz...", "", Kind::Command},
    {2, "N14", "-", "", Kind::Separator},
    {2, "Heugli1", "&Heugäli...", "H", Kind::Command},
    {2, "Landcharte1", "Landcharte...", "", Kind::Command},
    {2, "Objekt1", "Objekt...", "", Kind::Command},
    {1, "Format1", "&Format", "F", Kind::Title},
    {2, "Zue1", "Zäue...", "", Kind::Command},
    {2, "Zile1", "Zile...", "", Kind::Command},
    {2, "Spaute2", "Spaute...", "", Kind::Command},
    {2, "Blatt1", "Blatt...", "", Kind::Command},
    {2, "N15", "-", "", Kind::Separator},
    {2, "SauberFormat1", "SäuberFormat", "", Kind::Command},
    {2, "FormatVorlag1", "Format-Vorlagä...", "", Kind::Command},
    {2, "N16", "-", "", Kind::Separator},
    {2, "Objekteigschafte1", "Objekteigäschafte...", "", Kind::Command},
    {1, "xtras1", "Äxtras", "", Kind::Title},
    {2, "TRchtschirebig1", "T'Rächtschirebig", "", Kind::Command},
    {2, "N17", "-", "", Kind::Separator},
    {2, "SuberKorrigierr1", "SäuberKorrigieärär...", "", Kind::Command},
    {2, "N18", "-", "", Kind::Separator},
    {2, "Zahusuch1", "Zau suäche...", "", Kind::Command},
    {2, "N19", "-", "", Kind::Separator},
    {2, "Dokumntschtze1", "Dokumänt schütze...", "", Kind::Command},
    {2, "IFgVerwautr1", "I-Füäg Verwautär...", "", Kind::Command},
    {2, "N20", "-", "", Kind::Separator},
    {2, "Makro2", "Makro...", "", Kind::Command},
    {2, "Makroufzeichn1", "Makro ufzeichnä...", "", Kind::SubMenu},
    {3, "Afa1", "Afa...", "", Kind::Command},
    {3, "Relativiufzeichnig1", "Relativi ufzeichnig", "", Kind::Checked},
    {2, "Zuwise1", "Zuwise...", "", Kind::Command},
    {2, "N21", "-", "", Kind::Separator},
    {2, "Opzione1", "Opzione...", "", Kind::Command},
    {1, "Fnschtr1", "&Fäischtär", "F", Kind::Title},
    {2, "NisF1", "Nöis Fäischtär", "", Kind::Command},
    {2, "Anortn1", "Anortnä...", "", Kind::Command},
    {2, "Usblnde1", "Usblände", "", Kind::Command},
    {2, "Iblnde1", "Iblände", "", Kind::Disabled},
    {2, "N22", "-", "", Kind::Separator},
    {2, "Teil1", "Teilä", "", Kind::Command},
    {2, "Anbing1", "Anbingä", "", Kind::Command},
    {1, "Hiuf1", "Hiuf", "", Kind::Title},
    {2, "Hiufe1", "Hiufe", "", Kind::Command},
    {2, "N23", "-", "", Kind::Separator},
    {2, "Infobr1", "Info übär...", "", Kind::Live},
};

// The umlauts of the table take two bytes each in UTF-8; read as Latin-1, "ä" would become two
// characters and no caption with one would match.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Where an entry sits and how the keyboard gets there: the index of its title on the bar,
// and the Down presses from the first entry of its menu (and of its sub-menu), which skip
// separators.
struct Place
{
    // The three pointers refer to elements of menuRows, which lives as long as the program, so a
    // Place can be copied and kept after the list it came from is gone.
    const Row *row = nullptr;
    const Row *title = nullptr;
    // Set for level 3 entries only. An entry that itself opens a sub-menu has null here, because
    // it sits in the title's menu.
    const Row *subMenu = nullptr;
    int titleIndex = -1;
    // Counted from 0 at the first entry, which a menu opened by keyboard highlights by itself. A
    // title has -1 here, and a separator has the count of the entry above it, so neither is a
    // number of key presses to use.
    int stepsInMenu = 0;
    // Meaningful for level 3 entries only, counted from 0 like the steps in the menu.
    int stepsInSubMenu = 0;
};

// Walks the table once with a running position in `current` and appends one Place per row, in
// table order. For the first title this gives Ni1 0 steps, Uftu1 1, Zutu1 2, the separator N1
// still 2 and Spichr1 3. Greyed entries count as a step, since the arrows stop on them too:
// Iblnde1 is at 3 and Teil1 after it at 4.
QList<Place> places()
{
    QList<Place> result;
    Place current;
    for (const Row &row : menuRows) {
        Place place;
        if (row.level == 1) {
            current = Place();
            current.title = &row;
            // The last place in the list belongs to the menu before this title and carries that
            // title's index, so adding one numbers the titles 0 to 7 without a separate counter.
            current.titleIndex = result.isEmpty() ? 0 : result.last().titleIndex + 1;
            // One less than the first entry's 0, because each entry that is not a separator adds
            // one before its place is taken.
            current.stepsInMenu = -1;
            place = current;
        } else if (row.level == 2) {
            // Each level 2 row ends the sub-menu before it. The row itself may start a new one,
            // which is remembered in `current` for the level 3 rows that follow.
            current.subMenu = nullptr;
            current.stepsInSubMenu = -1;
            if (row.kind != Kind::Separator)
                ++current.stepsInMenu;
            if (row.kind == Kind::SubMenu)
                current.subMenu = &row;
            place = current;
            // The entry that opens a sub-menu does not lie in it; only the copy is cleared, so
            // that its level 3 rows still find it in `current`.
            place.subMenu = nullptr;
        } else {
            // Starts from the -1 set by the level 2 row above, so festleg1 gets 0 and aufheb1 gets
            // 1, both with the 9 steps in the menu that lead to Druckberichfestleg1.
            ++current.stepsInSubMenu;
            place = current;
        }
        place.row = &row;
        result.append(place);
    }
    return result;
}

// Looks an entry up by its component name, which the table has once per entry. A name that is not
// in the table is a mistake in the test itself, so qFatal ends the run there; it does not return,
// which is why no value follows it.
Place placeOf(const QString &name)
{
    for (const Place &place : places()) {
        if (utf8(place.row->name) == name)
            return place;
    }
    // Reached only when the loop found nothing; the message names the entry so that a mistyped
    // test row is easy to find.
    qFatal("no entry %s in the table", qPrintable(name));
}

TMenuBar *bar()
{
    return Form1->menuBarWidget();
}

// The bar's action for an entry: a title's or sub-menu's menu action, a command's action or
// a separator.
QAction *actionOf(const QString &name)
{
    // The search goes through the bar's whole object tree, so entries of menus and sub-menus are
    // found as well as titles. It relies on each action carrying its component's name as object
    // name, which barMatchesTable checks. The result is null for an unknown name or when there is
    // no bar.
    return bar() ? bar()->findChild<QAction *>(name) : nullptr;
}

QWidget *gridWidget()
{
    return Form1->StringGrid1;
}

// The grid counts as focused also when a child of it, such as its cell editor, has the focus.
// Tests ask this instead of comparing with the grid itself, because which of the two gets the keys
// depends on the grid.
bool gridHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == gridWidget() || gridWidget()->isAncestorOf(focus));
}

// Picks the widget a real key press would go to: the front popup first, since an open menu takes
// the keyboard, then the focus widget, then the main window. It is asked anew for each press,
// because the press before it may have opened or closed a menu.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return Form1;
}

// Clicks a key on whatever has the keyboard at that moment. Without `text`, QTest derives the
// character from the key code, which is enough for plain letters and keys without a character.
// With `text`, the event carries exactly that, as needed for "ä" or an upper-case letter.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    if (text.isEmpty())
        QTest::keyClick(keyTarget(), key, modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, keyTarget(), key, text, modifiers);
}

// Names an action for failure messages and accepts null, so that a message can be built when
// nothing is highlighted. One test also compares these strings instead of the pointers, so that a
// mismatch prints both titles.
QString describe(const QAction *action)
{
    return action ? QStringLiteral("%1 \"%2\"").arg(action->objectName(), action->text()) : QStringLiteral("nothing");
}

// The program's visible windows other than open menus.
QStringList shownWindows()
{
    QStringList shown;
    // Each window is noted as class name and object name. topLevelWidgets() promises no order, so
    // the list is sorted before it is returned; otherwise two lists of the same windows could
    // compare as different.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Popup)
            shown.append(QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ')
                         + window->objectName());
    }
    shown.sort();
    return shown;
}

// Answers every modal window that comes up while it lives, so that a choice that wrongly
// opens one fails the test instead of waiting in that window's loop.
class ModalWatch
{
public:
    // A timer looks for a modal window every 5 ms. A modal window runs its own event loop, in
    // which timers still fire, so the answer arrives while the test function is stuck in the call
    // that opened the window. `answer` is the result given to each window.
    explicit ModalWatch(TModalResult answer = mrCancel)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, answer] {
            auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
            // Skips modal widgets that are not a TForm, forms not yet or no longer in their modal
            // run, and forms that already have a result. The last condition keeps a form that is
            // still closing at the next tick from being noted twice.
            if (!form || !form->isShowingModally() || form->modalResult() != 0)
                return;
            // Noted before the answer is given, under the class name, which the tests compare with
            // names such as TForm2 or TAboutBox.
            m_seen.append(QString::fromLatin1(form->metaObject()->className()));
            form->setModalResult(answer);
        });
        m_timer.start(5);
    }

    // The class names in the order the windows came up. An empty list means that no form was
    // answered, which the tests for inert entries require.
    QStringList seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// Counts the key presses that reach a widget past every application-wide filter.
class KeyArrivals : public QObject
{
public:
    // Filters installed on the application see an event before those of the widget it is sent to.
    // A key swallowed there never gets here, and that difference is what the test measures.
    explicit KeyArrivals(QWidget *target) : m_target(target) { target->installEventFilter(this); }
    ~KeyArrivals() override
    {
        if (m_target)
            m_target->removeEventFilter(this);
    }

    // Key codes in order of arrival; releases are not recorded.
    QList<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        // Only watches: false lets the event go on to the widget, so that a text box still types
        // the character it received.
        return false;
    }

private:
    // Becomes null by itself when the widget is destroyed first, so the destructor does not touch
    // a widget that is gone.
    QPointer<QWidget> m_target;
};

// The pointer moved to `at` with no button held, as the platform tells the widget under it or
// the open menu, which has every mouse event.
void moveOver(QWidget *target, const QPoint &at)
{
    // Handed to the widget directly, so Qt's own record of the pointer position stays where
    // initTestCase put it. `at` is in the target's coordinates, and the global position is worked
    // out from it.
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Waits until `menu` is the open menu in front.
bool waitOpen(QMenu *menu)
{
    // Menus may open with a delay, for instance a sub-menu under the pointer, so the condition is
    // polled while events run. Being visible is not enough: a menu with an open sub-menu is
    // visible too but not in front. A null menu makes the wait time out and return false instead
    // of crashing.
    return QTest::qWaitFor([menu] { return menu && menu->isVisible() && QApplication::activePopupWidget() == menu; });
}

// A menu may finish closing only after the event that chose an entry has returned, so this keeps
// events running until no popup is left, and returns false when the wait times out.
bool waitAllClosed()
{
    return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); });
}

} // namespace

// QTest runs the private slots in the order they are declared, once per row where a slot of the
// same name ending in _data supplies rows. The checks of the table, the tree and the bar come
// first because the later tests take positions and names from that table. The private functions
// below are not slots, so QTest does not run them as tests.
class MenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableHasTheShapeOfTheBar();
    void treeMatchesTable();
    void componentFieldsReferToTheTree();
    void barMatchesTable();

    void inertCommandsChangeNothing_data();
    void inertCommandsChangeNothing();
    void checkedEntriesStayChecked_data();
    void checkedEntriesStayChecked();
    void greyedEntryCannotBeChosen_data();
    void greyedEntryCannotBeChosen();
    void separatorsCannotBeClicked_data();
    void separatorsCannotBeClicked();
    void subMenusOpen_data();
    void subMenusOpen();
    void liveEntriesRunTheirHandlers_data();
    void liveEntriesRunTheirHandlers();

    void altLettersOpenMenus_data();
    void altLettersOpenMenus();
    void altFTakesTurns_data();
    void altFTakesTurns();
    void accessKeysGoFirstEvenPastAGreedyControl();
    void altCharactersNoTitleTakesAreDropped_data();
    void altCharactersNoTitleTakesAreDropped();
    void sharedAccessKeysTakeTurnsInKeyboardMode_data();
    void sharedAccessKeysTakeTurnsInKeyboardMode();
    void mouseOnTheBar_data();
    void mouseOnTheBar();
    void altAndF10PutTheBarInKeyboardMode_data();
    void altAndF10PutTheBarInKeyboardMode();
    void altAndF10EndMenuModeFromAnOpenMenu_data();
    void altAndF10EndMenuModeFromAnOpenMenu();
    void arrowsSkipSeparatorsAndWrapInEveryMenu_data();
    void arrowsSkipSeparatorsAndWrapInEveryMenu();
    void arrowsWrapOnTheBar();
    void accessKeysInOpenMenus_data();
    void accessKeysInOpenMenus();
    void escapeClosesStepByStep();
    void narrowWindowWrapsTheBar();

    void clickEventsOfTitlesAndCommands();
    void shortcutsAreRefused();
    void brokenMenuNamesItsLine_data();
    void brokenMenuNamesItsLine();

private:
    // The four helpers may record a failure, but a failed QVERIFY only returns from the function
    // it stands in. Callers therefore ask QTest::currentTestFailed() after each of them, apart
    // from resetBar, before going on.
    void openByMouse(const Place &place);
    void openByKeyboard(const Place &place);
    void choose(const Place &place, bool byKeyboard);
    void resetBar();
};

// Runs once before the other tests and needs the three forms that main has created. The main
// window has to be really active, not just shown, because focus and key handling are what the
// tests look at.
void MenuTest::initTestCase()
{
    QVERIFY(Form1 && Form2 && AboutBox);
    QVERIFY(bar());
    Form1->applyStoredGeometry();
    Form1->showNormal();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // A desktop always has the pointer somewhere, and Qt learns where from the platform's
    // moves. The clicks here are given to the widgets directly, and would leave Qt without any
    // pointer position: Qt 6.8's menus take a press that comes before the pointer has moved
    // away from where it was when they opened as a click that closes them, and without a
    // position every press looks so. The pointer rests in the grid's far corner, away from
    // every menu.
    const QPoint rest = gridWidget()->mapTo(Form1, QPoint(gridWidget()->width() - 8, gridWidget()->height() - 8));
    // Sent to the window instead of a widget, so that it takes the way of a platform event and Qt
    // records the position. Eight pixels in from the grid's corner keeps the point inside the
    // grid.
    QTest::mouseMove(Form1->windowHandle(), rest);
}

// Runs before each data row, and checkedEntriesStayChecked also calls it itself between its
// rounds. The bar is reset first, since an open menu or a bar that holds the keys would get in the
// way of activating the window and focusing the grid.
void MenuTest::init()
{
    resetBar();
    // Every row starts from the main window active with the focus in the grid, also after
    // a row that failed half-way.
    if (QApplication::activeWindow() != Form1) {
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    gridWidget()->setFocus(Qt::OtherFocusReason);
    // The grid may pass the focus to a child, and the change may take a turn of the event loop, so
    // the check is repeated until it holds.
    QTRY_VERIFY(gridHasFocus());
}

void MenuTest::cleanup()
{
    resetBar();
}

// Brings the bar to rest from whatever state a row ended in. The keyboard tests depend on this,
// because F10 is a toggle: pressed while the bar is still active, it would leave the bar instead
// of highlighting the first title.
void MenuTest::resetBar()
{
    // As a user would: Esc until no menu is open and the bar has let go of the keys.
    for (int i = 0;
         i < 4 && (QApplication::activePopupWidget() || bar()->activeAction() || QApplication::focusWidget() == bar());
         ++i)
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
    // What a failed row may have left is closed the hard way.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Checks the table against itself, without looking at the window. The levels add up to the whole:
// 8 titles, 92 entries and 4 sub-menu entries make 104. A row added to the menu means changing
// these numbers, the 68 in inertCommandsChangeNothing_data and the 107 in
// componentFieldsReferToTheTree.
void MenuTest::tableHasTheShapeOfTheBar()
{
    // The table is typed by hand; its counts catch a row lost or doubled in typing.
    QMap<int, int> perLevel;
    QMap<Kind, int> perKind;
    for (const Row &row : menuRows) {
        ++perLevel[row.level];
        ++perKind[row.kind];
    }
    QCOMPARE(std::size(menuRows), size_t(104));
    QCOMPARE(perLevel.value(1), 8);
    QCOMPARE(perLevel.value(2), 92);
    QCOMPARE(perLevel.value(3), 4);
    QCOMPARE(perKind.value(Kind::Separator), 23);
    QCOMPARE(perKind.value(Kind::SubMenu), 2);
    QCOMPARE(perKind.value(Kind::Live), 2);
    QCOMPARE(perKind.value(Kind::Checked), 3);
    QCOMPARE(perKind.value(Kind::Disabled), 1);
    // The entries a user can pick or at least point at as commands: 104 rows less 8 titles, 23
    // separators and 2 sub-menu openers leave 71.
    QCOMPARE(perKind.value(Kind::Command) + perKind.value(Kind::Checked) + perKind.value(Kind::Disabled)
                 + perKind.value(Kind::Live),
             71);
}

// Flattens the item tree into the order of the table and compares row by row: names, levels,
// captions, access keys and states. This covers the components as loaded; barMatchesTable does the
// same for the widgets made from them, so that a failure tells which of the two steps went wrong.
void MenuTest::treeMatchesTable()
{
    // Depth first through the tree, as the table lists it.
    QList<QPair<int, TMenuItem *>> walked;
    // A std::function rather than a plain lambda, because it has to call itself by name. The item
    // is appended before its children, which gives the table's order.
    std::function<void(const QList<TMenuItem *> &, int)> walk = [&](const QList<TMenuItem *> &items, int level) {
        for (TMenuItem *item : items) {
            walked.append({level, item});
            walk(item->items(), level + 1);
        }
    };
    QVERIFY(Form1->MainMenu1);
    walk(Form1->MainMenu1->items(), 1);
    // Has to come before the comparison: the loop below uses the index of the walked list for
    // menuRows, which would run past the table's end if the tree had more items.
    QCOMPARE(walked.size(), qsizetype(std::size(menuRows)));

    // Every difference is listed, so that one run shows all typing slips at once.
    QStringList problems;
    auto check = [&](bool ok, const Row &row, const QString &what) {
        if (!ok)
            problems.append(QStringLiteral("%1: %2").arg(utf8(row.name), what));
    };
    for (qsizetype i = 0; i < walked.size(); ++i) {
        const Row &row = menuRows[i];
        const auto [level, item] = walked.at(i);
        check(item->objectName() == utf8(row.name), row, QStringLiteral("named %1").arg(item->objectName()));
        check(level == row.level, row, QStringLiteral("on level %1").arg(level));
        check(item->caption() == utf8(row.caption), row, QStringLiteral("caption \"%1\"").arg(item->caption()));
        // Only the first & counts. In "Spichärä &unger..." the letter taken is "u"; a caption
        // without & gives an empty string, which the table writes as "".
        const qsizetype amp = item->caption().indexOf(QLatin1Char('&'));
        const QString key = amp >= 0 ? item->caption().mid(amp + 1, 1) : QString();
        check(key == utf8(row.key), row, QStringLiteral("access key \"%1\"").arg(key));
        check(item->isSeparator() == (row.kind == Kind::Separator), row, QStringLiteral("separator or not"));
        const bool opensMenu = row.kind == Kind::Title || row.kind == Kind::SubMenu;
        // Titles and sub-menu openers must have children and the other kinds must not. The
        // inequality says both at once, since isEmpty() has to be the opposite of opensMenu.
        check(item->items().isEmpty() != opensMenu, row, QStringLiteral("has entries or not"));
        check(item->isChecked() == (row.kind == Kind::Checked), row, QStringLiteral("Checked"));
        check(item->isEnabled() == (row.kind != Kind::Disabled), row, QStringLiteral("Enabled"));
        check(item->shortCut() == 0, row, QStringLiteral("ShortCut"));
        // Only the two Live entries have a handler. The inert ones are expected to have none,
        // which is why choosing them may change nothing.
        check(item->hasOnClick() == (row.kind == Kind::Live), row, QStringLiteral("OnClick"));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Reads the form's fields through its meta-object and compares names and order with the table. The
// expected 107 are the main menu, the 104 rows, the grid and the image.
void MenuTest::componentFieldsReferToTheTree()
{
    // One field for each of the 107 components, each naming its component.
    const QMetaObject *meta = Form1->metaObject();
    QStringList fields;
    // Starting at propertyOffset() leaves out the properties inherited from the base classes, so
    // only those the form's own class declares are counted.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        if (meta->property(i).metaType().flags() & QMetaType::PointerToQObject)
            fields.append(QString::fromLatin1(meta->property(i).name()));
    }
    QCOMPARE(fields.size(), 107);
    QStringList expected {QStringLiteral("MainMenu1")};
    for (const Row &row : menuRows)
        expected.append(utf8(row.name));
    expected << QStringLiteral("StringGrid1") << QStringLiteral("Image1");
    // Compares the order as well as the names, so the declarations in the form have to follow the
    // order of the menu.
    QCOMPARE(fields, expected);
    for (const QString &name : std::as_const(expected)) {
        auto *component = Form1->property(name.toLatin1().constData()).value<QObject *>();
        // A null field fails here, and so does one that refers to a different component than its
        // name says.
        QVERIFY2(component && component->objectName() == name, qPrintable(name));
    }
    QCOMPARE(Form1->MainMenu1->parent(), static_cast<QObject *>(Form1));
}

// Compares the actions on the bar and in its menus with the table. The window is already showing
// at this point, so position and visibility are those of the running bar.
void MenuTest::barMatchesTable()
{
    // The bar as built, walked the same way: what the user sees. It stays in the window even
    // on a desktop that would take menu bars into a global menu: shown at the window's top.
    QCOMPARE(bar()->parentWidget(), static_cast<QWidget *>(Form1));
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->geometry().topLeft(), QPoint(0, 0));
    QList<QPair<int, QAction *>> walked;
    // Goes down wherever an action has a menu, so titles and sub-menu openers appear in the list
    // themselves, directly before their entries, as in the table.
    std::function<void(const QList<QAction *> &, int)> walk = [&](const QList<QAction *> &actions, int level) {
        for (QAction *action : actions) {
            walked.append({level, action});
            if (action->menu())
                walk(action->menu()->actions(), level + 1);
        }
    };
    walk(bar()->actions(), 1);
    QCOMPARE(walked.size(), qsizetype(std::size(menuRows)));

    QStringList problems;
    auto check = [&](bool ok, const Row &row, const QString &what) {
        if (!ok)
            problems.append(QStringLiteral("%1: %2").arg(utf8(row.name), what));
    };
    for (qsizetype i = 0; i < walked.size(); ++i) {
        const Row &row = menuRows[i];
        const auto [level, action] = walked.at(i);
        check(action->objectName() == utf8(row.name), row, QStringLiteral("built from %1").arg(action->objectName()));
        check(level == row.level, row, QStringLiteral("on level %1").arg(level));
        check(action->isSeparator() == (row.kind == Kind::Separator), row, QStringLiteral("separator or not"));
        // The text of a separator is left out, since it is drawn as a line and its "-" need not be
        // kept on the action.
        if (row.kind != Kind::Separator)
            check(action->text() == utf8(row.caption), row, QStringLiteral("shows \"%1\"").arg(action->text()));
        const bool opensMenu = row.kind == Kind::Title || row.kind == Kind::SubMenu;
        check(bool(action->menu()) == opensMenu, row, QStringLiteral("opens a menu or not"));
        check(action->isEnabled() == (row.kind != Kind::Disabled), row, QStringLiteral("enabled or not"));
        check(action->isChecked() == (row.kind == Kind::Checked), row, QStringLiteral("check mark"));
        // Only entries that start out checked may be checkable. A checkable one without a mark
        // would gain one when chosen, as Qt toggles such actions by itself.
        check(action->isCheckable() == (row.kind == Kind::Checked), row, QStringLiteral("checkable"));
        check(action->shortcuts().isEmpty(), row, QStringLiteral("has a shortcut"));
        // Qt menus show what follows a tab in the text as shortcut text, so a tab would display a
        // key even if no shortcut were set.
        check(!action->text().contains(QLatin1Char('\t')), row, QStringLiteral("shows shortcut text"));
        check(action->isVisible(), row, QStringLiteral("hidden"));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Leaves the menu that contains the entry open in front. For a title or a level 2 entry that is
// the title's menu; for level 3 the sub-menu is clicked open too. The bar has to be at rest
// before, since a click on a title whose menu is already open closes it. The entry itself is not
// touched.
void MenuTest::openByMouse(const Place &place)
{
    QAction *title = actionOf(utf8(place.title->name));
    QVERIFY(title);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->actionGeometry(title).center());
    QVERIFY2(waitOpen(title->menu()), place.title->name);
    if (place.row->level == 3) {
        QMenu *menu = title->menu();
        QAction *sub = actionOf(utf8(place.subMenu->name));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub).center());
        QVERIFY2(waitOpen(sub->menu()), place.subMenu->name);
    }
}

// Ends with the entry highlighted but not chosen; for a title it ends with the menu open on its
// first entry. Teil1, for instance, takes F10, six times Right, Down to open, and four more Downs.
// A separator cannot be reached: its step count leads to the entry above, and the last check would
// fail.
void MenuTest::openByKeyboard(const Place &place)
{
    // F10, then Right to the title, Down to open it and on to the entry, Right into a
    // sub-menu: every entry is reached this way, whether its title has an access key or not.
    press(Qt::Key_F10);
    // Fails when the bar was still active before, because F10 then leaves it. Callers need a reset
    // bar.
    QVERIFY2(bar()->activeAction() == bar()->actions().constFirst(), "F10 highlights the first title");
    for (int i = 0; i < place.titleIndex; ++i)
        press(Qt::Key_Right);
    QAction *title = actionOf(utf8(place.title->name));
    QVERIFY2(bar()->activeAction() == title,
             qPrintable(QStringLiteral("on the bar: %1").arg(describe(bar()->activeAction()))));
    press(Qt::Key_Down);
    QMenu *menu = title->menu();
    QVERIFY2(waitOpen(menu), place.title->name);
    if (place.row->level == 1)
        return;
    // Opening by keyboard has already highlighted the first entry, so an entry with 0 steps needs
    // no press here.
    for (int i = 0; i < place.stepsInMenu; ++i)
        press(Qt::Key_Down);
    if (place.row->level == 3) {
        QAction *sub = actionOf(utf8(place.subMenu->name));
        // Checked before Right is pressed: on an entry without a sub-menu, Right would move on to
        // the neighbouring title's menu, and the failure would be harder to read.
        QVERIFY2(menu->activeAction() == sub, qPrintable(describe(menu->activeAction())));
        press(Qt::Key_Right);
        QVERIFY2(waitOpen(sub->menu()), place.subMenu->name);
        menu = sub->menu();
        // The sub-menu opens with its first entry highlighted, so festleg1 takes no press here and
        // aufheb1 takes one.
        for (int i = 0; i < place.stepsInSubMenu; ++i)
            press(Qt::Key_Down);
    }
    QAction *target = actionOf(utf8(place.row->name));
    QVERIFY2(
        menu->activeAction() == target,
        qPrintable(QStringLiteral("highlighted: %1, wanted %2").arg(describe(menu->activeAction()), describe(target))));
}

// Opens the way to the entry and then picks it, with Enter or a click. It does not wait for the
// menus to close or check the effect; that is the caller's part, since a greyed entry is expected
// to leave the menu open.
void MenuTest::choose(const Place &place, bool byKeyboard)
{
    QAction *target = actionOf(utf8(place.row->name));
    QVERIFY(target);
    if (byKeyboard) {
        openByKeyboard(place);
        if (QTest::currentTestFailed())
            return;
        press(Qt::Key_Return);
    } else {
        openByMouse(place);
        if (QTest::currentTestFailed())
            return;
        // The front popup is the menu that holds the entry, which for level 3 is the sub-menu, so
        // the entry's rectangle is asked of that one.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
    }
}

// Takes the commands and the checked entries, which have no handler, and makes two rows of each,
// one by mouse and one by keyboard: 68 entries give 136 rows.
void MenuTest::inertCommandsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKeyboard");
    int rows = 0;
    for (const Row &row : menuRows) {
        if (row.kind != Kind::Command && row.kind != Kind::Checked)
            continue;
        ++rows;
        for (bool byKeyboard : {false, true}) {
            const QString how = byKeyboard ? QStringLiteral("keyboard") : QStringLiteral("mouse");
            QTest::addRow("%s \"%s\" by %s", row.name, row.caption, qPrintable(how)) << utf8(row.name) << byKeyboard;
        }
    }
    // Guards the filter above: 65 commands and 3 checked entries. A kind changed by mistake in the
    // table would otherwise just drop rows without notice.
    QCOMPARE(rows, 68);
}

// Takes a picture of the client area and notes the windows and the focus, chooses the entry, and
// expects everything as before. The signal spy proves that the choice really arrived; without it,
// a click that missed would pass as "nothing changed".
void MenuTest::inertCommandsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, byKeyboard);
    const Place place = placeOf(name);
    QAction *action = actionOf(name);
    auto *item = Form1->findChild<TMenuItem *>(name);
    QVERIFY(action && item);

    const QImage clientBefore = Form1->clientArea()->grab().toImage();
    const QStringList windowsBefore = shownWindows();
    QWidget *focusBefore = QApplication::focusWidget();
    QSignalSpy triggered(action, &QAction::triggered);
    // Lives until the end of the function, so a dialog opened by mistake is answered and reported
    // instead of blocking the run.
    ModalWatch modal;

    choose(place, byKeyboard);
    if (QTest::currentTestFailed())
        return;

    // The choice reached the entry, closed every menu and left the bar.
    QCOMPARE(triggered.size(), 1);
    QVERIFY2(waitAllClosed(), "a menu stayed open");
    QTRY_VERIFY2(!bar()->activeAction(), qPrintable(describe(bar()->activeAction())));
    // And nothing else happened.
    QVERIFY2(modal.seen().isEmpty(), qPrintable(modal.seen().join(QLatin1Char(','))));
    QCOMPARE(shownWindows(), windowsBefore);
    QCOMPARE(QApplication::focusWidget(), focusBefore);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    // Compared only after the menus have closed and the focus is back, since both can change how
    // the client area is drawn.
    QVERIFY2(Form1->clientArea()->grab().toImage() == clientBefore, "the picture strip or the grid changed");
    QCOMPARE(item->isChecked(), place.row->kind == Kind::Checked);
    // Qt toggles a checkable action when it is triggered, so an unchanged mark is not a matter of
    // course: the bar has to keep the action in step with the item.
    QCOMPARE(action->isChecked(), place.row->kind == Kind::Checked);
    QCOMPARE(action->text(), utf8(place.row->caption));
}

void MenuTest::checkedEntriesStayChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKeyboard");
    for (const char *name : {"Normau1", "Glidrig1", "Relativiufzeichnig1"}) {
        QTest::addRow("%s by mouse", name) << utf8(name) << false;
        QTest::addRow("%s by keyboard", name) << utf8(name) << true;
    }
}

// Chooses the same entry twice and compares the redrawn menu each time. Two rounds are needed
// because a mark that simply toggled would be gone after the first choice and back after the
// second, so looking only at the end would miss it.
void MenuTest::checkedEntriesStayChecked()
{
    QFETCH(QString, name);
    QFETCH(bool, byKeyboard);
    const Place place = placeOf(name);
    QCOMPARE(place.row->kind, Kind::Checked);
    QAction *action = actionOf(name);

    // The menu as first drawn, with the entry highlighted, is how it is drawn after each
    // choice: the check mark stays.
    openByKeyboard(place);
    if (QTest::currentTestFailed())
        return;
    const QImage first = QApplication::activePopupWidget()->grab().toImage();
    resetBar();
    for (int round = 1; round <= 2; ++round) {
        choose(place, byKeyboard);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitAllClosed());
        QVERIFY2(action->isChecked(), qPrintable(QStringLiteral("unchecked after choice %1").arg(round)));
        QVERIFY(Form1->findChild<TMenuItem *>(name)->isChecked());
        // Called by hand because QTest runs it only between rows: the next keyboard round needs
        // the main window active and the focus in the grid again.
        init();
        openByKeyboard(place);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QApplication::activePopupWidget()->grab().toImage() == first,
                 qPrintable(QStringLiteral("the menu looks different after choice %1").arg(round)));
        resetBar();
        init();
    }
}

void MenuTest::greyedEntryCannotBeChosen_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("clicked") << false;
    QTest::newRow("Enter while highlighted") << true;
}

// Uses the table's one greyed entry. By keyboard, the arrows do highlight it, and Enter on it then
// has to do nothing; by mouse, the click has to be ignored. In both cases the menu must stay open.
void MenuTest::greyedEntryCannotBeChosen()
{
    QFETCH(bool, byKeyboard);
    const Place place = placeOf(QStringLiteral("Iblnde1"));
    QAction *greyed = actionOf(QStringLiteral("Iblnde1"));
    QVERIFY(!greyed->isEnabled());
    QMenu *menu = actionOf(QStringLiteral("Fnschtr1"))->menu();
    // Watches the whole menu instead of the greyed action, so that a choice landing on a
    // neighbouring entry is noticed as well.
    QSignalSpy anything(menu, &QMenu::triggered);
    ModalWatch modal;
    const QImage clientBefore = Form1->clientArea()->grab().toImage();

    choose(place, byKeyboard);
    if (QTest::currentTestFailed())
        return;
    // Whatever the menu does next, nothing is chosen: let pending events run first.
    QCoreApplication::processEvents();
    QCOMPARE(anything.size(), 0);
    QVERIFY(modal.seen().isEmpty());
    QVERIFY2(QApplication::activePopupWidget() == menu, "the menu stays open");
    resetBar();
    QTRY_VERIFY(gridHasFocus());
    QVERIFY(Form1->clientArea()->grab().toImage() == clientBefore);
}

void MenuTest::separatorsCannotBeClicked_data()
{
    QTest::addColumn<QString>("name");
    for (const Row &row : menuRows) {
        if (row.kind == Kind::Separator)
            QTest::newRow(row.name) << utf8(row.name);
    }
}

// One row per separator of the table. The title's menu is opened by mouse, and the middle of the
// line is clicked; the menu has to ignore this, stay open and highlight something else or nothing.
void MenuTest::separatorsCannotBeClicked()
{
    QFETCH(QString, name);
    const Place place = placeOf(name);
    QAction *separator = actionOf(name);
    QVERIFY(separator && separator->isSeparator());
    openByMouse(place);
    if (QTest::currentTestFailed())
        return;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QSignalSpy anything(menu, &QMenu::triggered);
    const QRect line = menu->actionGeometry(separator);
    // An empty rectangle would place the click somewhere else, and the test would pass without
    // having touched the separator.
    QVERIFY(!line.isEmpty());
    QTest::mouseClick(menu, Qt::LeftButton, {}, line.center());
    QCoreApplication::processEvents();
    QCOMPARE(anything.size(), 0);
    QVERIFY2(QApplication::activePopupWidget() == menu, "the menu stays open");
    QVERIFY2(menu->activeAction() != separator, "a separator is highlighted");
}

// Both sub-menus with each of four ways to open them, eight rows in all. The expected entries are
// written out here instead of taken from the table, as the texts the user reads.
void MenuTest::subMenusOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("entries");
    const QStringList print {QStringLiteral("festlegä"), QStringLiteral("aufhebä")};
    const QStringList record {QStringLiteral("Afa..."), QStringLiteral("Relativi ufzeichnig")};
    for (const QString &how :
         {QStringLiteral("pointing"), QStringLiteral("click"), QStringLiteral("Right"), QStringLiteral("Enter")}) {
        QTest::addRow("Druckberich, %s", qPrintable(how)) << QStringLiteral("Druckberichfestleg1") << how << print;
        QTest::addRow("Makro ufzeichnä..., %s", qPrintable(how)) << QStringLiteral("Makroufzeichn1") << how << record;
    }
}

// The mouse ways open the title's menu first and then point at or click the entry; the keyboard
// ways highlight the entry and press Right or Enter. All four have to end with the sub-menu in
// front and nothing chosen.
void MenuTest::subMenusOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QStringList, entries);
    QAction *entry = actionOf(name);
    QVERIFY(entry && entry->menu());
    QSignalSpy anything(actionOf(utf8(placeOf(name).title->name))->menu(), &QMenu::triggered);
    const Place place = placeOf(name);
    QMenu *menu = nullptr;
    if (how == QLatin1String("pointing") || how == QLatin1String("click")) {
        Place title = place;
        // Asks for the title itself, so that openByMouse stops with the title's menu open and
        // leaves the sub-menu to the step under test.
        title.row = place.title;
        openByMouse(title);
        if (QTest::currentTestFailed())
            return;
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QPoint at = menu->actionGeometry(entry).center();
        // The pointer's move comes to the menu as the platform gives it; it stays where the
        // menus opened from as far as Qt is concerned, as for every other row.
        if (how == QLatin1String("pointing"))
            moveOver(menu, at);
        else
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    } else {
        // The entry is on level 2, so this stops with it highlighted and its sub-menu still
        // closed.
        openByKeyboard(place);
        if (QTest::currentTestFailed())
            return;
        press(how == QLatin1String("Right") ? Qt::Key_Right : Qt::Key_Return);
    }
    QVERIFY2(waitOpen(entry->menu()), "the sub-menu did not open");
    QStringList shown;
    for (QAction *action : entry->menu()->actions())
        shown.append(action->text());
    QCOMPARE(shown, entries);
    QCOMPARE(anything.size(), 0);
}

// The two entries of kind Live, each by mouse and by keyboard: the class of the dialog that has to
// come up, and the result it is closed with.
void MenuTest::liveEntriesRunTheirHandlers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("answer");
    for (bool byKeyboard : {false, true}) {
        const char *how = byKeyboard ? "keyboard" : "mouse";
        QTest::addRow("Bend1 by %s, answered Nei", how)
            << QStringLiteral("Bend1") << byKeyboard << QStringLiteral("TForm2") << 7;
        QTest::addRow("Infobr1 by %s", how)
            << QStringLiteral("Infobr1") << byKeyboard << QStringLiteral("TAboutBox") << 1;
    }
}

// The watch answers the dialog from inside its modal loop. Exactly the one expected dialog may
// have appeared, and afterwards both dialogs are hidden, the main window is still there and the
// program has not been told to end.
void MenuTest::liveEntriesRunTheirHandlers()
{
    QFETCH(QString, name);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, dialog);
    QFETCH(int, answer);
    ModalWatch modal(static_cast<TModalResult>(answer));
    choose(placeOf(name), byKeyboard);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(modal.seen(), QStringList {dialog});
    QTRY_VERIFY(!Form2->isVisible() && !AboutBox->isVisible());
    QVERIFY(waitAllClosed());
    QVERIFY(Form1->isVisible());
    QVERIFY(!Application::instance()->terminated());
}

void MenuTest::altLettersOpenMenus_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Alt+D") << QStringLiteral("D") << QStringLiteral("Datei1");
    QTest::newRow("Alt+B") << QStringLiteral("B") << QStringLiteral("Bearbeit1");
    QTest::newRow("Alt+A") << QStringLiteral("A") << QStringLiteral("Asicht1");
    QTest::newRow("Alt+D while another menu is open") << QStringLiteral("AD") << QStringLiteral("Datei1");
    QTest::newRow("Alt+B while another menu is open") << QStringLiteral("DB") << QStringLiteral("Bearbeit1");
}

// Presses each letter with Alt in turn; with "AD" the second press goes to the menu that the first
// one opened. The last letter decides which menu is expected.
void MenuTest::altLettersOpenMenus()
{
    QFETCH(QString, keys);
    QFETCH(QString, opens);
    // Key codes of plain letters equal their upper-case character codes, 'D' being 0x44 like
    // Qt::Key_D, so the characters of the row can be cast directly. This would not hold for
    // lower-case letters.
    for (QChar letter : keys)
        press(static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
    QMenu *menu = actionOf(opens)->menu();
    QVERIFY2(waitOpen(menu),
             qPrintable(QStringLiteral("open: %1")
                            .arg(QApplication::activePopupWidget() ? QApplication::activePopupWidget()->objectName()
                                                                   : QStringLiteral("nothing"))));
    QCOMPARE(bar()->activeAction(), actionOf(opens));
    // Opened from the keyboard, the menu highlights its first entry and has chosen nothing.
    QCOMPARE(menu->activeAction(), menu->actions().constFirst());
}

void MenuTest::altFTakesTurns_data()
{
    QTest::addColumn<bool>("closeBetween");
    QTest::newRow("pressed while the menu is open") << false;
    QTest::newRow("menu closed in between") << true;
}

// Presses Alt+F three times and expects the pattern A, B, A. Which title comes first is left open.
// With closeBetween the bar is reset after each press, so the turn has to be remembered even when
// no title is highlighted any more.
void MenuTest::altFTakesTurns()
{
    // Two titles share F: each Alt+F opens the other one of them.
    QFETCH(bool, closeBetween);
    const QStringList both {QStringLiteral("Format1"), QStringLiteral("Fnschtr1")};
    QStringList opened;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_F, Qt::AltModifier);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY2(popup && both.contains(popup->objectName()), popup ? qPrintable(popup->objectName()) : "nothing open");
        QCOMPARE(bar()->activeAction(), actionOf(popup->objectName()));
        opened.append(popup->objectName());
        if (closeBetween)
            resetBar();
    }
    QVERIFY2(opened.at(0) != opened.at(1) && opened.at(2) == opened.at(0), qPrintable(opened.join(QLatin1Char(','))));
}

// A text box that claims every key before any shortcut can, as an editor might.
class GreedyEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts it
    // gets the key as an ordinary press, and the shortcut does not run.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

// The access key has to win although the focused text box claims it first. Alt+D opens the menu,
// Alt+I, which no title has, types nothing, and a plain i is typed as usual. In between, the focus
// has to return to the same text box.
void MenuTest::accessKeysGoFirstEvenPastAGreedyControl()
{
    GreedyEditor editor(gridWidget());
    editor.setGeometry(10, 10, 100, 20);
    editor.show();
    editor.setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&editor));
    press(Qt::Key_D, Qt::AltModifier);
    QVERIFY2(waitOpen(actionOf(QStringLiteral("Datei1"))->menu()), "Alt+D did not open the file menu");
    resetBar();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&editor));
    press(Qt::Key_I, Qt::AltModifier);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(editor.text(), QString());
    // Keys without Alt are the text box's own.
    press(Qt::Key_I);
    QCOMPARE(editor.text(), QStringLiteral("i"));
}

// Fourteen keys, each sent to the grid and to a text box, which makes 28 rows. `arrives` says
// whether the widget may see the press at all. Characters with Alt alone are swallowed, while
// function keys, arrows and Ctrl+Alt characters go through.
void MenuTest::altCharactersNoTitleTakesAreDropped_data()
{
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arrives");
    QTest::addColumn<QString>("typed");
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        bool arrives;
        const char *typed; // what the text box then holds
    };
    const Case cases[] = {
        {"Alt+I (ifüäge has no access key)", Qt::Key_I, Qt::AltModifier, "i", false, ""},
        {"Alt+X (Äxtras has none)", Qt::Key_X, Qt::AltModifier, "x", false, ""},
        {"Alt+H (Hiuf has none)", Qt::Key_H, Qt::AltModifier, "h", false, ""},
        {"Alt+Q", Qt::Key_Q, Qt::AltModifier, "q", false, ""},
        {"Alt+Shift+I", Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier, "I", false, ""},
        {"Alt+1", Qt::Key_1, Qt::AltModifier, "1", false, ""},
        {"Alt+ä", Qt::Key_Adiaeresis, Qt::AltModifier, "ä", false, ""},
        {"Alt+Space", Qt::Key_Space, Qt::AltModifier, " ", false, ""},
        {"Alt+I without text", Qt::Key_I, Qt::AltModifier, "", false, ""},
        {"plain i", Qt::Key_I, Qt::NoModifier, "i", true, "i"},
        {"Shift+I", Qt::Key_I, Qt::ShiftModifier, "I", true, "I"},
        {"Alt+F4", Qt::Key_F4, Qt::AltModifier, "", true, ""},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, "", true, ""},
        // Keyboards that type characters with Ctrl+Alt keep them.
        {"Ctrl+Alt+Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@", true, "@"},
    };
    for (bool inEditor : {false, true}) {
        for (const Case &c : cases) {
            QTest::addRow("%s, %s", c.name, inEditor ? "text box" : "grid")
                << inEditor << int(c.key) << int(c.modifiers) << utf8(c.text) << c.arrives << utf8(c.typed);
        }
    }
}

// Sends one key to the widget and checks both whether it arrived and what was typed. The `typed`
// column applies to the text box rows only; the grid rows carry it without checking it.
void MenuTest::altCharactersNoTitleTakesAreDropped()
{
    QFETCH(bool, inEditor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, arrives);
    QFETCH(QString, typed);

    // A text box inside the window stands for the grid's editor, which comes and goes.
    std::unique_ptr<QLineEdit> editor;
    QWidget *target = gridWidget();
    if (inEditor) {
        editor = std::make_unique<QLineEdit>(gridWidget());
        editor->setGeometry(10, 10, 100, 20);
        editor->show();
        editor->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.get()));
        target = editor.get();
    }
    // Declared after the editor, so it is destroyed first and takes its filter off a widget that
    // still exists.
    KeyArrivals arrivals(target);
    // Test data columns need a type the meta-object system knows, so the flags travel as an int
    // and are turned back here.
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    // Sent as a press and release of the key alone, with the modifiers in the event, so that
    // only this key's press is counted.
    QKeyEvent pressEvent(QEvent::KeyPress, key, mods, text);
    QKeyEvent releaseEvent(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &pressEvent);
    QApplication::sendEvent(target, &releaseEvent);

    QCOMPARE(arrivals.keys.contains(key), arrives);
    QVERIFY2(!QApplication::activePopupWidget(), "a menu opened");
    QVERIFY2(!bar()->activeAction(), qPrintable(describe(bar()->activeAction())));
    if (editor)
        QCOMPARE(editor->text(), typed);
}

// Two titles share F, at index 4 and 6. In keyboard mode a shared letter only moves the highlight
// to the next title that has it, counted from the current one and round the end, while a letter
// with one title opens its menu at once. From Äxtras at 5, F reaches 6; from Hiuf at 7, it wraps
// round to 4.
void MenuTest::sharedAccessKeysTakeTurnsInKeyboardMode_data()
{
    // The keys pressed, then the title highlighted and whether its menu is open.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<bool>("open");
    QTest::newRow("F10 F: on to Format") << "F10 F"
                                         << "Format1" << false;
    QTest::newRow("F10 F F: on to Fäischtär") << "F10 F F"
                                              << "Fnschtr1" << false;
    QTest::newRow("F10 F F F: round to Format") << "F10 F F F"
                                                << "Format1" << false;
    QTest::newRow("Alt F: as after F10") << "Alt F"
                                         << "Format1" << false;
    QTest::newRow("from Äxtras, F goes on to Fäischtär") << "F10 Right*5 F"
                                                         << "Fnschtr1" << false;
    QTest::newRow("from Hiuf, F goes round to Format") << "F10 Left F"
                                                       << "Format1" << false;
    QTest::newRow("a letter no title has leaves the highlight") << "F10 I"
                                                                << "Datei1" << false;
    QTest::newRow("F10 B: opens Bearbeite") << "F10 B"
                                            << "Bearbeit1" << true;
    QTest::newRow("F10 A: opens Asicht") << "F10 A"
                                         << "Asicht1" << true;
    QTest::newRow("F10 D: opens Datei") << "F10 D"
                                        << "Datei1" << true;
    QTest::newRow("F10 F B: a key of one title still opens it") << "F10 F B"
                                                                << "Bearbeit1" << true;
}

// Plays the strokes of a row and compares the highlighted title. Where no menu should be open,
// Down is pressed as well, so both kinds of row end in the same check: the title's menu is open on
// its first entry.
void MenuTest::sharedAccessKeysTakeTurnsInKeyboardMode()
{
    QFETCH(QString, keys);
    QFETCH(QString, highlighted);
    QFETCH(bool, open);
    for (const QString &stroke : keys.split(u' ')) {
        // "Right*5" splits into the key "Right" and five repeats; a stroke without * is pressed
        // once.
        const QString key = stroke.section(u'*', 0, 0);
        const int times = stroke.contains(u'*') ? stroke.section(u'*', 1).toInt() : 1;
        for (int i = 0; i < times; ++i) {
            if (key == u"F10")
                press(Qt::Key_F10);
            else if (key == u"Alt")
                press(Qt::Key_Alt, Qt::AltModifier);
            else if (key == u"Right")
                press(Qt::Key_Right);
            else if (key == u"Left")
                press(Qt::Key_Left);
            else
                press(static_cast<Qt::Key>(key.at(0).unicode()), Qt::NoModifier, key.toLower());
        }
    }
    QAction *title = actionOf(highlighted);
    QCOMPARE(describe(bar()->activeAction()), describe(title));
    if (!open) {
        QVERIFY2(!QApplication::activePopupWidget(), "a menu opened");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar()));
        // The highlight is on the bar as drawn: Down opens the highlighted title's menu.
        press(Qt::Key_Down);
    }
    QVERIFY2(waitOpen(title->menu()), qPrintable(highlighted));
    QCOMPARE(title->menu()->activeAction(), title->menu()->actions().constFirst());
}

void MenuTest::mouseOnTheBar_data()
{
    // Steps on the bar: "click:TITLE", "move:TITLE" (the pointer over it, no button) or
    // "grid" (a click on the grid); then the title whose menu is open, or none.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("open");
    QTest::newRow("a click opens") << "click:Datei1"
                                   << "Datei1";
    QTest::newRow("a second click closes") << "click:Datei1 click:Datei1"
                                           << "";
    QTest::newRow("closed, a click opens again") << "click:Datei1 click:Datei1 click:Datei1"
                                                 << "Datei1";
    QTest::newRow("moving over another title opens its menu") << "click:Datei1 move:Asicht1"
                                                              << "Asicht1";
    QTest::newRow("and on over the next") << "click:Datei1 move:Asicht1 move:Hiuf1"
                                          << "Hiuf1";
    QTest::newRow("back over the first") << "click:Datei1 move:Asicht1 move:Datei1"
                                         << "Datei1";
    QTest::newRow("a click on another title opens its menu") << "click:Datei1 click:Format1"
                                                             << "Format1";
    QTest::newRow("a click on the title of the menu moved to closes") << "click:Datei1 move:Asicht1 click:Asicht1"
                                                                      << "";
    QTest::newRow("a click on the grid closes") << "click:Datei1 grid"
                                                << "";
    QTest::newRow("without a menu open, moving opens nothing") << "move:Datei1 move:Asicht1"
                                                               << "";
}

// Plays the steps of a row with clicks and moves whose positions are always worked out for the
// widget that gets the event. Afterwards either no menu is open and the grid has the focus, or the
// named menu is open exactly under its title.
void MenuTest::mouseOnTheBar()
{
    QFETCH(QString, steps);
    QFETCH(QString, open);
    QSignalSpy anything(actionOf(QStringLiteral("Datei1"))->menu(), &QMenu::triggered);
    for (const QString &step : steps.split(u' ')) {
        // "click:Datei1" gives "Datei1"; "grid" has no colon and gives an empty name, which its
        // branch does not use.
        const QString name = step.section(u':', 1);
        // An open menu has every mouse event, as a real pointer's go to it.
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar();
        if (step == u"grid") {
            QTest::mouseClick(target, Qt::LeftButton, {},
                              target->mapFromGlobal(gridWidget()->mapToGlobal(QPoint(300, 200))));
            continue;
        }
        // Through global coordinates, because the receiver may be an open menu, for which a title
        // on the bar lies outside its own rectangle.
        const QPoint at = target->mapFromGlobal(bar()->mapToGlobal(bar()->actionGeometry(actionOf(name)).center()));
        if (step.startsWith(u"click:"))
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
        else
            moveOver(target, at);
    }
    if (open.isEmpty()) {
        QVERIFY2(waitAllClosed(), "a menu stayed open");
        QTRY_VERIFY(gridHasFocus());
    } else {
        QMenu *menu = actionOf(open)->menu();
        QVERIFY2(waitOpen(menu), qPrintable(open));
        QCOMPARE(bar()->activeAction(), actionOf(open));
        // Opened by the mouse, the menu highlights nothing yet.
        QCOMPARE(menu->activeAction(), nullptr);
        // QRect's bottom is the last row inside the rectangle, so one more pixel is the first row
        // below the title: a title from 0 to 19 has its menu at 20.
        const QPoint under = bar()->mapToGlobal(bar()->actionGeometry(actionOf(open)).bottomLeft() + QPoint(0, 1));
        QCOMPARE(menu->pos(), under);
    }
    QCOMPARE(anything.size(), 0);
}

void MenuTest::altAndF10PutTheBarInKeyboardMode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("menuClosedBefore"); // 0 none, 1 by a click elsewhere, 2 from outside
    QTest::newRow("Alt") << int(Qt::Key_Alt) << 0;
    QTest::newRow("F10") << int(Qt::Key_F10) << 0;
    QTest::newRow("F10 after a menu was closed by a click on the grid") << int(Qt::Key_F10) << 1;
    QTest::newRow("F10 after a menu was closed from outside, as when the program loses the focus")
        << int(Qt::Key_F10) << 2;
}

// Alt and F10 are toggles: the first press highlights the first title and takes the keys, the
// second gives them back. The rows with a menu closed beforehand check that no trace of that menu
// turns the first press into a leaving one.
void MenuTest::altAndF10PutTheBarInKeyboardMode()
{
    QFETCH(int, key);
    QFETCH(int, menuClosedBefore);
    if (menuClosedBefore) {
        press(Qt::Key_D, Qt::AltModifier);
        QMenu *menu = actionOf(QStringLiteral("Datei1"))->menu();
        QVERIFY(waitOpen(menu));
        if (menuClosedBefore == 1) {
            // An open menu takes every click; one outside it closes it.
            const QPoint onGrid = menu->mapFromGlobal(gridWidget()->mapToGlobal(QPoint(300, 200)));
            // Makes sure the point is really outside the menu. Inside it, the click would choose
            // an entry.
            QVERIFY(!menu->rect().contains(onGrid));
            QTest::mouseClick(menu, Qt::LeftButton, {}, onGrid);
        } else {
            // Closed directly instead of by an event, so the bar learns of it only from the menu
            // itself.
            menu->close();
        }
        QVERIFY(waitAllClosed());
        QTRY_VERIFY(!bar()->activeAction());
    }
    auto toggle = [key] {
        if (key == Qt::Key_Alt)
            press(Qt::Key_Alt, Qt::AltModifier);
        else
            press(Qt::Key_F10);
    };
    toggle();
    // The first title is highlighted and nothing is open; the bar has the keys.
    QCOMPARE(bar()->activeAction(), actionOf(QStringLiteral("Datei1")));
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar()));
    // Pressed again, it leaves the bar, and the grid has the focus again.
    toggle();
    QVERIFY(!bar()->activeAction());
    QVERIFY(gridHasFocus());
    // In keyboard mode Down opens the highlighted title's menu.
    toggle();
    press(Qt::Key_Down);
    QVERIFY(waitOpen(actionOf(QStringLiteral("Datei1"))->menu()));
}

void MenuTest::altAndF10EndMenuModeFromAnOpenMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("open"); // the entry whose menu is open in front
    QTest::newRow("Alt in a menu") << int(Qt::Key_Alt) << QStringLiteral("Datei1");
    QTest::newRow("F10 in a menu") << int(Qt::Key_F10) << QStringLiteral("Datei1");
    QTest::newRow("F10 in the last menu") << int(Qt::Key_F10) << QStringLiteral("Hiuf1");
    QTest::newRow("Alt in a sub-menu") << int(Qt::Key_Alt) << QStringLiteral("Druckberichfestleg1");
    QTest::newRow("F10 in a sub-menu") << int(Qt::Key_F10) << QStringLiteral("Druckberichfestleg1");
}

void MenuTest::altAndF10EndMenuModeFromAnOpenMenu()
{
    QFETCH(int, key);
    QFETCH(QString, open);
    QAction *title = actionOf(QStringLiteral("Datei1"));
    // Hiuf has no access key, so its menu is opened by making it the bar's active action.
    if (open == QLatin1String("Hiuf1")) {
        title = actionOf(open);
        bar()->setActiveAction(title);
    } else {
        press(Qt::Key_D, Qt::AltModifier);
    }
    QVERIFY(waitOpen(title->menu()));
    if (open == QLatin1String("Druckberich1")) {
        QMenu *sub = actionOf(open)->menu();
        title->menu()->setActiveAction(sub->menuAction());
        press(Qt::Key_Right);
        QVERIFY(waitOpen(sub));
    }
    if (key == Qt::Key_Alt)
        press(Qt::Key_Alt, Qt::AltModifier);
    else
        press(Qt::Key_F10);
    // Every menu closes, no title stays highlighted and the grid has the keys again.
    QVERIFY2(waitAllClosed(), "every menu closes");
    QVERIFY2(!bar()->activeAction(),
             qPrintable(QStringLiteral("no title highlighted, seen %1").arg(describe(bar()->activeAction()))));
    QTRY_VERIFY(gridHasFocus());
    // The next F10 starts menu mode afresh, on the first title.
    press(Qt::Key_F10);
    QCOMPARE(bar()->activeAction(), actionOf(QStringLiteral("Datei1")));
    QVERIFY(!QApplication::activePopupWidget());
}

// Collects, for each title, the names of its entries without separators; sub-menu entries are left
// out, as the arrows of the title's menu do not enter them. The greyed entry is included, because
// the highlight stops on it too.
void MenuTest::arrowsSkipSeparatorsAndWrapInEveryMenu_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("stops");
    QString title;
    QStringList stops;
    // Adds the row for the title collected so far. It runs at each new title, where the first call
    // finds nothing yet, and once more after the loop, as no further title follows to close the
    // last one.
    auto flush = [&] {
        if (!title.isEmpty())
            QTest::newRow(qPrintable(title)) << title << stops;
    };
    for (const Row &row : menuRows) {
        if (row.level == 1) {
            flush();
            title = utf8(row.name);
            stops.clear();
        } else if (row.level == 2 && row.kind != Kind::Separator) {
            stops.append(utf8(row.name));
        }
    }
    flush();
}

// Goes once round the menu with Down and once round with Up. For Hiuf, Down gives Hiufe1, Infobr1,
// Hiufe1.
void MenuTest::arrowsSkipSeparatorsAndWrapInEveryMenu()
{
    QFETCH(QString, title);
    QFETCH(QStringList, stops);
    openByKeyboard(placeOf(title));
    if (QTest::currentTestFailed())
        return;
    QMenu *menu = actionOf(title)->menu();
    // The menu opens on its first entry, so the list starts with it and ends up one longer than
    // the number of stops.
    QStringList down {menu->activeAction()->objectName()};
    for (int i = 0; i < stops.size(); ++i) {
        press(Qt::Key_Down);
        down.append(menu->activeAction() ? menu->activeAction()->objectName() : QString());
    }
    // Every entry but the separators once, then round to the first again.
    QCOMPARE(down, stops + QStringList {stops.first()});
    QStringList up;
    for (int i = 0; i < stops.size(); ++i) {
        press(Qt::Key_Up);
        // Up from the first entry goes to the last one and then backwards, so putting each name in
        // front gives the table's order again.
        up.prepend(menu->activeAction() ? menu->activeAction()->objectName() : QString());
    }
    QCOMPARE(up, stops);
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu));
}

// Checks the wrap in both states of the bar: with only a title highlighted, the arrows move the
// highlight; with a menu open, they close it and open the neighbour's.
void MenuTest::arrowsWrapOnTheBar()
{
    const QList<QAction *> titles = bar()->actions();
    press(Qt::Key_F10);
    press(Qt::Key_Left);
    QCOMPARE(bar()->activeAction(), titles.last());
    press(Qt::Key_Right);
    QCOMPARE(bar()->activeAction(), titles.first());
    // With a menu open, Left and Right open the neighbouring menu, round the ends too.
    press(Qt::Key_Down);
    QVERIFY(waitOpen(titles.first()->menu()));
    press(Qt::Key_Left);
    QVERIFY(waitOpen(titles.last()->menu()));
    press(Qt::Key_Right);
    QVERIFY(waitOpen(titles.first()->menu()));
    press(Qt::Key_Right);
    QVERIFY(waitOpen(titles.at(1)->menu()));
}

void MenuTest::accessKeysInOpenMenus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    // Names of the entries highlighted after each key; a last name after "=" is the entry
    // chosen by the last key, which closes the menu.
    QTest::addColumn<QStringList>("highlights");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("dialog");
    // Shortens the rows below. Without a last argument, no dialog is expected.
    auto row = [](const char *name, const char *title, const char *typed, QStringList highlights, const char *chosen,
                  const char *dialog = "") {
        QTest::newRow(name) << utf8(title) << utf8(typed) << highlights << utf8(chosen) << utf8(dialog);
    };
    row("File: N chooses Nöi", "Datei1", "n", {}, "Ni1");
    row("File: upper-case N too", "Datei1", "N", {}, "Ni1");
    row("File: S chooses Spichärä", "Datei1", "s", {}, "Spichr1");
    row("File: ä chooses Sitäasicht", "Datei1", "ä", {}, "Sitasicht1");
    row("File: i chooses Sitä irichtä", "Datei1", "i", {}, "Sitiricht1");
    row("File: U moves between Uftuä and Spichärä unger", "Datei1", "uuu", {"Uftu1", "Spichrunger1", "Uftu1"}, "");
    row("File: D moves between Druckä and Sändä a", "Datei1", "ddd", {"Druck1", "Snd1", "Druck1"}, "");
    row("File: D then Enter chooses Druckä", "Datei1", "d\r", {"Druck1"}, "Druck1");
    row("File: B runs Beändä", "Datei1", "b", {}, "Bend1", "TForm2");
    row("Edit: V moves between verschibä and Verknüpfigä", "Bearbeit1", "vvv",
        {"BlattverschibKopier1", "Verknpfig1", "BlattverschibKopier1"}, "");
    row("Edit: K chooses Kopierä", "Bearbeit1", "k", {}, "Kopier1");
    row("Edit: Z chooses Zäuä löschä", "Bearbeit1", "z", {}, "Zulsch1");
    row("View: B chooses Bearbeitigslischtä", "Asicht1", "b", {}, "Normau1");
    row("View: S chooses Statuslischtä", "Asicht1", "s", {}, "Glidrig1");
    row("Insert: w chooses Sitäwächsu", "Ifg2", "w", {}, "Sitwchsu1");
    row("Insert: H chooses Heugäli", "Ifg2", "h", {}, "Heugli1");
}

// Types the keys of a row into an open menu. A letter that one entry has chooses it and closes the
// menu; a letter that several entries share only moves the highlight between them, until Enter
// chooses. A row without a chosen entry has to end with the menu still open.
void MenuTest::accessKeysInOpenMenus()
{
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(QStringList, highlights);
    QFETCH(QString, chosen);
    QFETCH(QString, dialog);

    openByKeyboard(placeOf(title));
    if (QTest::currentTestFailed())
        return;
    QMenu *menu = actionOf(title)->menu();
    QSignalSpy triggered(menu, &QMenu::triggered);
    // Answers the dialog that Beändä opens, so that the key press that runs it returns. The rows
    // for other entries expect that it has seen nothing.
    ModalWatch modal(mrNo);
    QStringList seen;
    for (QChar c : typed) {
        if (c == QLatin1Char('\r')) {
            press(Qt::Key_Return);
            continue;
        }
        const QChar upper = c.toUpper();
        // Key codes are those of the upper-case character, also for "ä", whose "Ä" is 0xC4 like
        // Qt::Key_Adiaeresis. The text keeps the case of the row, and Shift is added only for an
        // upper-case one.
        press(static_cast<Qt::Key>(upper.unicode()), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        // The highlight is noted only while this menu is still in front. A letter that chooses at
        // once closes it and leaves no note, which is why those rows expect an empty list.
        if (QApplication::activePopupWidget() == menu)
            seen.append(menu->activeAction() ? menu->activeAction()->objectName() : QString());
    }
    if (chosen.isEmpty()) {
        QCOMPARE(seen, highlights);
        QCOMPARE(triggered.size(), 0);
        QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu));
        return;
    }
    QCOMPARE(seen, highlights);
    QTRY_COMPARE(triggered.size(), 1);
    // The signal's argument is the action that was chosen, so a choice of the wrong entry is told
    // apart from the right one.
    QCOMPARE(triggered.at(0).at(0).value<QAction *>(), actionOf(chosen));
    QVERIFY(waitAllClosed());
    if (!dialog.isEmpty())
        QTRY_COMPARE(modal.seen(), QStringList {dialog});
    else
        QVERIFY(modal.seen().isEmpty());
    QTRY_VERIFY(gridHasFocus());
    if (auto *item = Form1->findChild<TMenuItem *>(chosen))
        QCOMPARE(actionOf(chosen)->isChecked(), item->isChecked());
}

// One Esc undoes one step: sub-menu, menu, highlighted title. The second half can start with F10
// because the two presses before have taken the bar back to rest.
void MenuTest::escapeClosesStepByStep()
{
    press(Qt::Key_D, Qt::AltModifier);
    QMenu *menu = actionOf(QStringLiteral("Datei1"))->menu();
    QVERIFY(waitOpen(menu));
    // Esc closes the menu and leaves its title highlighted on the bar...
    press(Qt::Key_Escape);
    QVERIFY(waitAllClosed());
    QCOMPARE(bar()->activeAction(), actionOf(QStringLiteral("Datei1")));
    // ...and a second Esc leaves the bar, giving the grid its focus back.
    press(Qt::Key_Escape);
    QVERIFY(!bar()->activeAction());
    QTRY_VERIFY(gridHasFocus());

    // From a sub-menu, Esc goes back one level at a time.
    openByKeyboard(placeOf(QStringLiteral("festleg1")));
    if (QTest::currentTestFailed())
        return;
    press(Qt::Key_Escape);
    QVERIFY(waitOpen(actionOf(QStringLiteral("Datei1"))->menu()));
    press(Qt::Key_Escape);
    QVERIFY(waitAllClosed());
}

// Makes the window 250 pixels wide, so that the eight titles no longer fit on one line, and checks
// their places, the height of the bar, the client area below it and the opening of menus across
// the lines. The positions from the wide window are kept as the measure for title sizes and for
// the final state.
void MenuTest::narrowWindowWrapsTheBar()
{
    const QSize wide = Form1->size();
    const int oneLine = bar()->height();
    const QList<QAction *> titles = bar()->actions();
    QCOMPARE(titles.size(), 8);
    QList<QRect> wideRects;
    for (QAction *title : titles)
        wideRects.append(bar()->actionGeometry(title));
    // A failed check returns from the middle of this function, and the window would stay narrow
    // for the tests that follow; the guard gives it its width back on each such way out.
    auto restore = qScopeGuard([wide] { Form1->resize(wide); });

    Form1->resize(250, wide.height());
    QCOMPARE(Form1->width(), 250);
    QCOMPARE(bar()->width(), 250);
    // Every title whole and in reading order, each line starting where the first one does.
    QList<int> tops;
    QRect previous;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QRect rect = bar()->actionGeometry(titles.at(i));
        const QString what = describe(titles.at(i));
        QVERIFY2(bar()->rect().contains(rect), qPrintable(what + QStringLiteral(" lies inside the bar")));
        QCOMPARE(rect.size(), wideRects.at(i).size());
        // Two cases: on the same line, the title lies to the right of the one before; otherwise
        // the line has changed, and it starts directly below the previous one, at the left edge of
        // the first title.
        if (i > 0 && rect.top() == previous.top())
            QVERIFY2(rect.left() > previous.right(), qPrintable(what + QStringLiteral(" follows the title before it")));
        else if (i > 0)
            QVERIFY2(rect.top() == previous.bottom() + 1 && rect.left() == wideRects.first().left(),
                     qPrintable(what + QStringLiteral(" starts the next line")));
        if (!tops.contains(rect.top()))
            tops.append(rect.top());
        previous = rect;
    }
    QVERIFY2(tops.size() >= 2, "the titles take more than one line");
    // Qt's menu bar normally hides titles that do not fit behind an extension button. A visible
    // child widget here would mean that it still does so.
    for (QWidget *button : bar()->findChildren<QWidget *>())
        QVERIFY2(!button->isVisible(),
                 qPrintable(QStringLiteral("nothing hides titles: %1 shows").arg(button->objectName())));
    // The bar grows by whole lines, and the client area starts below it with its controls at
    // their places within it.
    QCOMPARE(bar()->height(), oneLine + (tops.size() - 1) * wideRects.first().height());
    QCOMPARE(Form1->clientArea()->geometry(), QRect(0, bar()->height(), 250, wide.height() - bar()->height()));
    // The picture strip keeps its 28 pixels at the top of the client area, and the grid takes the
    // rest, so only the grid loses the height the bar has gained.
    QCOMPARE(Form1->Image1->geometry(), QRect(0, 0, 250, 28));
    QCOMPARE(gridWidget()->geometry(), QRect(0, 28, 250, Form1->clientArea()->height() - 28));

    // Returns a description of what went wrong, or an empty string when the menu is open directly
    // below its title. The check macros return without a value and cannot stand in a lambda that
    // returns one, so the callers do the checking.
    auto opensUnder = [&](int index, const char *how) {
        QMenu *menu = titles.at(index)->menu();
        if (!waitOpen(menu))
            return QStringLiteral("%1: the menu of %2 opens").arg(how, describe(titles.at(index)));
        const QPoint under = bar()->mapToGlobal(bar()->actionGeometry(titles.at(index)).bottomLeft() + QPoint(0, 1));
        if (menu->pos() != under)
            return QStringLiteral("%1: the menu of %2 opens at %3,%4, under its title is %5,%6")
                .arg(how, describe(titles.at(index)))
                .arg(menu->x())
                .arg(menu->y())
                .arg(under.x())
                .arg(under.y());
        return QString();
    };
    for (int i = 0; i < titles.size(); ++i) {
        QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->actionGeometry(titles.at(i)).center());
        const QString failure = opensUnder(i, "clicked");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        resetBar();
    }
    // The arrows go on from the end of one line to the start of the next, and round.
    press(Qt::Key_F10);
    for (int i = 1; i < titles.size(); ++i) {
        press(Qt::Key_Right);
        QCOMPARE(bar()->activeAction(), titles.at(i));
    }
    press(Qt::Key_Right);
    QCOMPARE(bar()->activeAction(), titles.first());
    press(Qt::Key_Left);
    QCOMPARE(bar()->activeAction(), titles.last());
    press(Qt::Key_Down);
    QString failure = opensUnder(int(titles.size()) - 1, "F10, Left, Down");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // With a menu open the arrows go across the lines too.
    press(Qt::Key_Left);
    // Left from the last title's menu, at index 7, leads to the one at index 6.
    failure = opensUnder(int(titles.size()) - 2, "Left in the open menu");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    resetBar();
    press(Qt::Key_A, Qt::AltModifier);
    failure = opensUnder(2, "Alt+A");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    resetBar();

    // Wide again, the bar is one line as before.
    restore.dismiss();
    Form1->resize(wide);
    QCOMPARE(bar()->height(), oneLine);
    for (qsizetype i = 0; i < titles.size(); ++i)
        QCOMPARE(bar()->actionGeometry(titles.at(i)), wideRects.at(i));
    QCOMPARE(Form1->clientArea()->geometry().top(), oneLine);
}

// A window with its own small menu whose handlers note each call, for what the main
// window's bar cannot show: which click events are raised, and when.
class TMenuProbe : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;

    // Q_INVOKABLE puts the handler into the meta-object under its name, which is how a
    // description's text can refer to it. Each item of the probe uses it, so the sender is what
    // tells the calls apart.
    Q_INVOKABLE void Noted(QObject *Sender)
    {
        calls.append(Sender->objectName());
        senders.append(Sender);
    }

    QStringList calls;
    QList<QObject *> senders;
};

namespace {

const QByteArray probeDescription = R"(TMenuProbe Probe {
    Caption = "Probe"
    Width = 400
    Height = 200
    Menu = Menu1
    TMainMenu Menu1 {
        TMenuItem Title1 {
            Caption = "&Titel"
            OnClick = Noted
            TMenuItem Command1 {
                Caption = "&Befehl"
                OnClick = Noted
            }
            TMenuItem Checked1 {
                Caption = "&Haken"
                Checked = true
                OnClick = Noted
            }
            TMenuItem Greyed1 {
                Caption = "&Grau"
                Enabled = false
                OnClick = Noted
            }
            TMenuItem N1 {
                Caption = "-"
                OnClick = Noted
            }
            TMenuItem Sub1 {
                Caption = "&Unter"
                OnClick = Noted
                TMenuItem Inner1 {
                    Caption = "Innen"
                    OnClick = Noted
                }
            }
        }
        TMenuItem Bare1 {
            Caption = "&Nackt"
            OnClick = Noted
        }
    }
}
)";

} // namespace

// Plays a chain of steps on the probe window and compares the names noted by the handler after
// each one. Opening a menu raises its title's event, and choosing an entry raises that entry's
// only.
void MenuTest::clickEventsOfTitlesAndCommands()
{
    TMenuProbe probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    probe.show();
    probe.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&probe));
    TMenuBar *probeBar = probe.menuBarWidget();
    QVERIFY(probeBar);
    auto action = [&](const char *name) { return probeBar->findChild<QAction *>(QString::fromLatin1(name)); };
    auto click = [&](QWidget *on, QAction *what) {
        // The rectangle of an action has to be asked of the widget that shows it: the menu for an
        // entry, the bar for a title.
        const QRect r = qobject_cast<QMenu *>(on) ? static_cast<QMenu *>(on)->actionGeometry(what)
                                                  : probeBar->actionGeometry(what);
        QTest::mouseClick(on, Qt::LeftButton, {}, r.center());
    };

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList calls;
    };
    QMenu *title = action("Title1")->menu();
    QMenu *sub = action("Sub1")->menu();
    // The steps build on each other: some leave a menu open for the next one, such as the greyed
    // entry and the separator, which are clicked in the menu opened just before them. They cannot
    // be reordered or run alone.
    const Step steps[] = {
        {"opening the title's menu raises the title's event",
         [&] {
             click(probeBar, action("Title1"));
             QVERIFY(waitOpen(title));
         },
         {"Title1"}},
        {"choosing a command raises its event",
         [&] {
             click(title, action("Command1"));
             QVERIFY(waitAllClosed());
         },
         {"Command1"}},
        {"opening again raises it again",
         [&] {
             click(probeBar, action("Title1"));
             QVERIFY(waitOpen(title));
         },
         {"Title1"}},
        {"a greyed entry raises nothing",
         [&] {
             click(title, action("Greyed1"));
             QCoreApplication::processEvents();
         },
         {}},
        {"a separator raises nothing",
         [&] {
             click(title, action("N1"));
             QCoreApplication::processEvents();
         },
         {}},
        {"a checked command raises its event",
         [&] {
             click(title, action("Checked1"));
             QVERIFY(waitAllClosed());
         },
         {"Checked1"}},
        {"opening a sub-menu raises its entry's event",
         [&] {
             click(probeBar, action("Title1"));
             QVERIFY(waitOpen(title));
             // Opening the title's menu has just been noted as Title1; it is dropped here, so that
             // only the sub-menu's own event remains to be compared.
             probe.calls.clear();
             click(title, action("Sub1"));
             QVERIFY(waitOpen(sub));
         },
         {"Sub1"}},
        {"choosing in the sub-menu",
         [&] {
             click(sub, action("Inner1"));
             QVERIFY(waitAllClosed());
         },
         {"Inner1"}},
        {"a title without entries is a command on the bar",
         [&] {
             click(probeBar, action("Bare1"));
             QCoreApplication::processEvents();
         },
         {"Bare1"}},
    };
    for (const Step &step : steps) {
        probe.calls.clear();
        probe.senders.clear();
        step.act();
        if (QTest::currentTestFailed())
            qWarning("while %s", step.what);
        // The checks inside a step return only from its lambda. Without this line, the loop would
        // go on with the next step in the wrong state.
        QVERIFY2(!QTest::currentTestFailed(), step.what);
        QVERIFY2(probe.calls == step.calls,
                 qPrintable(
                     QStringLiteral("%1: %2").arg(QString::fromLatin1(step.what), probe.calls.join(QLatin1Char(',')))));
        // The sender is the entry itself.
        for (QObject *sender : std::as_const(probe.senders))
            QVERIFY2(qobject_cast<TMenuItem *>(sender), step.what);
    }
    // Checked1 was chosen in one of the steps, which must not have removed its mark.
    QVERIFY(action("Checked1")->isChecked());
    QVERIFY(!QApplication::activePopupWidget());
    probe.hide();
    // The main window is made active again, since the tests that follow start from it.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

// Loads the probe's description with a shortcut added to one command and expects an error with
// file name, line and property. The same text with the value 0, which stands for no shortcut, has
// to load.
void MenuTest::shortcutsAreRefused()
{
    // Shortcut keys are not part of the bar: a description asking for one is an error that
    // names the line, not a key that silently does nothing.
    QByteArray text = probeDescription;
    text.replace("            Caption = \"&Befehl\"\n",
                 "            Caption = \"&Befehl\"\n            ShortCut = 16467\n");
    // The replacement has to match the indentation exactly. If it found nothing, the unchanged
    // text would load, and the failure would look like an accepted shortcut.
    QVERIFY(text != probeDescription);
    TMenuProbe probe;
    try {
        probe.loadDescription(QStringLiteral("probe.layout"), text);
        QFAIL("a ShortCut was accepted");
    } catch (const LayoutError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("probe.layout:"))
                     && error.message().contains(QStringLiteral("ShortCut")),
                 qPrintable(error.message()));
    }
    text.replace("ShortCut = 16467", "ShortCut = 0");
    // A fresh form for the second attempt, because the first one was left in the middle of
    // loading.
    TMenuProbe accepted;
    accepted.loadDescription(QStringLiteral("probe.layout"), text);
    QVERIFY(accepted.menuBarWidget());
}

void MenuTest::brokenMenuNamesItsLine_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shortcut") << QByteArray("Caption = \"&Befehl\"\n")
                              << QByteArray("Caption = \"&Befehl\"\n ShortCut = 16467\n")
                              << "probe.layout:12: Menüeinträge haben keinen ShortCut";
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would be 0, the one value that is
    // accepted, so the range has to be checked before the number is narrowed.
    QTest::newRow("shortcut beyond an int")
        << QByteArray("Caption = \"&Befehl\"\n") << QByteArray("Caption = \"&Befehl\"\n ShortCut = 4294967296\n")
        << "probe.layout:12: ShortCut liegt außerhalb des zulässigen Bereichs";
    QTest::newRow("entry beside the menu")
        << QByteArray("    Menu = Menu1\n") << QByteArray("    Menu = Menu1\n    TMenuItem Loose1 {\n    }\n")
        << "probe.layout:6: Ein Menüeintrag gehört in ein Menü";
    QTest::newRow("menu that is an entry")
        << QByteArray("Menu = Menu1\n") << QByteArray("Menu = Title1\n") << "probe.layout:5: Title1 ist kein Hauptmenü";
    QTest::newRow("check mark as text") << QByteArray("Checked = true") << QByteArray("Checked = \"ja\"")
                                        << "probe.layout:16: Checked erwartet true oder false";
    QTest::newRow("unknown entry property") << QByteArray("Caption = \"Innen\"") << QByteArray("Hint = \"Innen\"")
                                            << "probe.layout:32: TMenuItem hat keine Eigenschaft Hint";
    // The properties of Qt's own classes are not a description's to set.
    QTest::newRow("Qt's object name") << QByteArray("Caption = \"Innen\"") << QByteArray("objectName = \"Innen\"")
                                      << "probe.layout:32: TMenuItem hat keine Eigenschaft objectName";
}

void MenuTest::brokenMenuNamesItsLine()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, expected);
    // A piece that is no longer in the description would be replaced nowhere, and the row would
    // test the unbroken text.
    QVERIFY(probeDescription.contains(from));
    // The description is copied before the replacement, since the constant serves the other rows
    // too. An empty result means that it loaded without an error, which the next check reports
    // before the value is read.
    const std::optional<QString> error = layoutErrorOf<TMenuProbe>(QByteArray(probeDescription).replace(from, to));
    QVERIFY2(error, "the broken description was accepted");
    QCOMPARE(*error, expected);
}

// The forms have to exist before the tests run, as initTestCase and nearly all helpers use them
// through their global pointers. A description that cannot be loaded ends the program with a
// message and code 1 instead of an uncaught exception.
int main(int argc, char **argv)
{
    Application app(argv[0]);
    try {
        app.setTitle(QStringLiteral("TABLI"));
        app.createForm(Form1);
        app.createForm(Form2);
        app.createForm(AboutBox);
    } catch (const TabliError &error) {
        qCritical("the windows could not be made: %s", qPrintable(error.message()));
        return 1;
    }
    MenuTest test;
    // The result is kept until the forms are torn down, and then returned, so that a failed test
    // gives a non-zero exit code.
    const int result = QTest::qExec(&test, argc, argv);
    app.teardown();
    return result;
}

#include "menu_test.moc"
