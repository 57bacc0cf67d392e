#include "accessibility/textboundaries.h"

namespace accessibility {
namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isBlank(QChar c)
{
    return !isBreak(c) && c.isSpace();
}

bool isTerminator(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

// Whether a piece of the kind begins at `p`, for 0 < p < length. A CR LF pair is one line
// break and is never split.
bool beginsAt(const QString &text, QAccessible::TextBoundaryType boundary, qsizetype p)
{
    const QChar before = text.at(p - 1);
    const QChar here = text.at(p);
    if (before == u'\r' && here == u'\n')
        return false;
    const bool afterBreak = isBreak(before);
    switch (boundary) {
    case QAccessible::CharBoundary:
        return true;
    case QAccessible::WordBoundary:
        return afterBreak || isBreak(here) || (!isBlank(here) && (isBlank(before) || isBreak(before)));
    case QAccessible::SentenceBoundary: {
        if (afterBreak)
            return true;
        if (isBlank(here) || isBreak(here))
            return false;
        // After a terminator and at least one blank.
        qsizetype q = p - 1;
        while (q >= 0 && isBlank(text.at(q)))
            --q;
        return q < p - 1 && q >= 0 && isTerminator(text.at(q));
    }
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        return afterBreak;
    case QAccessible::NoBoundary:
        return false;
    }
    return false;
}

qsizetype pieceStart(const QString &text, QAccessible::TextBoundaryType boundary, qsizetype p)
{
    while (p > 0 && !beginsAt(text, boundary, p))
        --p;
    return p;
}

qsizetype pieceEnd(const QString &text, QAccessible::TextBoundaryType boundary, qsizetype start)
{
    const qsizetype length = text.size();
    qsizetype p = start + 1;
    while (p < length && !beginsAt(text, boundary, p))
        ++p;
    return std::min(p, length);
}

} // namespace

QString textPiece(const QString &text, TextPiece piece, QAccessible::TextBoundaryType boundary, int offset,
                  int *startOffset, int *endOffset)
{
    const qsizetype length = text.size();
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    auto answer = [&](qsizetype start, qsizetype end) {
        *startOffset = int(start);
        *endOffset = int(end);
        return text.mid(start, end - start);
    };
    if (length == 0)
        return answer(0, 0);

    qsizetype start;
    qsizetype end;
    if (boundary == QAccessible::CharBoundary && offset == length) {
        // No character stands at the end; the one before it is the last.
        start = end = length;
    } else {
        // At the end of the text, the word, sentence or line at it is the last one.
        start = pieceStart(text, boundary, std::min<qsizetype>(offset, length - 1));
        end = pieceEnd(text, boundary, start);
    }
    switch (piece) {
    case TextPiece::At:
        return answer(start, end);
    case TextPiece::Before:
        if (start == 0)
            return answer(0, 0);
        return answer(pieceStart(text, boundary, start - 1), start);
    case TextPiece::After:
        if (end >= length)
            return answer(length, length);
        return answer(end, pieceEnd(text, boundary, end));
    }
    return answer(0, 0);
}

} // namespace accessibility
