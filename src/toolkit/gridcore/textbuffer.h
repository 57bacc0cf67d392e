#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// One cell's text: Windows-1252 bytes with a gap where the last change was made. Typing and
// deleting at one place cost the same however long the text is; only a change somewhere else
// moves the gap there first.
class TextBuffer
{
public:
    qsizetype size() const { return qsizetype(m_bytes.size()) - gapSize(); }
    bool isEmpty() const { return size() == 0; }
    uchar at(qsizetype i) const { return uchar(m_bytes[std::size_t(i < m_gapStart ? i : i + gapSize())]); }

    // Puts `inserted` in the place of the `removed` bytes from `pos` on.
    void replace(qsizetype pos, qsizetype removed, QByteArrayView inserted);
    void assign(QByteArrayView bytes);
    bool equals(QByteArrayView bytes) const;

    // Copies of a part and of the whole.
    QByteArray mid(qsizetype pos, qsizetype count) const;
    QByteArray toBytes() const { return mid(0, size()); }

    // The first byte from `from` on (up to `to`) that is c or d; `to` if there is none.
    qsizetype findEither(qsizetype from, qsizetype to, char c, char d) const;
    // The last byte before `before` (down to `from`) that is c or d; -1 if there is none.
    qsizetype findEitherBackwards(qsizetype from, qsizetype before, char c, char d) const;

private:
    qsizetype gapSize() const { return m_gapEnd - m_gapStart; }
    void moveGap(qsizetype pos);
    void reserveGap(qsizetype needed);

    std::vector<char> m_bytes;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
};
