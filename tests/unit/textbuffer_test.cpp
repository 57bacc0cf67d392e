// A cell's stored text without a display: the gap buffer against a plain byte array through a
// seeded run of changes at random places, and the code page's conversions and its typed text by
// named rows.

#include "gridcore/codepage.h"
#include "gridcore/textbuffer.h"

#include <QRandomGenerator>
#include <QtTest>

// Checks TextBuffer's editing, reading and searching, and the codepage functions that turn Unicode
// into single bytes and back. Qt Test runs each private slot as a test of its own; one whose name
// ends in _data runs first and fills the table for the slot it is named after, which then runs
// once per row. The slots share no state, so they may run in any order. A failed check leaves its
// slot or row at once, and the next one still runs.
class TextBufferTest : public QObject
{
    Q_OBJECT

private slots:
    void changesAgainstAPlainArray();
    void conversions_data();
    void conversions();
    void pastedTextIsCutAtTheLimit();
    void typedText_data();
    void typedText();
};

// Every change, wherever it comes, leaves the buffer holding what a plain array holds after
// the same change; reading it byte by byte, in parts and by search agrees too.
void TextBufferTest::changesAgainstAPlainArray()
{
    // The fixed seed makes a failure repeat at the same step. Each draw shifts all later ones, so
    // adding or reordering a draw below changes the whole run.
    const quint32 seed = 20261219;
    QRandomGenerator random(seed);
    TextBuffer buffer;
    QByteArray model;
    for (int step = 0; step < 5000; ++step) {
        // bounded(n) yields 0 to n - 1, so the + 1 lets a change fall at the very end, and keeps
        // the bound above zero while the model is empty.
        const qsizetype pos = random.bounded(int(model.size()) + 1);
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(model.size() - pos, 40)) + 1);
        // Every fiftieth step, the first included, may insert up to 2999 bytes, the others up to
        // 11. As a step may remove up to 40, a long text tends to shrink between the large
        // inserts.
        QByteArray inserted(random.bounded(step % 50 == 0 ? 3000 : 12), Qt::Uninitialized);
        for (char &c : inserted)
            c = "ab \r\n"[random.bounded(5)];
        buffer.replace(pos, removed, inserted);
        model.replace(pos, removed, inserted);
        const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
        QVERIFY2(buffer.size() == model.size(), qPrintable(where));
        QVERIFY2(buffer.equals(model), qPrintable(where));
        // A start at the very end leaves a count of 0, so empty parts are compared too.
        const qsizetype from = random.bounded(int(model.size()) + 1);
        const qsizetype count = random.bounded(int(model.size() - from) + 1);
        QVERIFY2(buffer.mid(from, count) == model.mid(from, count), qPrintable(where));
        if (!model.isEmpty()) {
            const qsizetype i = random.bounded(int(model.size()));
            QVERIFY2(buffer.at(i) == uchar(model.at(i)), qPrintable(where));
        }
        qsizetype forward = from;
        while (forward < model.size() && model.at(forward) != '\r' && model.at(forward) != '\n')
            ++forward;
        // With no break ahead the search must return its end bound: in "ab\rab" it gives 2 from 0,
        // but 5 from 3.
        QVERIFY2(buffer.findEither(from, model.size(), '\r', '\n') == forward, qPrintable(where));
        qsizetype backward = from - 1;
        while (backward >= 0 && model.at(backward) != '\r' && model.at(backward) != '\n')
            --backward;
        // The upper bound is exclusive and a miss is -1: in "ab\rab" it gives 2 from 3, but -1
        // from 2.
        QVERIFY2(buffer.findEitherBackwards(0, from, '\r', '\n') == backward, qPrintable(where));
    }
    QVERIFY(buffer.toBytes() == model);
    buffer.assign("neu");
    QCOMPARE(buffer.toBytes(), QByteArray("neu"));
    // A matching prefix is not enough; the lengths must agree too.
    QVERIFY(!buffer.equals("ne"));
}

void TextBufferTest::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("back"); // the text the bytes stand for

    QTest::newRow("ASCII") << QStringLiteral("Tabli 1.0") << QByteArray("Tabli 1.0") << QStringLiteral("Tabli 1.0");
    QTest::newRow("Latin-1 letters") << QStringLiteral("Bärndütsch") << QByteArray("B\xE4rnd\xFCtsch")
                                     << QStringLiteral("Bärndütsch");
    QTest::newRow("the upper controls' places")
        << QStringLiteral("€…Ÿ") << QByteArray("\x80\x85\x9F") << QStringLiteral("€…Ÿ");
    // These five bytes have no character in Windows-1252, so each stands for the control of the
    // same number and survives both ways.
    QTest::newRow("unassigned places") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
                                       << QByteArray("\x81\x8D\x8F\x90\x9D")
                                       << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    // Byte 0x80 already stands for the euro sign, so U+0080 has no byte left and is lost to a
    // question mark.
    QTest::newRow("a C1 control with a place of its own")
        << QStringLiteral("\u0080") << QByteArray("?") << QStringLiteral("?");
    QTest::newRow("another script") << QStringLiteral("Ωμέγα") << QByteArray("?????") << QStringLiteral("?????");
    QTest::newRow("a pair of surrogates is one character")
        << QStringLiteral("a😀b") << QByteArray("a?b") << QStringLiteral("a?b");
    QTest::newRow("a lone surrogate") << QString(QChar(0xDC00)) << QByteArray("?") << QStringLiteral("?");
    QTest::newRow("line breaks and controls")
        << QStringLiteral("a\r\nb\t\u0001") << QByteArray("a\r\nb\t\x01") << QStringLiteral("a\r\nb\t\u0001");
}

void TextBufferTest::conversions()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, back);
    QCOMPARE(codepage::fromUnicode(text), bytes);
    // Starts from the row's bytes, not from the result above, so each direction is checked on its
    // own.
    QCOMPARE(codepage::toUnicode(bytes), back);
}

void TextBufferTest::pastedTextIsCutAtTheLimit()
{
    QCOMPARE(codepage::fromPasted(QStringLiteral("abcdef"), 4), QByteArray("abcd"));
    // The limit counts bytes of the result, not UTF-16 units: three bytes cover the first five
    // units here.
    QCOMPARE(codepage::fromPasted(QStringLiteral("a😀😀b"), 3), QByteArray("a??"));
    // A NUL ends the text well before the limit of 10 is reached.
    QCOMPARE(codepage::fromPasted(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), 10), QByteArray("ab"));
    QCOMPARE(codepage::fromPasted(QStringLiteral("abc"), 0), QByteArray());
}

void TextBufferTest::typedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");

    QTest::newRow("no text, as a key without one gives") << QString() << false;
    QTest::newRow("a letter") << QStringLiteral("a") << true;
    QTest::newRow("a space, the lowest typed byte") << QStringLiteral(" ") << true;
    QTest::newRow("the control just below the space") << QStringLiteral("\u001F") << false;
    QTest::newRow("Tab") << QStringLiteral("\t") << false;
    QTest::newRow("Enter") << QStringLiteral("\r") << false;
    QTest::newRow("Backspace") << QStringLiteral("\b") << false;
    QTest::newRow("Esc") << QStringLiteral("\u001B") << false;
    // This string holds one character, unlike the empty one in the first row.
    QTest::newRow("a NUL") << QString(QChar(0)) << false;
    QTest::newRow("DEL, byte 127") << QStringLiteral("\u007F") << true;
    QTest::newRow("a Latin-1 letter") << QStringLiteral("ä") << true;
    QTest::newRow("the euro sign in the upper controls' places") << QStringLiteral("€") << true;
    QTest::newRow("an unassigned place") << QStringLiteral("\u0081") << true;
    QTest::newRow("a character the code page lacks is typed as ?") << QStringLiteral("Ω") << true;
    QTest::newRow("a pair of surrogates") << QStringLiteral("😀") << true;
    QTest::newRow("composed text of several characters") << QStringLiteral("ê̄") << true;
    // A single control makes the whole text count as not typed.
    QTest::newRow("a control among letters") << QStringLiteral("a\tb") << false;
}

void TextBufferTest::typedText()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QCOMPARE(codepage::isTypedText(text), typed);
}

QTEST_GUILESS_MAIN(TextBufferTest)
#include "textbuffer_test.moc"
