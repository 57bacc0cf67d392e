// How far the program's one task-bar entry has come: the phases and the steps between them,
// as a pure function, tested without a display.

#include "platform/entryphase.h"

#include <QtTest>

// Checks the step function entryPhaseAfter and the two questions asked of a phase,
// entryFollowsWindowManager and entryOwnerShown. The phases run from Undecided through
// WaitingForPaint and OwnerShown to OwnerManaged, and Removed is the end. The table in
// phaseAfter_data holds the steps that move on and a choice of those that must change nothing.
// Both types are declared to Qt's meta-type system because the table's columns hold them.
Q_DECLARE_METATYPE(EntryPhase)
Q_DECLARE_METATYPE(EntryStep)

class EntryPhaseTest : public QObject
{
    Q_OBJECT

private slots:
    void phaseAfter_data();
    void phaseAfter();
    void whatEachPhaseFollows();
};

void EntryPhaseTest::phaseAfter_data()
{
    QTest::addColumn<EntryPhase>("phase");
    QTest::addColumn<EntryStep>("step");
    QTest::addColumn<EntryPhase>("after");
    using P = EntryPhase;
    using S = EntryStep;
    QTest::newRow("support found") << P::Undecided << S::Supported << P::WaitingForPaint;
    QTest::newRow("support missing") << P::Undecided << S::Unsupported << P::Removed;
    QTest::newRow("first picture") << P::WaitingForPaint << S::Painted << P::OwnerShown;
    QTest::newRow("owner taken in") << P::OwnerShown << S::OwnerTakenIn << P::OwnerManaged;
    // Remove is tried from each of the four other phases, since removal has to work however far
    // the entry has come.
    QTest::newRow("removed while undecided") << P::Undecided << S::Remove << P::Removed;
    QTest::newRow("removed while waiting") << P::WaitingForPaint << S::Remove << P::Removed;
    QTest::newRow("removed with the owner shown") << P::OwnerShown << S::Remove << P::Removed;
    QTest::newRow("removed at teardown") << P::OwnerManaged << S::Remove << P::Removed;
    QTest::newRow("a picture before the decision changes nothing") << P::Undecided << S::Painted << P::Undecided;
    // The owner can only be taken in after it was shown, so this step must not skip OwnerShown.
    QTest::newRow("taken in before shown changes nothing")
        << P::WaitingForPaint << S::OwnerTakenIn << P::WaitingForPaint;
    QTest::newRow("a second look at the support changes nothing") << P::OwnerShown << S::Unsupported << P::OwnerShown;
    QTest::newRow("a later picture changes nothing") << P::OwnerManaged << S::Painted << P::OwnerManaged;
    // Removed has no way out: neither support found late nor a new picture may bring the entry
    // back.
    QTest::newRow("removed stays removed") << P::Removed << S::Supported << P::Removed;
    QTest::newRow("removed is not shown again") << P::Removed << S::Painted << P::Removed;
}

void EntryPhaseTest::phaseAfter()
{
    QFETCH(EntryPhase, phase);
    QFETCH(EntryStep, step);
    QFETCH(EntryPhase, after);
    QCOMPARE(entryPhaseAfter(phase, step), after);
}

void EntryPhaseTest::whatEachPhaseFollows()
{
    struct Row
    {
        EntryPhase phase;
        bool followsWindowManager;
        bool ownerShown;
    };
    // One row for each phase the tests use. WaitingForPaint is where the two answers differ: the
    // window manager is followed already, but the owner is not shown yet.
    const Row rows[] = {
        {EntryPhase::Undecided, false, false}, {EntryPhase::WaitingForPaint, true, false},
        {EntryPhase::OwnerShown, true, true},  {EntryPhase::OwnerManaged, true, true},
        {EntryPhase::Removed, false, false},
    };
    // QCOMPARE returns from the method at the first mismatch, so the rows after it are then not
    // looked at.
    for (const Row &row : rows) {
        QCOMPARE(entryFollowsWindowManager(row.phase), row.followsWindowManager);
        QCOMPARE(entryOwnerShown(row.phase), row.ownerShown);
    }
}

QTEST_APPLESS_MAIN(EntryPhaseTest)
#include "entryphase_test.moc"
