/*
 * Converts between Unicode and the single bytes in which the program keeps its text. Both
 * directions share one table for 0x80 to 0x9F and pass other byte values straight through, so they
 * stay each other's inverse.
 */
#include "gridcore/codepage.h"

#include <algorithm>
#include <array>

namespace codepage {

namespace {

// The characters of 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char byteFor(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return char(ch);
    for (std::size_t i = 0; i < upperControls.size(); ++i) {
        if (upperControls[i] == ch)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

char16_t toUnicode(uchar byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return upperControls[byte - 0x80];
    return byte;
}

QString toUnicode(QByteArrayView bytes)
{
    // One byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized string.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = toUnicode(uchar(bytes[i]));
    return text;
}

namespace {

QByteArray convert(QStringView text, qsizetype limit)
{
    // The text's length is an upper bound: a surrogate pair takes two units but yields one byte,
    // and the final truncate drops the unused rest.
    QByteArray bytes(std::min(text.size(), limit), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size() && n < limit; ++i) {
        char32_t ch = text[i].unicode();
        // Stepping i past the second half makes a pair count once against the limit and give one
        // "?"; a lone surrogate gives one too.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ch = QChar::surrogateToUcs4(char16_t(ch), text[++i].unicode());
        bytes[n++] = byteFor(ch);
    }
    bytes.truncate(n);
    return bytes;
}

} // namespace

QByteArray fromUnicode(QStringView text)
{
    return convert(text, text.size());
}

QByteArray fromPasted(QStringView text, qsizetype limit)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // A negative limit counts as 0, so the array is never given a negative size.
    return convert(nul < 0 ? text : text.left(nul), std::max<qsizetype>(limit, 0));
}

bool isTypedText(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32; });
}

} // namespace codepage
