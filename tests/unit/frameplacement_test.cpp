// A window's placement by its frame: the geometry that follows from the stored outer rectangle
// and the frame, and the steps of the placement as the window is fitted, centred, framed and
// shown, tested without a display.

#include "forms/frameplacement.h"

#include <QtTest>

using frameplacement::FrameSource;
using frameplacement::Phase;
using frameplacement::State;

// Checks the arithmetic that turns an outer rectangle and a frame into a window's place, and the
// state that remembers which frame a placement was made with. A State pairs a phase with the
// assumed frame. Fitting or centring sets it, frameKnown compares the assumed frame with the real
// one and says what must be done again, and shown ends the sequence. The phase and frame source
// are declared to Qt's meta-type system so that table columns can hold them.
Q_DECLARE_METATYPE(frameplacement::Phase)
Q_DECLARE_METATYPE(frameplacement::FrameSource)

namespace {

// The main window's stored outer rectangle, and two frames: one with a title bar and even
// borders, one with uneven borders.
const QRect mainOuter(196, 94, 796, 581);
// QMargins takes left, top, right, bottom: this frame adds 8 to the width and 28 to the height.
const QMargins titledFrame(4, 24, 4, 4);
// Adds 2 to the width and 26 to the height, so it differs from titledFrame in its totals as well
// as on each single side.
const QMargins unevenFrame(1, 21, 1, 5);

} // namespace

// The slots share no state: each row builds its own State, so rows can be added or reordered
// freely.
class FramePlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void clientGeometry_data();
    void clientGeometry();
    void centredTopLeft_data();
    void centredTopLeft();
    void fitted_data();
    void fitted();
    void frameKnown_data();
    void frameKnown();
    void showing_data();
    void showing();
};

void FramePlacementTest::clientGeometry_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("client");
    QTest::newRow("no frame: the client area is the outer rectangle") << mainOuter << QMargins() << mainOuter;
    // The left and top margins move the corner, 196 + 4 and 94 + 24; the size loses both sides,
    // 796 - 8 and 581 - 28.
    QTest::newRow("a frame with a title bar") << mainOuter << titledFrame << QRect(200, 118, 788, 553);
    QTest::newRow("an uneven frame") << mainOuter << unevenFrame << QRect(197, 115, 794, 555);
    // Four different margins, so that a mixed-up side shows: 100 - 2 - 3 = 95 and 50 - 10 - 4 =
    // 36.
    QTest::newRow("at the screen's corner") << QRect(0, 0, 100, 50) << QMargins(2, 10, 3, 4) << QRect(2, 10, 95, 36);
}

void FramePlacementTest::clientGeometry()
{
    QFETCH(QRect, outer);
    QFETCH(QMargins, frame);
    QFETCH(QRect, client);
    QCOMPARE(frameplacement::clientGeometry(outer, frame), client);
}

void FramePlacementTest::centredTopLeft_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("no frame") << QSize(1024, 768) << QSize(300, 100) << QMargins() << QPoint(362, 334);
    // The result is the frame's corner, not the client area's: the outer size is 308 by 128, so
    // (1024 - 308) / 2 = 358 and (768 - 128) / 2 = 320.
    QTest::newRow("the frame counts in the outer size")
        << QSize(1024, 768) << QSize(300, 100) << titledFrame << QPoint(358, 320);
    // 723 / 2 is 361.5 and gives 361; 667 / 2 is 333.5 and gives 333.
    QTest::newRow("an odd remainder rounds towards the top left")
        << QSize(1024, 768) << QSize(301, 101) << QMargins() << QPoint(361, 333);
    // Centring alone would give (640 - 700) / 2 = -30; the place is held at 0 so that the window's
    // left edge stays on the screen.
    QTest::newRow("wider than the screen: at its left edge")
        << QSize(640, 480) << QSize(700, 100) << QMargins() << QPoint(0, 190);
    // The client area alone would fit into 480, but with the frame it is 470 + 28 = 498 high, so
    // the top is held at 0. The width still centres: (640 - 108) / 2 = 266.
    QTest::newRow("taller than the screen: at its top")
        << QSize(640, 480) << QSize(100, 470) << titledFrame << QPoint(266, 0);
}

void FramePlacementTest::centredTopLeft()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, topLeft);
    QCOMPARE(frameplacement::centredTopLeft(screen, client, frame), topLeft);
}

void FramePlacementTest::fitted_data()
{
    QTest::addColumn<Phase>("before");
    QTest::addColumn<QMargins>("assumed");
    QTest::addColumn<FrameSource>("source");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<Phase>("after");
    QTest::addColumn<QMargins>("afterAssumed");
    // The announced frame is kept as the assumed one, because the window is not framed yet and the
    // placement still has to be completed by frameKnown.
    QTest::newRow("the window manager's answer before mapping")
        << Phase::Unplaced << QMargins() << FrameSource::Announced << titledFrame << Phase::Announced << titledFrame;
    // Staying Unplaced is what makes a window that stores its outer size wait for its frame, as
    // the first row of frameKnown_data shows.
    QTest::newRow("no answer: fitted again once framed")
        << Phase::Unplaced << QMargins() << FrameSource::None << QMargins() << Phase::Unplaced << QMargins();
    // A window's own frame is final, so nothing is left to assume and the assumed frame is empty.
    QTest::newRow("its own frame") << Phase::Unplaced << QMargins() << FrameSource::Own << titledFrame << Phase::Placed
                                   << QMargins();
    // Fitting again must not move the phase to Placed here: frameKnown would then no longer ask
    // for the server's place.
    QTest::newRow("its own frame while the announced one waits for the framing")
        << Phase::Announced << titledFrame << FrameSource::Own << titledFrame << Phase::Announced << titledFrame;
    QTest::newRow("no frame while the announced one waits for the framing")
        << Phase::Announced << titledFrame << FrameSource::None << QMargins() << Phase::Announced << titledFrame;
    // A placement made earlier does not count for a new fitting without a frame, so the window
    // goes back to waiting for one.
    QTest::newRow("fitted anew without a frame")
        << Phase::Placed << QMargins() << FrameSource::None << QMargins() << Phase::Unplaced << QMargins();
}

void FramePlacementTest::fitted()
{
    QFETCH(Phase, before);
    QFETCH(QMargins, assumed);
    QFETCH(FrameSource, source);
    QFETCH(QMargins, frame);
    QFETCH(Phase, after);
    QFETCH(QMargins, afterAssumed);
    const State next = frameplacement::fitted(State {before, assumed}, source, frame);
    QCOMPARE(next.phase, after);
    QCOMPARE(next.assumed, afterAssumed);
}

void FramePlacementTest::frameKnown_data()
{
    QTest::addColumn<Phase>("before");
    QTest::addColumn<QMargins>("assumed");
    QTest::addColumn<bool>("storesOuterSize");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<Phase>("after");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("takeServerPlace");
    QTest::addColumn<bool>("centreAgain");
    // The frame that becomes known is always the titled one here.
    QTest::newRow("the main window shown without an answer: fitted")
        << Phase::Unplaced << QMargins() << true << true << Phase::Placed << true << false << false;
    // The size was already fitted with this very frame, so fitting again is not needed and only
    // the position is taken over.
    QTest::newRow("the main window fitted by the answer: the server's place")
        << Phase::Announced << titledFrame << true << true << Phase::Placed << false << true << false;
    QTest::newRow("a dialog centred with the main window's frame, the same as its own")
        << Phase::Borrowed << titledFrame << false << true << Phase::Placed << false << false << false;
    // The real frame is 6 wider and 2 higher in total than the assumed one, so the centred corner
    // belongs 3 further left and 1 further up.
    QTest::newRow("a dialog centred with another frame: centred again")
        << Phase::Borrowed << unevenFrame << false << true << Phase::Placed << false << false << true;
    // An empty assumed frame is compared like any other. By the sizes in centredTopLeft_data, the
    // corner would go from (362, 334) to (358, 320).
    QTest::newRow("a dialog centred with no frame at all: centred again")
        << Phase::Borrowed << QMargins() << false << true << Phase::Placed << false << false << true;
    // A stored outer size has to hold with the real frame too, so the client area is fitted anew
    // as well; the dialogs above keep theirs and are only centred.
    QTest::newRow("a window storing its outer size centred with another frame: fitted and centred again")
        << Phase::Borrowed << unevenFrame << true << true << Phase::Placed << true << false << true;
    // Only storesOuterSize separates this from the first row: without a stored outer size an
    // Unplaced window has nothing to correct when its frame comes, and its phase stays.
    QTest::newRow("a dialog not placed by a frame: nothing waits")
        << Phase::Unplaced << QMargins() << false << false << Phase::Unplaced << false << false << false;
    QTest::newRow("placed: nothing waits")
        << Phase::Placed << QMargins() << true << false << Phase::Placed << false << false << false;
    QTest::newRow("shown before: nothing waits")
        << Phase::ShownBefore << QMargins() << false << false << Phase::ShownBefore << false << false << false;
}

void FramePlacementTest::frameKnown()
{
    QFETCH(Phase, before);
    QFETCH(QMargins, assumed);
    QFETCH(bool, storesOuterSize);
    QFETCH(bool, waits);
    QFETCH(Phase, after);
    QFETCH(bool, fit);
    QFETCH(bool, takeServerPlace);
    QFETCH(bool, centreAgain);
    const State state {before, assumed};
    // Asked of the state before frameKnown, whose result is a new State; the last check below asks
    // the same of that one.
    QCOMPARE(frameplacement::waitsForFrame(state, storesOuterSize), waits);
    const frameplacement::FrameKnown known = frameplacement::frameKnown(state, titledFrame, storesOuterSize);
    QCOMPARE(known.next.phase, after);
    QCOMPARE(known.fit, fit);
    QCOMPARE(known.takeServerPlace, takeServerPlace);
    QCOMPARE(known.centreAgain, centreAgain);
    // Once the frame is known, nothing waits for it any more.
    QVERIFY(!frameplacement::waitsForFrame(known.next, storesOuterSize));
}

void FramePlacementTest::showing_data()
{
    QTest::addColumn<Phase>("before");
    QTest::addColumn<bool>("screenCentre");
    QTest::addColumn<bool>("ownFrameKnown");
    QTest::addColumn<bool>("centres");
    QTest::addColumn<Phase>("afterCentring");
    QTest::addColumn<QMargins>("assumed");
    // The borrowed frame is remembered as assumed, so that frameKnown can tell later whether the
    // guess was right.
    QTest::newRow("first showing, own frame not known: the main window's frame borrowed")
        << Phase::Unplaced << true << false << true << Phase::Borrowed << titledFrame;
    // With its own frame at hand nothing is borrowed, so centring leaves the phase as it was.
    QTest::newRow("first showing, own frame known")
        << Phase::Unplaced << true << true << true << Phase::Unplaced << QMargins();
    // Borrowed counts as not yet shown, so the window is centred once more, and now finally.
    QTest::newRow("a showing undone before its frame came: centred again with its own")
        << Phase::Borrowed << true << true << true << Phase::Placed << QMargins();
    // Where centring is not expected, the last two columns are only filled in; showing() does not
    // compare them.
    QTest::newRow("shown before: where it was last")
        << Phase::ShownBefore << true << true << false << Phase::ShownBefore << QMargins();
    QTest::newRow("placed as designed: never centred")
        << Phase::Unplaced << false << false << false << Phase::Unplaced << QMargins();
}

void FramePlacementTest::showing()
{
    QFETCH(Phase, before);
    QFETCH(bool, screenCentre);
    QFETCH(bool, ownFrameKnown);
    QFETCH(bool, centres);
    QFETCH(Phase, afterCentring);
    QFETCH(QMargins, assumed);
    // The assumed frame starts empty even in the Borrowed row, so a frame found in the result was
    // put there by centred.
    const State state {before, {}};
    QCOMPARE(frameplacement::centresAtShowing(state, screenCentre), centres);
    if (centres) {
        const State next = frameplacement::centred(state, ownFrameKnown, titledFrame);
        QCOMPARE(next.phase, afterCentring);
        QCOMPARE(next.assumed, assumed);
    }
    // Whatever came before, the window goes back where it was last once a showing has ended.
    const State after = frameplacement::shown(state);
    // Holds for each row's phase, including Unplaced windows that were never centred.
    QCOMPARE(after.phase, Phase::ShownBefore);
    // Asked with screenCentre true, the case that would centre a window on its first showing.
    QVERIFY(!frameplacement::centresAtShowing(after, true));
}

QTEST_APPLESS_MAIN(FramePlacementTest)
#include "frameplacement_test.moc"
