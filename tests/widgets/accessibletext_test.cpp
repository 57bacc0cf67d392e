// Every question a screen reader may ask of a text of ours, the editor's and the cells', asked at
// every offset: each has an answer, the answer is a piece of the text around the offset, and no
// answer takes longer than 100 ms. A watchdog ends the test, naming the question, when an answer
// has not come after 2 s: a reader waiting for it would wait for ever, and so would the test. What
// the editor and the grid announce needs a bridge, which the offscreen platform lacks; the desktop
// test with a screen reader hears it.

#include "accessibility/accessibility.h"
#include "gridtesting.h"
#include "gridwidget/inplaceedit.h"

#include <QAccessible>
#include <QElapsedTimer>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace gridtesting;

namespace {

constexpr int limitMs = 100;

// Ends the process when an armed question is not disarmed within twenty times the limit.
class HangGuard
{
public:
    HangGuard() : m_thread([this] { watch(); }) { }
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void arm(const QByteArray &question)
    {
        std::lock_guard lock(m_mutex);
        m_question = question;
        m_armed = true;
        ++m_generation;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
        m_wake.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait(lock, [this] { return m_stop || m_armed; });
            if (m_stop)
                break;
            const quint64 generation = m_generation;
            const bool answered = m_wake.wait_for(lock, std::chrono::milliseconds(limitMs * 20),
                                                  [&] { return m_stop || !m_armed || m_generation != generation; });
            if (!answered) {
                std::fprintf(stderr, "no answer within %d ms: %s\n", limitMs * 20, m_question.constData());
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_question;
    bool m_armed = false;
    bool m_stop = false;
    quint64 m_generation = 0;
    std::thread m_thread;
};

const char *boundaryName(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return "char";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        return "no boundary";
    }
    return "?";
}

const QAccessible::TextBoundaryType boundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
};

// The texts asked about: empty, short, with blanks, sentences and each kind of line break.
const char *const texts[] = {
    "",
    "B1",
    "Hallo",
    " ",
    "Hallo Wält",
    "Grüessech.  Wie geits? Guet!",
    "eis\r\nzwöi\rdrü\nvier",
    "\r\n",
    "Ände. ",
    "  zwe  Lücke  ",
    "3.5 Franke",
};

} // namespace

class AccessibleTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyQuestionAtEveryOffset_data();
    void everyQuestionAtEveryOffset();
    void piecesReadAsAReaderSpeaksThem_data();
    void piecesReadAsAReaderSpeaksThem();

private:
    // The text interface asked about: the editor over cell (2, 3) holding the text, or that
    // cell itself, or a header.
    QAccessibleTextInterface *textOf(GridWindow &w, const QByteArray &where, const QString &text);
    void askEverything(QAccessibleTextInterface *text, const QString &expected, const QByteArray &name);

    HangGuard m_guard;
};

void AccessibleTextTest::initTestCase()
{
    accessibility::install();
    QAccessible::setActive(true);
}

QAccessibleTextInterface *AccessibleTextTest::textOf(GridWindow &w, const QByteArray &where, const QString &text)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w.grid);
    QAccessibleTableInterface *table = grid->tableInterface();
    w.grid->SetCellText(2, 3, text);
    if (where == "editor") {
        w.grid->SetCurrentCell(2, 3, false);
        pressKeys(QStringLiteral("F2"));
        if (!w.grid->editor() || !w.grid->editor()->hasFocus())
            return nullptr;
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(w.grid->editor());
        return editor ? editor->textInterface() : nullptr;
    }
    QAccessibleInterface *cell = table->cellAt(2, 1);
    if (where == "header")
        cell = cell->tableCellInterface()->columnHeaderCells().first();
    return cell ? cell->textInterface() : nullptr;
}

void AccessibleTextTest::askEverything(QAccessibleTextInterface *text, const QString &expected, const QByteArray &name)
{
    const int length = text->characterCount();
    QCOMPARE(length, int(expected.size()));
    QCOMPARE(text->text(0, length), expected);
    using Question = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *, int *) const;
    const struct
    {
        const char *name;
        Question ask;
    } questions[] = {
        {"textAtOffset", &QAccessibleTextInterface::textAtOffset},
        {"textBeforeOffset", &QAccessibleTextInterface::textBeforeOffset},
        {"textAfterOffset", &QAccessibleTextInterface::textAfterOffset},
    };
    for (const QAccessible::TextBoundaryType boundary : boundaries) {
        for (int offset = 0; offset <= length; ++offset) {
            int at[2] = {-2, -2};
            for (const auto &question : questions) {
                const QByteArray asked = name + ": " + question.name + "(" + QByteArray::number(offset) + ", "
                    + boundaryName(boundary) + ") of " + expected.toUtf8().toPercentEncoding(" ");
                int start = -2;
                int end = -2;
                QElapsedTimer clock;
                m_guard.arm(asked);
                clock.start();
                const QString piece = (text->*question.ask)(offset, boundary, &start, &end);
                const qint64 took = clock.elapsed();
                m_guard.disarm();
                QVERIFY2(took <= limitMs, (asked + " took " + QByteArray::number(took) + " ms").constData());
                QVERIFY2(0 <= start && start <= end && end <= length,
                         (asked + ": " + QByteArray::number(start) + " to " + QByteArray::number(end)).constData());
                QVERIFY2(piece == expected.mid(start, end - start), asked.constData());
                if (question.ask == &QAccessibleTextInterface::textAtOffset) {
                    at[0] = start;
                    at[1] = end;
                    // The piece at an offset inside the text holds it; at the end, the last
                    // piece is the one at it, and no character is.
                    if (offset < length)
                        QVERIFY2(start <= offset && offset < end, asked.constData());
                    else if (boundary == QAccessible::CharBoundary || length == 0)
                        QVERIFY2(start == length && end == length, asked.constData());
                    else
                        QVERIFY2(end == length && start < end, asked.constData());
                    if (boundary == QAccessible::NoBoundary)
                        QVERIFY2(start == 0 && end == length, asked.constData());
                } else if (question.ask == &QAccessibleTextInterface::textBeforeOffset) {
                    // The piece before ends where the one at the offset begins.
                    QVERIFY2(start == end || end == at[0]
                                 || (boundary == QAccessible::CharBoundary && offset == length && end == length),
                             asked.constData());
                } else {
                    // The piece after begins where the one at the offset ends.
                    QVERIFY2(start == end || start == at[1], asked.constData());
                }
            }
        }
        // An offset outside the text has no piece.
        int start = 0;
        int end = 0;
        QVERIFY(text->textAtOffset(length + 1, boundary, &start, &end).isEmpty());
        QCOMPARE(start, -1);
        QVERIFY(text->textAtOffset(-1, boundary, &start, &end).isEmpty());
        QCOMPARE(end, -1);
    }
}

void AccessibleTextTest::everyQuestionAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::addColumn<QString>("text");
    for (const char *where : {"editor", "cell"}) {
        for (const char *text : texts)
            QTest::addRow("%s: \"%s\"", where, QByteArray(text).toPercentEncoding(" ").constData())
                << QByteArray(where) << QString::fromUtf8(text);
        // A long text, at every offset too: each answer walks it once at most.
        QString words;
        for (int i = 0; i < 300; ++i)
            words += QStringLiteral("Wort%1 ").arg(i) + (i % 7 == 6 ? QStringLiteral(". ") : QString())
                + (i % 40 == 39 ? QStringLiteral("\r\n") : QString());
        QTest::addRow("%s: 300 words", where) << QByteArray(where) << words;
    }
    QTest::addRow("header") << QByteArray("header") << QString();
}

void AccessibleTextTest::everyQuestionAtEveryOffset()
{
    QFETCH(QByteArray, where);
    QFETCH(QString, text);
    GridWindow w;
    QVERIFY(w.showActive());
    QAccessibleTextInterface *asked = textOf(w, where, text);
    QVERIFY(asked);
    // A header reads as the number it bears.
    askEverything(asked, where == "header" ? QStringLiteral("2") : text, where);
}

void AccessibleTextTest::piecesReadAsAReaderSpeaksThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString sentences = QStringLiteral("Grüessech.  Wie geits? Guet!");
    const QString lines = QStringLiteral("eis\r\nzwöi\rdrü\nvier");
    // The caret after the last character, where F2 and typing leave it.
    QTest::newRow("char at the end") << QStringLiteral("Hallo") << int(QAccessible::CharBoundary) << 5 << QString()
                                     << QStringLiteral("o") << QString();
    QTest::newRow("char inside") << QStringLiteral("Hallo") << int(QAccessible::CharBoundary) << 1
                                 << QStringLiteral("a") << QStringLiteral("H") << QStringLiteral("l");
    QTest::newRow("word at the end") << QStringLiteral("Hallo Wält") << int(QAccessible::WordBoundary) << 10
                                     << QStringLiteral("Wält") << QStringLiteral("Hallo ") << QString();
    QTest::newRow("word with its blank") << QStringLiteral("Hallo Wält") << int(QAccessible::WordBoundary) << 5
                                         << QStringLiteral("Hallo ") << QString() << QStringLiteral("Wält");
    QTest::newRow("sentence") << sentences << int(QAccessible::SentenceBoundary) << 13 << QStringLiteral("Wie geits? ")
                              << QStringLiteral("Grüessech.  ") << QStringLiteral("Guet!");
    QTest::newRow("no sentence end inside a number")
        << QStringLiteral("3.5 Franke") << int(QAccessible::SentenceBoundary) << 2 << QStringLiteral("3.5 Franke")
        << QString() << QString();
    QTest::newRow("line with CR LF") << lines << int(QAccessible::LineBoundary) << 1 << QStringLiteral("eis\r\n")
                                     << QString() << QStringLiteral("zwöi\r");
    QTest::newRow("line at the end") << lines << int(QAccessible::LineBoundary) << int(lines.size())
                                     << QStringLiteral("vier") << QStringLiteral("drü\n") << QString();
    QTest::newRow("paragraph") << lines << int(QAccessible::ParagraphBoundary) << 7 << QStringLiteral("zwöi\r")
                               << QStringLiteral("eis\r\n") << QStringLiteral("drü\n");
    QTest::newRow("whole text") << lines << int(QAccessible::NoBoundary) << 4 << lines << QString() << QString();
    QTest::newRow("empty text") << QString() << int(QAccessible::LineBoundary) << 0 << QString() << QString()
                                << QString();
}

void AccessibleTextTest::piecesReadAsAReaderSpeaksThem()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    GridWindow w;
    QVERIFY(w.showActive());
    for (const char *where : {"editor", "cell"}) {
        QAccessibleTextInterface *asked = textOf(w, where, text);
        QVERIFY(asked);
        const auto type = QAccessible::TextBoundaryType(boundary);
        int start = 0;
        int end = 0;
        QCOMPARE(asked->textAtOffset(offset, type, &start, &end), at);
        QCOMPARE(asked->textBeforeOffset(offset, type, &start, &end), before);
        QCOMPARE(asked->textAfterOffset(offset, type, &start, &end), after);
        // The text runs in one look from its start to its end.
        asked->attributes(qMin(offset, int(text.size())), &start, &end);
        QCOMPARE(QPoint(start, end), QPoint(0, int(text.size())));
        pressKeys(QStringLiteral("Enter"));
    }
}

QTEST_MAIN(AccessibleTextTest)
#include "accessibletext_test.moc"
