#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A window's stored description, read from its text file: a tree of components, each with
// its property values in stored order. The reader only checks the syntax; what a kind or a
// property means is decided when the description is applied to a window.
//
// The format, one item per line:
//
//     # a comment
//     TForm1 Form1 {                 a component: kind, name, then its body
//         Left = 196                 an integer
//         Caption = "Möu"            a string, UTF-8, with \" and \\ as escapes
//         Align = alTop              a name: an enumeration value, colour or component
//         Options = [goVertLine, goHorzLine]   a set of names
//         Checked = true             a boolean
//         TImage Image1 { ... }      a child component
//     }
namespace layout {

struct Value
{
    enum class Type { Integer, String, Name, Set, Boolean };

    Type type = Type::Integer;
    qint64 integer = 0;
    bool boolean = false;
    QString text;      // the string, or the name
    QStringList names; // the members of a set

    QString describe() const;
};

struct Property
{
    QString name;
    Value value;
    int line = 0;
};

struct Node
{
    QString kind;
    QString name;
    int line = 0;
    QList<Property> properties;
    QList<Node> children;
};

// Reads one description. Throws LayoutError naming the file and line of the first fault.
Node parseDescription(const QString &fileName, const QByteArray &text);

} // namespace layout
