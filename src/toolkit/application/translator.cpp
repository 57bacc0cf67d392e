#include "application/translator.h"

#include <QScopeGuard>

namespace {

// Whether this thread is reading a translation file right now.
thread_local bool t_reading = false;

} // namespace

GermanToolkitTexts::GermanToolkitTexts(const QString &directory, QObject *parent)
    : QTranslator(parent), m_directory(directory)
{ }

QString GermanToolkitTexts::translate(const char *context, const char *sourceText, const char *disambiguation,
                                      int n) const
{
    // An empty answer leaves Qt's own words.
    if (t_reading)
        return QString();
    std::call_once(m_read, [this] { read(); });
    return QTranslator::translate(context, sourceText, disambiguation, n);
}

bool GermanToolkitTexts::isEmpty() const
{
    return !m_hasRead || QTranslator::isEmpty();
}

void GermanToolkitTexts::read() const
{
    t_reading = true;
    const auto done = qScopeGuard([this] {
        t_reading = false;
        m_hasRead = true;
    });
    // A file that cannot be read leaves the words as Qt has them.
    [[maybe_unused]] const bool read = const_cast<GermanToolkitTexts *>(this)->load(QStringLiteral("qtbase_de"),
                                                                                    m_directory);
}
