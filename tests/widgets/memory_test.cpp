// The in-place editor where memory is short. ctest runs this with the address space capped
// (ulimit -v), and the tests lower the cap further where they need it to bite: a paste far
// beyond the text box's limit is cut to the limit and memory stays bounded, typing at the
// limit is refused, and an allocation that fails while the text changes shows the default
// error box, leaves the text as it was, and the program goes on.

#include "../common/messagebox.h"
#include "gridtesting.h"

#include "application/application.h"
#include "gridwidget/inplaceedit.h"

#include <QClipboard>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

using namespace gridtesting;

namespace {

constexpr qsizetype limit = TInplaceEdit::maxLength;

// The address space the process takes now, in bytes.
qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Lowers the cap on the address space to what the process takes now plus `room`, for as long
// as it lives.
class Cap
{
public:
    explicit Cap(qint64 room)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(addressSpace() + room);
        if (m_saved.rlim_max != RLIM_INFINITY)
            lowered.rlim_cur = std::min(lowered.rlim_cur, m_saved.rlim_max);
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~Cap() { setrlimit(RLIMIT_AS, &m_saved); }

private:
    rlimit m_saved {};
};

// The key a typed character comes with, sent to the widget with the focus.
void type(const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
}

} // namespace

class MemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void runsCapped();
    void longPasteIsCutAtTheLimit();
    void typingAtTheLimitIsRefused();
    void failedAllocationShowsTheErrorBox();
};

// The tests below are meant for a capped address space, as ctest runs them.
void MemoryTest::runsCapped()
{
    rlimit cap {};
    QCOMPARE(getrlimit(RLIMIT_AS, &cap), 0);
    QVERIFY2(cap.rlim_max != RLIM_INFINITY, "run with the address space capped: ulimit -v 900000");
}

// 50 MB on the clipboard: the cell takes the first mebibyte, and the paste takes little more
// memory than that.
void MemoryTest::longPasteIsCutAtTheLimit()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QString text(50 * 1000 * 1000, u'a');
    text[limit - 1] = u'Y';
    text[limit] = u'Z';
    QApplication::clipboard()->setText(text);
    text.clear();
    qint64 grown = 0;
    {
        Cap cap(64 * 1024 * 1024);
        const qint64 before = addressSpace();
        pressKeys(QStringLiteral("F2 Ctrl+V"));
        grown = addressSpace() - before;
    }
    QApplication::clipboard()->clear();
    QVERIFY2(w.grid->editor()->isVisible(), "the editor went away");
    const QString cell = w.grid->CellText(1, 1);
    QCOMPARE(cell.size(), limit);
    QCOMPARE(cell.back(), u'Y');
    // The cell's bytes, and a gap of as many again for typing at most.
    QVERIFY2(grown <= 3 * limit, qPrintable(QStringLiteral("%1 bytes more after the paste").arg(grown)));
}

void MemoryTest::typingAtTheLimitIsRefused()
{
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QString(limit, u'a'));
    pressKeys(QStringLiteral("F2"));
    type(QStringLiteral("x"));
    QCOMPARE(w.grid->CellText(1, 1).size(), limit);
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    pressKeys(QStringLiteral("Ctrl+V"));
    QCOMPARE(w.grid->CellText(1, 1).size(), limit);
    // What a selection frees is room again: the paste is cut to it.
    pressKeys(QStringLiteral("Shift+Left*3 Ctrl+V"));
    QCOMPARE(w.grid->CellText(1, 1).size(), limit);
    QVERIFY(w.grid->CellText(1, 1).endsWith(QStringLiteral("aa123")));
    pressKeys(QStringLiteral("Backspace"));
    type(QStringLiteral("x"));
    QVERIFY(w.grid->CellText(1, 1).endsWith(QStringLiteral("aa12x")));
}

// Typing into a long text needs room to grow. Where the memory for it cannot be had, the key
// does nothing but show the error box captioned with the title; then typing goes on.
void MemoryTest::failedAllocationShowsTheErrorBox()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const qsizetype length = limit - 100;
    w.grid->SetCellText(1, 1, QString(length, u'a'));
    pressKeys(QStringLiteral("F2"));
    {
        // Less room than the text takes: it cannot grow.
        Cap cap(limit / 2);
        type(QStringLiteral("x"));
    }
    messagebox::SeenBox seen;
    messagebox::answerNextMessageBox(&seen);
    QTRY_COMPARE(seen.title, QStringLiteral("TABLI"));
    QCOMPARE(seen.text, QStringLiteral("Zu wenig Arbeitsspeicher"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QTRY_VERIFY(w.grid->editor()->hasFocus());
    QCOMPARE(w.grid->CellText(1, 1).size(), length);
    // Nothing went into the one step of undo either.
    pressKeys(QStringLiteral("Ctrl+Z"));
    QCOMPARE(w.grid->CellText(1, 1).size(), length);
    type(QStringLiteral("x"));
    QCOMPARE(w.grid->CellText(1, 1).size(), length + 1);
    QCOMPARE(w.grid->CellText(1, 1).back(), u'x');
}

int main(int argc, char **argv)
{
    // Large blocks always come as fresh address space, where the cap applies, never from room
    // that an earlier large block left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Application app(argv[0]);
    app.setTitle(QStringLiteral("TABLI"));
    MemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "memory_test.moc"
