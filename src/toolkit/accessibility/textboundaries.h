#pragma once

#include <QAccessible>
#include <QString>

namespace accessibility {

// Where a reader asks for a piece of text: the piece at an offset, the one before it or the one
// after it.
enum class TextPiece { At, Before, After };

// The character, word, sentence, line or paragraph of `text` at, before or after `offset`, as a
// reader asks for it, with its start and end; the whole text for NoBoundary. Every offset from 0
// to the text's length has an answer, the end of the text too, where the piece before the end is
// the one at it; an empty piece where there is none, and -1 for both ends at an offset outside
// the text. Words are runs of characters other than blanks and line breaks, each with the blanks
// after it; a sentence ends after ".", "!" or "?" and the blanks that follow, or with its line;
// a line and a paragraph are the same, since a box shows a line for each line break, and each
// takes its line break with it.
//
// Each answer walks the text once at most, so it takes a time in proportion to the text's
// length and no more.
QString textPiece(const QString &text, TextPiece piece, QAccessible::TextBoundaryType boundary, int offset,
                  int *startOffset, int *endOffset);

} // namespace accessibility
