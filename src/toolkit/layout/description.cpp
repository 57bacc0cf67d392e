/*
 * Parses a description line by line into a tree of nodes, without recursion. After blank lines and
 * comments are skipped, a line is a closing brace, a component header or a property, tested in
 * that order. A header opens a node on a stack, a closing brace takes the top one off, and a
 * property joins the node on top. The first breach of the syntax throws with the current line
 * number, so the caller gets a whole tree or none.
 */
#include "layout/description.h"

#include "base/error.h"

#include <algorithm>

namespace layout {

// Gives the value in the description's notation, reading just the field that the type selects: a
// set of two names becomes [goVertLine, goHorzLine].
QString Value::describe() const
{
    switch (type) {
    case Type::Integer:
        return QString::number(integer);
    case Type::String:
        return QLatin1Char('"') + text + QLatin1Char('"');
    case Type::Name:
        return text;
    case Type::Set:
        return QLatin1Char('[') + names.join(QLatin1String(", ")) + QLatin1Char(']');
    case Type::Boolean:
        return boolean ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

namespace {

// An ASCII letter or an underscore.
bool startsIdentifier(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

// A letter or underscore first, then letters, digits, underscores and dots.
bool isIdentifier(QStringView word)
{
    // The empty test has to come first, because front() needs at least one character.
    if (word.isEmpty() || !startsIdentifier(word.front()))
        return false;
    return std::all_of(word.cbegin() + 1, word.cend(), [](QChar c) {
        return startsIdentifier(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
    });
}

class Reader
{
public:
    // The lines are views into the one decoded text; only what a node keeps is copied out.
    Reader(const QString &fileName, const QByteArray &text)
        : m_fileName(fileName), m_text(QString::fromUtf8(text)), m_lines(QStringView(m_text).split(u'\n'))
    { }

    Node read()
    {
        Node root;
        bool haveRoot = false;
        // Pointers into the tree, outermost first. They stay valid because children are appended
        // just to the innermost open node: a list that reallocates holds closed siblings, which
        // nothing here points to.
        QList<Node *> open;
        for (m_line = 1; m_line <= m_lines.size(); ++m_line) {
            // Lines count from 1 for messages. Trimming also drops the carriage return that a CRLF
            // file leaves after the split.
            const QStringView line = m_lines.at(m_line - 1).trimmed();
            // A comment takes a whole line; "Left = 1 # x" is read as a property and its value is
            // refused.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line == u"}") {
                if (open.isEmpty())
                    fail(QStringLiteral("\"}\" ohne offene Komponente"));
                open.removeLast();
                continue;
            }
            if (line.endsWith(QLatin1Char('{'))) {
                Node node = readHeader(line.chopped(1).trimmed());
                if (open.isEmpty()) {
                    if (haveRoot)
                        fail(QStringLiteral("Eine Beschreibung enthält nur ein Fenster"));
                    root = node;
                    haveRoot = true;
                    // The stack must point at the copy kept in the tree, as the local node ends
                    // with this pass of the loop.
                    open.append(&root);
                } else {
                    open.last()->children.append(node);
                    open.append(&open.last()->children.last());
                }
                continue;
            }
            if (open.isEmpty())
                fail(QStringLiteral("Eigenschaft außerhalb einer Komponente"));
            open.last()->properties.append(readProperty(line));
        }
        if (!open.isEmpty()) {
            // The loop has run past the last line, so the message goes to the header of the
            // innermost component still open.
            m_line = open.last()->line;
            fail(QStringLiteral("Komponente %1 ist nicht geschlossen").arg(open.last()->name));
        }
        if (!haveRoot) {
            m_line = 1;
            fail(QStringLiteral("Keine Komponente"));
        }
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const { throw LayoutError(m_fileName, m_line, what); }

    Node readHeader(QStringView header) const
    {
        // Repeated spaces are skipped, but a tab between the words does not separate them and
        // fails the identifier check.
        const QList<QStringView> words = header.split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2 || !isIdentifier(words[0]) || !isIdentifier(words[1]))
            fail(QStringLiteral("\"Art Name {\" erwartet"));
        Node node;
        node.kind = words[0].toString();
        node.name = words[1].toString();
        node.line = m_line;
        return node;
    }

    Property readProperty(QStringView line) const
    {
        // The first equals sign divides the line, so Caption = "a=b" keeps the second one in its
        // value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            fail(QStringLiteral("\"Name = Wert\" erwartet"));
        Property property;
        property.name = line.left(equals).trimmed().toString();
        property.line = m_line;
        if (!isIdentifier(property.name))
            fail(QStringLiteral("Ungültiger Eigenschaftsname \"%1\"").arg(property.name));
        property.value = readValue(line.mid(equals + 1).trimmed());
        return property;
    }

    Value readValue(QStringView text) const
    {
        Value value;
        if (text.startsWith(QLatin1Char('"'))) {
            value.type = Value::Type::String;
            value.text.reserve(text.size());
            bool closed = false;
            for (qsizetype i = 1; i < text.size(); ++i) {
                const QChar c = text.at(i);
                if (c == QLatin1Char('\\')) {
                    // The character after a backslash is taken as it stands, so \" gives a quote
                    // and \n the letter n. With nothing after the backslash, the string stays
                    // unclosed and fails below.
                    if (++i >= text.size())
                        break;
                    value.text.append(text.at(i));
                } else if (c == QLatin1Char('"')) {
                    if (i != text.size() - 1)
                        fail(QStringLiteral("Text nach dem schließenden Anführungszeichen"));
                    closed = true;
                    break;
                } else {
                    value.text.append(c);
                }
            }
            if (!closed)
                fail(QStringLiteral("Nicht abgeschlossene Zeichenkette"));
            return value;
        }
        if (text.startsWith(QLatin1Char('['))) {
            if (!text.endsWith(QLatin1Char(']')))
                fail(QStringLiteral("Nicht abgeschlossene Menge"));
            value.type = Value::Type::Set;
            const QStringView inner = text.mid(1, text.size() - 2).trimmed();
            // Splitting an empty text would give one empty member, which is no identifier; the
            // test lets [] be the empty set, while [a,] is still refused.
            if (!inner.isEmpty()) {
                for (const QStringView member : inner.split(u',')) {
                    const QStringView name = member.trimmed();
                    if (!isIdentifier(name))
                        fail(QStringLiteral("Ungültiges Mengenelement \"%1\"").arg(name));
                    value.names.append(name.toString());
                }
            }
            return value;
        }
        // Has to precede the name case, since both words are valid identifiers too.
        if (text == u"true" || text == u"false") {
            value.type = Value::Type::Boolean;
            value.boolean = text == u"true";
            return value;
        }
        bool isNumber = false;
        // Decimal, with an optional sign. A number too large for 64 bits leaves isNumber false
        // and, being no identifier, is refused below, as is an empty value.
        const qint64 number = text.toLongLong(&isNumber);
        if (isNumber) {
            value.type = Value::Type::Integer;
            value.integer = number;
            return value;
        }
        if (!isIdentifier(text))
            fail(QStringLiteral("Ungültiger Wert \"%1\"").arg(text));
        value.type = Value::Type::Name;
        value.text = text.toString();
        return value;
    }

    QString m_fileName;
    // Declared before m_lines: members are initialised in declaration order, and the views point
    // into this string.
    QString m_text;
    QList<QStringView> m_lines;
    int m_line = 0;
};

} // namespace

Node parseDescription(const QString &fileName, const QByteArray &text)
{
    return Reader(fileName, text).read();
}

} // namespace layout
