// A seeded storm of keys, typing, clicks, scroll-bar actions, header drags, editor clicks and
// resizes on the grid at the main window's stored size, on the offscreen platform. After every
// step, and during every drag, the screen must show what drawing the grid anew gives: the
// pixels shifted by moves of the view, the strips and cells repainted, the editor moved and
// the sizing line must all add up to a full repaint. tests/common/storm.h says how to replay a
// failing seed.

#include "gridstorm.h"

#include "application/application.h"

using namespace gridtesting;

Q_DECLARE_METATYPE(std::uint32_t)

class GridStormTest : public QObject
{
    Q_OBJECT

private slots:
    void screenMatchesFullRepaint_data();
    void screenMatchesFullRepaint();
};

void GridStormTest::screenMatchesFullRepaint_data()
{
    QTest::addColumn<std::uint32_t>("seed");
    for (const std::uint32_t seed : storm::seeds({1, 2, 3, 4, 5, 6, 7, 8}))
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void GridStormTest::screenMatchesFullRepaint()
{
    QFETCH(std::uint32_t, seed);
    const QSize stored(788, 505);
    GridWindow w(storedSettings(), stored);
    // Room round the grid for drags that leave it.
    w.window->resize(stored + QSize(200, 150));
    QVERIFY(w.showActive());
    // Texts to shift about, some longer than their cells.
    for (int i = 0; i < 60; ++i)
        w.grid->SetCellText(1 + (i * 5) % 31, 1 + (i * 7) % 60,
                            QStringLiteral("Zelle %1 mit Text").arg(i).left(6 + i % 14));
    screenpixels::settle();
    storm::Storm run(seed);
    gridstorm::GridSteps steps(w.grid, stored);
    steps.addTo(run);
    const QString failure = run.run(storm::steps(2500));
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure));
}

int main(int argc, char **argv)
{
    Application app(argv[0]);
    GridStormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gridstorm_test.moc"
