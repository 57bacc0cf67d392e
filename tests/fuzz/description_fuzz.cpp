// One input of the description fuzzer: the bytes are read as a window's stored description
// and applied to a window of the class its first component names, as at start-up. Every
// input must either load or be refused with a layout error that names a line of the input;
// any other outcome (another error, a crash, a hang, a leak) is a fault.

#include "Uabout.h"
#include "application/application.h"
#include "base/error.h"
#include "layout/description.h"
#include "uende.h"
#include "umain.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString fileName = QStringLiteral("fuzz.layout");

[[noreturn]] void fault(const QString &what)
{
    std::fprintf(stderr, "description fuzz: %s\n", qPrintable(what));
    std::abort();
}

// A layout error must point into the input: "fuzz.layout:N: ..." with N one of its lines.
void checkLayoutError(const LayoutError &error, const QByteArray &text)
{
    static const QRegularExpression form(QStringLiteral("^fuzz\\.layout:(\\d+): \\S"));
    const QRegularExpressionMatch match = form.match(error.message());
    if (!match.hasMatch())
        fault(QStringLiteral("layout error without file and line: ") + error.message());
    const qsizetype lines = text.count('\n') + 1;
    const qint64 line = match.captured(1).toLongLong();
    if (line < 1 || line > lines)
        fault(QStringLiteral("layout error names line %1 of %2: ").arg(line).arg(lines) + error.message());
}

std::unique_ptr<TForm> windowFor(const QString &kind)
{
    if (kind == QLatin1String("TForm2"))
        return std::make_unique<TForm2>();
    if (kind == QLatin1String("TAboutBox"))
        return std::make_unique<TAboutBox>();
    // Any other kind is refused by the main window's class, which names the first line.
    return std::make_unique<TForm1>();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application app("description_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString kind;
    try {
        kind = layout::parseDescription(fileName, text).kind;
    } catch (const LayoutError &error) {
        checkLayoutError(error, text);
        return 0;
    } catch (const std::exception &error) {
        fault(QStringLiteral("the reader threw ") + QString::fromUtf8(error.what()));
    }
    std::unique_ptr<TForm> window = windowFor(kind);
    try {
        window->loadDescription(fileName, text);
    } catch (const LayoutError &error) {
        checkLayoutError(error, text);
    } catch (const std::exception &error) {
        fault(QStringLiteral("loading threw ") + QString::fromUtf8(error.what()));
    }
    window.reset();
    // What the window left to be deleted later goes now, as the event loop would see to it;
    // otherwise it piles up from input to input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
