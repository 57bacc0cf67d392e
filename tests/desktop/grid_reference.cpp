// Draws the main window's grid on the offscreen platform, for desktop tests to compare with
// screenshots of the real window, and measures texts in the grid's font.
//
//   grid_reference picture OUT.png COL ROW [COL ROW TEXT]...
//       the grid at its stored size, active, with the current cell at (COL, ROW) and the texts
//       in their cells
//   grid_reference width TEXT...
//       the width in pixels of each text in the grid's font, one a line

#include "application/application.h"
#include "gridwidget/stringgrid.h"
#include "umain.h"

#include <QtTest>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argv[0]);
    app.setTitle(QStringLiteral("TABLI"));
    app.createForm(Form1);
    TStringGrid *grid = Form1->StringGrid1;
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromUtf8(argv[i]));
        return list;
    }();
    if (args.value(0) == QLatin1String("width")) {
        const QFontMetrics metrics(grid->font());
        for (qsizetype i = 1; i < args.size(); ++i)
            std::printf("%d\n", metrics.horizontalAdvance(args.at(i)));
        return 0;
    }
    if (args.value(0) != QLatin1String("picture") || args.size() < 4 || (args.size() - 4) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: grid_reference picture OUT.png COL ROW [COL ROW TEXT]...\n"
                     "       grid_reference width TEXT...\n");
        return 2;
    }
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        return 1;
    Form1->resize(Form1->size() + QSize(788, 505) - grid->size());
    if (!QTest::qWaitFor([grid] { return grid->hasFocus(); }, 5000))
        return 1;
    for (qsizetype i = 4; i < args.size(); i += 3)
        grid->SetCellText(args.at(i).toInt(), args.at(i + 1).toInt(), args.at(i + 2));
    grid->SetCurrentCell(args.at(2).toInt(), args.at(3).toInt(), false);
    QCoreApplication::processEvents();
    return grid->grab().save(args.at(1), "PNG") ? 0 : 1;
}
