#pragma once

#include <QString>
#include <stdexcept>

// The toolkit's errors. Each carries the name of its kind, which the start-up error box shows
// beside the message, and a message in German, which the default error display shows alone.
class TabliError : public std::runtime_error
{
public:
    TabliError(const char *kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
    { }

    QString kind() const { return QString::fromLatin1(m_kind); }
    QString message() const { return m_message; }

private:
    const char *m_kind;
    QString m_message;
};

// Thrown to leave an event handler quietly: the default error display ignores it.
class SilentAbort : public TabliError
{
public:
    SilentAbort() : TabliError("SilentAbort", QString()) { }
};

// A window's stored description is not among the program's resources.
class ResourceNotFound : public TabliError
{
public:
    explicit ResourceNotFound(const QString &name)
        : TabliError("ResourceNotFound", QStringLiteral("Ressource %1 nicht gefunden").arg(name))
    { }
};

// A stored description that cannot be read or applied; the message names the file and line.
class LayoutError : public TabliError
{
public:
    LayoutError(const QString &fileName, int line, const QString &what)
        : TabliError("LayoutError", QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what))
    { }
};

// A toolkit operation used the wrong way, for example showing a visible window modally.
class InvalidOperation : public TabliError
{
public:
    explicit InvalidOperation(const QString &message) : TabliError("InvalidOperation", message) { }
};
