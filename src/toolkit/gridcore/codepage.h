#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The program's text is single-byte Windows-1252: every character it keeps is one byte of
// that code page. Text comes in from Qt as Unicode and goes out to it as Unicode; in between
// it is kept as bytes of that code page.
namespace codepage {

// The character a byte stands for. The five places the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, so every
// byte goes there and back unchanged.
char16_t toUnicode(uchar byte);
QString toUnicode(QByteArrayView bytes);

// The bytes of a text. A character the code page lacks becomes "?", one for each character
// (a pair of surrogates is one character): letters of other scripts, zero-width and joining
// characters, marks of writing direction alike.
QByteArray fromUnicode(QStringView text);

// A text as the clipboard hands it over: it ends at its first NUL, and is then converted, no
// more than `limit` characters of it.
QByteArray fromPasted(QStringView text, qsizetype limit);

// Whether a key's or an input method's text is characters to type: it is not empty, and each
// of its characters is, in the code page, 32 or above. Only the control characters below 32
// are bytes below 32 there, so the text is judged without converting it.
bool isTypedText(QStringView text);

} // namespace codepage
