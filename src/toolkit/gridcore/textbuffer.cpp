/*
 * Implements a gap buffer: the text lies in one array as a head before the gap and a tail after
 * it. An edit makes sure the gap is large enough, brings it to the edit position, then widens it
 * over removed bytes and fills it with new ones. Reads skip the gap, so callers see one run of
 * positions from 0 to size().
 */
#include "gridcore/textbuffer.h"

#include <algorithm>
#include <cstring>

void TextBuffer::moveGap(qsizetype pos)
{
    char *data = m_bytes.data();
    if (pos < m_gapStart) {
        const qsizetype n = m_gapStart - pos;
        // Source and target may overlap, hence memmove. With a gap of 5 to 9 and pos 2, bytes 2 to
        // 4 go to 6 to 8 and the gap becomes 2 to 6.
        std::memmove(data + m_gapEnd - n, data + pos, std::size_t(n));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (pos > m_gapStart) {
        const qsizetype n = pos - m_gapStart;
        std::memmove(data + m_gapStart, data + m_gapEnd, std::size_t(n));
        m_gapStart += n;
        m_gapEnd += n;
    }
}

void TextBuffer::reserveGap(qsizetype needed)
{
    if (gapSize() >= needed)
        return;
    const qsizetype length = size();
    // Room for as much again, so that typing on at the end moves nothing for a long while.
    const qsizetype capacity = std::max(length + needed, std::max<qsizetype>(2 * length, 16));
    std::vector<char> grown(static_cast<std::size_t>(capacity));
    // The tail is kept flush with the end of the new array, so all added room falls into the gap
    // and m_gapStart stays valid.
    const qsizetype after = qsizetype(m_bytes.size()) - m_gapEnd;
    if (length > 0) {
        std::memcpy(grown.data(), m_bytes.data(), std::size_t(m_gapStart));
        std::memcpy(grown.data() + capacity - after, m_bytes.data() + m_gapEnd, std::size_t(after));
    }
    m_gapEnd = capacity - after;
    m_bytes.swap(grown);
}

void TextBuffer::replace(qsizetype pos, qsizetype removed, QByteArrayView inserted)
{
    Q_ASSERT(pos >= 0 && removed >= 0 && pos + removed <= size());
    // Removed bytes become part of the gap, so just the difference is needed; a negative one
    // returns at once. `inserted` must not view this buffer, whose bytes may move or be freed
    // before the copy.
    reserveGap(inserted.size() - removed);
    moveGap(pos);
    m_gapEnd += removed;
    if (!inserted.isEmpty()) {
        std::memcpy(m_bytes.data() + m_gapStart, inserted.data(), std::size_t(inserted.size()));
        m_gapStart += inserted.size();
    }
}

void TextBuffer::assign(QByteArrayView bytes)
{
    std::vector<char> fresh(bytes.begin(), bytes.end());
    m_bytes.swap(fresh);
    m_gapStart = m_gapEnd = bytes.size();
}

bool TextBuffer::equals(QByteArrayView bytes) const
{
    if (bytes.size() != size())
        return false;
    if (bytes.isEmpty())
        return true;
    const qsizetype head = std::min(m_gapStart, bytes.size());
    return std::memcmp(m_bytes.data(), bytes.data(), std::size_t(head)) == 0
        && std::memcmp(m_bytes.data() + m_gapEnd, bytes.data() + head, std::size_t(bytes.size() - head)) == 0;
}

QByteArray TextBuffer::mid(qsizetype pos, qsizetype count) const
{
    pos = std::clamp<qsizetype>(pos, 0, size());
    count = std::clamp<qsizetype>(count, 0, size() - pos);
    if (count == 0)
        return QByteArray();
    QByteArray out(count, Qt::Uninitialized);
    const qsizetype head = std::clamp<qsizetype>(m_gapStart - pos, 0, count);
    std::memcpy(out.data(), m_bytes.data() + pos, std::size_t(head));
    // With a gap of 5 to 9, pos 3 and count 4, head is 2 and the other two bytes come from index
    // 9; with pos 7 head is 0 and copying starts at 11.
    std::memcpy(out.data() + head, m_bytes.data() + m_gapEnd + (pos + head - m_gapStart), std::size_t(count - head));
    return out;
}

qsizetype TextBuffer::findEither(qsizetype from, qsizetype to, char c, char d) const
{
    // at() checks no bounds, so the range must lie within 0 and size().
    for (qsizetype i = from; i < to; ++i) {
        const char b = char(at(i));
        if (b == c || b == d)
            return i;
    }
    return to;
}

qsizetype TextBuffer::findEitherBackwards(qsizetype from, qsizetype before, char c, char d) const
{
    for (qsizetype i = before - 1; i >= from; --i) {
        const char b = char(at(i));
        if (b == c || b == d)
            return i;
    }
    return -1;
}
