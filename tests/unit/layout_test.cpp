// The stored-description reader and the alignment of controls, without a display.

#include "base/error.h"
#include "forms/form.h"
#include "layout/description.h"

#include <QtTest>

// Checks two display-free parts of the form code: parsing a stored description into a tree of
// nodes, and placing aligned controls in a client rectangle. Parsing is tested once on a good
// text, for order, value types and line numbers, and then on broken texts, each of which must
// throw a LayoutError with file, line and reason. Alignment is tested with a strip on top and a
// grid filling the rest, including clients too small to leave the grid any room.
class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTreeInStoredOrder();
    void brokenDescriptionNamesFileAndLine_data();
    void brokenDescriptionNamesFileAndLine();
    void alignment_data();
    void alignment();
};

void LayoutTest::readsTreeInStoredOrder()
{
    const QByteArray text = R"(# comment
TWindow Main {
    Caption = "Möu \"quoted\" \\ done"
    Width = -11
    Options = [a, b,c]
    Checked = false
    Align = alTop
    TChild First {
        TGrandChild Inner {
        }
    }
    TChild Second {
        Left = 3
    }
}
)";
    const layout::Node root = layout::parseDescription(QStringLiteral("main.layout"), text);
    QCOMPARE(root.kind, QStringLiteral("TWindow"));
    QCOMPARE(root.name, QStringLiteral("Main"));
    QCOMPARE(root.properties.size(), 5);
    QCOMPARE(root.properties[0].value.text, QStringLiteral("Möu \"quoted\" \\ done"));
    QCOMPARE(root.properties[0].line, 3);
    QCOMPARE(root.properties[1].value.integer, -11);
    // Blanks around the commas are optional in a set and do not become part of the names.
    QCOMPARE(root.properties[2].value.names, (QStringList {"a", "b", "c"}));
    // The bare word false becomes a boolean, while another bare word such as alTop stays a name.
    QCOMPARE(root.properties[3].value.type, layout::Value::Type::Boolean);
    QCOMPARE(root.properties[4].value.type, layout::Value::Type::Name);
    QCOMPARE(root.children.size(), 2);
    QCOMPARE(root.children[0].name, QStringLiteral("First"));
    QCOMPARE(root.children[0].children[0].name, QStringLiteral("Inner"));
    QCOMPARE(root.children[1].properties[0].line, 13);
}

void LayoutTest::brokenDescriptionNamesFileAndLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unterminated string") << QByteArray("TW W {\n  Caption = \"open\n}\n")
                                         << "w.layout:2: Nicht abgeschlossene Zeichenkette";
    QTest::newRow("text after string") << QByteArray("TW W {\n  Caption = \"a\" b\n}\n")
                                       << "w.layout:2: Text nach dem schließenden Anführungszeichen";
    QTest::newRow("property without value sign")
        << QByteArray("TW W {\n\n  Caption\n}\n") << "w.layout:3: \"Name = Wert\" erwartet";
    QTest::newRow("bad value") << QByteArray("TW W {\n  Left = 1x\n}\n") << "w.layout:2: Ungültiger Wert \"1x\"";
    QTest::newRow("unterminated set") << QByteArray("TW W {\n  Options = [a, b\n}\n")
                                      << "w.layout:2: Nicht abgeschlossene Menge";
    // The single brace closes C, so W is the one left open, and the error names the line where W
    // began, not the end of the text.
    QTest::newRow("unclosed component") << QByteArray("TW W {\n  TC C {\n}\n")
                                        << "w.layout:1: Komponente W ist nicht geschlossen";
    QTest::newRow("stray brace") << QByteArray("TW W {\n}\n}\n") << "w.layout:3: \"}\" ohne offene Komponente";
    QTest::newRow("two windows") << QByteArray("TW W {\n}\nTW V {\n}\n")
                                 << "w.layout:3: Eine Beschreibung enthält nur ein Fenster";
    QTest::newRow("bad header") << QByteArray("TW {\n}\n") << "w.layout:1: \"Art Name {\" erwartet";
    QTest::newRow("name starting with a digit") << QByteArray("TW 1W {\n}\n") << "w.layout:1: \"Art Name {\" erwartet";
    QTest::newRow("bad property name") << QByteArray("TW W {\n  Font-Size = 1\n}\n")
                                       << "w.layout:2: Ungültiger Eigenschaftsname \"Font-Size\"";
    // The two bytes are the UTF-8 form of one letter. The message must show it decoded, although
    // letters outside ASCII are not accepted in names.
    QTest::newRow("name with a non-ASCII letter")
        << QByteArray("TW W {\n  Align = \xc3\xa4lTop\n}\n") << "w.layout:2: Ungültiger Wert \"\u00e4lTop\"";
    QTest::newRow("property outside") << QByteArray("Left = 1\n")
                                      << "w.layout:1: Eigenschaft außerhalb einer Komponente";
    QTest::newRow("empty") << QByteArray("# nothing\n") << "w.layout:1: Keine Komponente";
}

// QFAIL leaves the function when parsing returns normally, so a row passes only through the
// handler, where both the text and the kind are compared.
void LayoutTest::brokenDescriptionNamesFileAndLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    try {
        layout::parseDescription(QStringLiteral("w.layout"), text);
        QFAIL("the broken description was accepted");
    } catch (const LayoutError &error) {
        QCOMPARE(error.message(), expected);
        QCOMPARE(error.kind(), QStringLiteral("LayoutError"));
    }
}

void LayoutTest::alignment_data()
{
    // The main window's two children: the picture strip on top, the grid in what remains.
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("strip");
    QTest::addColumn<QRect>("grid");
    // These are also the bounds passed in for the grid, so a row expecting them in a smaller
    // client shows that the grid was left untouched.
    const QRect storedGrid(0, 28, 788, 505);
    QTest::newRow("stored size") << QRect(0, 0, 788, 533) << QRect(0, 0, 788, 28) << storedGrid;
    // The strip takes the full width but keeps its height of 28, and the grid gets 900 - 28 = 872.
    QTest::newRow("wide") << QRect(0, 0, 1600, 900) << QRect(0, 0, 1600, 28) << QRect(0, 28, 1600, 872);
    QTest::newRow("narrow") << QRect(0, 0, 120, 533) << QRect(0, 0, 120, 28) << QRect(0, 28, 120, 505);
    QTest::newRow("one row of grid") << QRect(0, 0, 788, 29) << QRect(0, 0, 788, 28) << QRect(0, 28, 788, 1);
    QTest::newRow("exactly the strip: grid keeps its bounds")
        << QRect(0, 0, 788, 28) << QRect(0, 0, 788, 28) << storedGrid;
    // The strip is not cut to the client height of 10. Nothing remains below it, so the grid is
    // not given an empty or negative rectangle.
    QTest::newRow("lower than the strip: grid keeps its bounds")
        << QRect(0, 0, 500, 10) << QRect(0, 0, 500, 28) << storedGrid;
    QTest::newRow("no width: grid keeps its bounds") << QRect(0, 0, 0, 533) << QRect(0, 0, 0, 28) << storedGrid;
}

void LayoutTest::alignment()
{
    QFETCH(QRect, client);
    QFETCH(QRect, strip);
    QFETCH(QRect, grid);
    // Alignments and bounds are matched by position, and the result has the same order: strip
    // first, then grid.
    const QList<QRect> placed = alignControls(client, {Align::Top, Align::Client},
                                              {QRect(0, 0, 788, 28), QRect(0, 28, 788, 505)});
    QCOMPARE(placed.at(0), strip);
    QCOMPARE(placed.at(1), grid);
}

QTEST_GUILESS_MAIN(LayoutTest)
#include "layout_test.moc"
