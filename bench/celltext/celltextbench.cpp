// Instruction counts, under valgrind's callgrind, of what a cell's text costs as it grows: a
// key press in the editor, a repaint of the cell and a move of the current cell onto it, for a
// text of 10 characters, of 100 KB and at the editor's limit, each plain, with line breaks and
// with zero-width characters. The program shows the main window's grid at its stored size on
// the offscreen platform, takes each step once to warm up and once more while callgrind
// collects, and dumps the counts under the step's name ("<step> | <text>").
// bench/celltext/run.py runs it and prints each step against the same step at 10 characters.
//
// Without valgrind the steps simply run, which checks that the program works.

#include "application/application.h"
#include "gridwidget/inplaceedit.h"
#include "gridwidget/stringgrid.h"
#include "umain.h"

#include "../common/paintstep.h"

#include <QtTest>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <functional>

namespace {

bool measure(QWidget *window, PaintCounter &counter, const QByteArray &name, const std::function<void()> &prepare,
             const std::function<void()> &step)
{
    // Once to warm up, once counted; each after the same preparation.
    for (int pass = 0; pass < 2; ++pass) {
        prepare();
        QCoreApplication::processEvents();
        if (pass == 1)
            CALLGRIND_TOGGLE_COLLECT;
        const bool painted = runStep(window, counter, step);
        if (pass == 1) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(name.constData());
        }
        if (!painted) {
            std::fprintf(stderr, "celltextbench: %s did not repaint\n", name.constData());
            return false;
        }
    }
    return true;
}

// A text of `length` characters: words, with a CR LF after every line of `lineLength`
// characters, or with a zero-width space in every word, as asked.
QString sampleText(qsizetype length, bool lineBreaks, bool zeroWidth)
{
    const QString word = zeroWidth ? QStringLiteral("Zä\u200Blle ") : QStringLiteral("Zälle ");
    QString text;
    text.reserve(length + 8);
    qsizetype sinceBreak = 0;
    while (text.size() < length) {
        if (lineBreaks && sinceBreak >= 60) {
            text += QStringLiteral("\r\n");
            sinceBreak = 0;
        }
        text += word;
        sinceBreak += word.size();
    }
    text.truncate(length);
    return text;
}

} // namespace

int main(int, char **argv)
{
    Application app(argv[0]);
    TStringGrid *grid = showStoredGrid(app, "celltextbench");
    if (!grid)
        return 2;
    PaintCounter counter;
    counter.watch(grid);
    QTest::qWait(50);

    auto sendKey = [](Qt::Key key, const QString &text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    };
    // The cell with the text is (2, 2); the current cell starts beside it.
    const QPoint cell(2, 2);
    auto closeAndPark = [&] {
        if (grid->editingMode())
            grid->CloseEditor();
        grid->SetCurrentCell(1, 2, false);
    };

    // Just under the limit, so that typing still goes in.
    const qsizetype limit = TInplaceEdit::maxLength - 64;
    const struct
    {
        const char *name;
        qsizetype length;
    } lengths[] = {{"10 characters", 10}, {"100 KB", 100 * 1000}, {"the limit", limit}};
    const struct
    {
        const char *name;
        bool lineBreaks;
        bool zeroWidth;
    } kinds[] = {{"plain", false, false}, {"line breaks", true, false}, {"zero-width", false, true}};

    bool ok = true;
    for (const auto &kind : kinds) {
        for (const auto &length : lengths) {
            const QByteArray label = QByteArray(length.name) + ", " + kind.name;
            const QString text = sampleText(length.length, kind.lineBreaks, kind.zeroWidth);
            grid->SetCellText(cell.x(), cell.y(), text);
            // A repaint of the cell, as a change of its text or an uncovered window asks for.
            ok = ok && measure(grid->window(), counter, "repaint of the cell | " + label, closeAndPark, [&] {
                grid->update(QRect(grid->clientOrigin() + grid->CellArea(cell.x(), cell.y()).topLeft(),
                                   grid->CellArea(cell.x(), cell.y()).size()));
            });
            // The Right key moves the current cell onto it.
            ok = ok && measure(grid->window(), counter, "move onto it | " + label, closeAndPark,
                               [&] { sendKey(Qt::Key_Right); });
            // A character typed into the open editor, its caret at the end, as typing goes on.
            ok = ok && measure(grid->window(), counter, "key press in the editor | " + label,
                               [&] {
                                   closeAndPark();
                                   grid->SetCellText(cell.x(), cell.y(), text);
                                   sendKey(Qt::Key_Right);
                                   sendKey(Qt::Key_F2);
                                   counter.watch(grid->editor());
                                   // The first character after the caret moved puts the room for
                                   // typing there; the one counted goes on from it.
                                   sendKey(Qt::Key_X, QStringLiteral("x"));
                               },
                               [&] { sendKey(Qt::Key_X, QStringLiteral("x")); });
            if (grid->CellText(cell.x(), cell.y()).size() != text.size() + 2) {
                std::fprintf(stderr, "celltextbench: the typing did not reach the cell (%s)\n", label.constData());
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
