#pragma once

// Key strokes written as text in test rows, for the grid's core and widget tests alike:
// "Shift+Down*3 Right Ctrl+End 'x' Backspace" is key names with modifiers and a repeat count,
// or characters typed, in quotes. "Enter" is the main Enter key, "KeypadEnter" the keypad's;
// Shift+Tab comes as Backtab, as the keyboard delivers it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace keystrokes {

struct Stroke
{
    int key = 0; // 0 for a typed character
    Qt::KeyboardModifiers modifiers;
    QString text;
};

inline QList<Stroke> strokes(const QString &text)
{
    static const QHash<QString, int> keys {
        {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},
        {"PgUp", Qt::Key_PageUp},  {"PgDn", Qt::Key_PageDown},
        {"Home", Qt::Key_Home},    {"End", Qt::Key_End},
        {"Tab", Qt::Key_Tab},      {"Backtab", Qt::Key_Backtab},
        {"Esc", Qt::Key_Escape},   {"Del", Qt::Key_Delete},
        {"Ins", Qt::Key_Insert},   {"F2", Qt::Key_F2},
        {"Enter", Qt::Key_Return}, {"KeypadEnter", Qt::Key_Enter},
        {"Space", Qt::Key_Space},  {"Backspace", Qt::Key_Backspace},
        {"A", Qt::Key_A},          {"C", Qt::Key_C},
        {"V", Qt::Key_V},          {"X", Qt::Key_X},
        {"Z", Qt::Key_Z},
    };
    QList<Stroke> result;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() >= 3 && word.startsWith(u'\'') && word.endsWith(u'\'')) {
            const QString typed = word.mid(1, word.size() - 2);
            for (const QChar ch : typed)
                result.append(Stroke {0, Qt::NoModifier, QString(ch)});
            continue;
        }
        QString chord = word;
        int times = 1;
        if (const qsizetype star = chord.indexOf(u'*'); star >= 0) {
            times = chord.mid(star + 1).toInt();
            chord.truncate(star);
        }
        QStringList parts = chord.split(u'+');
        const QString keyName = parts.takeLast();
        if (!keys.contains(keyName))
            throw std::invalid_argument("unknown key in a test row: " + keyName.toStdString());
        Stroke stroke {keys.value(keyName), Qt::NoModifier, QString()};
        for (const QString &modifier : parts) {
            if (modifier == u"Shift")
                stroke.modifiers |= Qt::ShiftModifier;
            else if (modifier == u"Ctrl")
                stroke.modifiers |= Qt::ControlModifier;
            else if (modifier == u"Alt")
                stroke.modifiers |= Qt::AltModifier;
            else
                throw std::invalid_argument("unknown modifier in a test row: " + modifier.toStdString());
        }
        if (stroke.key == Qt::Key_Tab && stroke.modifiers.testFlag(Qt::ShiftModifier))
            stroke.key = Qt::Key_Backtab;
        for (int i = 0; i < times; ++i)
            result.append(stroke);
    }
    return result;
}

} // namespace keystrokes
