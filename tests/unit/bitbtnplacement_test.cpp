// Where a picture button puts its glyph and its caption: a pure function of the button's
// size, the glyph's and the caption's, the margin and spacing and whether the button is held
// down, tested without a display.

#include "controls/controls.h"

#include <QtTest>

// Holds TBitBtn::place to a table of placements worked out in pixels. Qt Test calls
// bitBtnPlacement_data to fill the table, then bitBtnPlacement once for each row. The body fetches
// columns by name and type, and the rows stream values in column order, so a changed column has to
// change in all these places.
class BitBtnPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void bitBtnPlacement_data();
    void bitBtnPlacement();
};

void BitBtnPlacementTest::bitBtnPlacement_data()
{
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("caption");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QPoint>("glyph");
    QTest::addColumn<QPoint>("text");
    // The glyph starts one pixel past the margin, at 3, and ends at 21. Spacing -1 lets the gap
    // follow from the room, here 18, so the caption starts at 39.
    QTest::newRow("the about box's OK") << QSize(77, 27) << QSize(18, 13) << 2 << -1 << false << QPoint(3, 5)
                                        << QPoint(39, 7);
    QTest::newRow("held down") << QSize(77, 27) << QSize(18, 13) << 2 << -1 << true << QPoint(4, 6) << QPoint(40, 8);
    QTest::newRow("odd room rounds down")
        << QSize(77, 27) << QSize(17, 13) << 2 << -1 << false << QPoint(3, 5) << QPoint(40, 7);
    // 21 - 7 = 14, so the caption starts seven pixels inside the glyph.
    QTest::newRow("caption wider than the room: the gap goes negative")
        << QSize(77, 27) << QSize(70, 13) << 2 << -1 << false << QPoint(3, 5) << QPoint(14, 7);
    // A given spacing is used as it is: 3 + 18 + 4 = 25.
    QTest::newRow("fixed spacing") << QSize(77, 27) << QSize(18, 13) << 2 << 4 << false << QPoint(3, 5) << QPoint(25, 7);
    // Half pixels round up: (26 - 18) / 2 is 4 for the glyph, while (26 - 13) / 2 is 6.5 and gives
    // 7 for the caption.
    QTest::newRow("a pixel lower: the glyph rises, the caption keeps its place")
        << QSize(77, 26) << QSize(18, 13) << 2 << -1 << false << QPoint(3, 4) << QPoint(39, 7);
    QTest::newRow("larger margin") << QSize(77, 27) << QSize(18, 13) << 10 << -1 << false << QPoint(11, 5)
                                   << QPoint(43, 7);
}

void BitBtnPlacementTest::bitBtnPlacement()
{
    QFETCH(QSize, button);
    QFETCH(QSize, caption);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(bool, down);
    QFETCH(QPoint, glyph);
    QFETCH(QPoint, text);
    const TBitBtn::Placement at = TBitBtn::place(button, QSize(18, 18), caption, margin, spacing, down);
    QCOMPARE(at.glyph, QRect(glyph, QSize(18, 18)));
    QCOMPARE(at.caption, QRect(text, caption));
}

QTEST_APPLESS_MAIN(BitBtnPlacementTest)
#include "bitbtnplacement_test.moc"
