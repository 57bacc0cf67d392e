#include "gridwidget/inplaceedit.h"

#include "base/guardedcall.h"
#include "gridcore/codepage.h"
#include "gridcore/textbuffer.h"
#include "gridwidget/textglyphs.h"
#include "platform/clipboardtext.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

bool isBreak(uchar b)
{
    return b == '\r' || b == '\n';
}

// Words end at blanks: spaces, tabs and line breaks.
bool isBlank(uchar b)
{
    return b == ' ' || b == '\t' || isBreak(b);
}

// How often a drag held past the edge of the text moves the selection on by itself.
constexpr int dragScrollInterval = 100;

} // namespace

TInplaceEdit::TInplaceEdit(QWidget *grid, const TextGlyphs &glyphs) : QWidget(grid), m_glyphs(&glyphs)
{
    setObjectName(QStringLiteral("InplaceEditor"));
    // Reached by a click, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Dead keys and Compose sequences come as composed text from the input method.
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    hide();
}

qsizetype TInplaceEdit::size() const
{
    return m_text ? m_text->size() : 0;
}

void TInplaceEdit::bind(TextBuffer *text)
{
    m_text = text;
    reload();
    m_viewAsDrawn = true;
}

void TInplaceEdit::unbind()
{
    m_text = nullptr;
    m_undo = UndoStep();
    m_anchor = m_caret = m_lineStart = m_lineEnd = m_first = 0;
    m_viewAsDrawn = false;
    stopDragging();
}

void TInplaceEdit::reload()
{
    m_undo = UndoStep();
    m_viewAsDrawn = false;
    stopDragging();
    m_first = 0;
    m_lineStart = m_lineEnd = 0;
    setSelection(0, size());
}

QString TInplaceEdit::cellText() const
{
    return m_text ? codepage::toUnicode(m_text->toBytes()) : QString();
}

QString TInplaceEdit::selectedText() const
{
    if (!m_text)
        return QString();
    return codepage::toUnicode(m_text->mid(selectionStart(), selectionEnd() - selectionStart()));
}

void TInplaceEdit::moveCaretToEnd()
{
    setCaret(size(), false);
}

int TInplaceEdit::shownLine() const
{
    int line = 0;
    for (qsizetype i = 0; i < m_lineStart; i = nextStop(i)) {
        if (isBreak(m_text->at(i)))
            ++line;
    }
    return line;
}

qsizetype TInplaceEdit::nextStop(qsizetype pos) const
{
    if (pos >= size())
        return size();
    if (m_text->at(pos) == '\r' && pos + 1 < size() && m_text->at(pos + 1) == '\n')
        return pos + 2;
    return pos + 1;
}

qsizetype TInplaceEdit::previousStop(qsizetype pos) const
{
    if (pos <= 0)
        return 0;
    if (m_text->at(pos - 1) == '\n' && pos >= 2 && m_text->at(pos - 2) == '\r')
        return pos - 2;
    return pos - 1;
}

qsizetype TInplaceEdit::wordStart(qsizetype pos) const
{
    while (pos > 0 && isBlank(m_text->at(pos - 1)))
        --pos;
    while (pos > 0 && !isBlank(m_text->at(pos - 1)))
        --pos;
    return pos;
}

qsizetype TInplaceEdit::nextWordStart(qsizetype pos) const
{
    const qsizetype end = size();
    while (pos < end && !isBlank(m_text->at(pos)))
        ++pos;
    while (pos < end && isBlank(m_text->at(pos)))
        ++pos;
    return pos;
}

std::pair<qsizetype, qsizetype> TInplaceEdit::segmentAround(qsizetype pos, qsizetype lineStart, qsizetype lineEnd) const
{
    if (pos < lineStart || pos >= lineEnd)
        return {pos, pos};
    const bool blank = isBlank(m_text->at(pos));
    qsizetype start = pos;
    qsizetype end = pos;
    while (start > lineStart && isBlank(m_text->at(start - 1)) == blank)
        --start;
    while (end < lineEnd && isBlank(m_text->at(end)) == blank)
        ++end;
    return {start, end};
}

// The caret's line is found again only when the caret has left it; along the line, the
// known ends suffice.
void TInplaceEdit::findCaretLine()
{
    if (!m_text) {
        m_lineStart = m_lineEnd = 0;
        return;
    }
    // A caret never stands inside a CR LF pair.
    if (m_caret > 0 && m_caret < size() && m_text->at(m_caret - 1) == '\r' && m_text->at(m_caret) == '\n')
        ++m_caret;
    if (m_caret >= m_lineStart && m_caret <= m_lineEnd && m_lineEnd <= size()
        && (m_lineStart == 0 || isBreak(m_text->at(m_lineStart - 1)))
        && (m_lineEnd == size() || isBreak(m_text->at(m_lineEnd))))
        return;
    m_lineStart = m_text->findEitherBackwards(0, m_caret, '\r', '\n') + 1;
    m_lineEnd = m_text->findEither(m_caret, size(), '\r', '\n');
}

void TInplaceEdit::scrollToCaret()
{
    // A caret on another line shows that line from its start; one left of the view scrolls
    // the view to it.
    if (m_first < m_lineStart || m_first > m_lineEnd)
        m_first = m_lineStart;
    if (m_first > m_caret)
        m_first = m_caret;
    if (!m_text)
        return;
    const int room = std::max(textWidth(), 1);
    // Measured no further than the box is wide.
    const qsizetype fitting = glyphs().fit(*m_text, m_first, room);
    if (m_caret <= m_first + fitting
        && (m_caret < m_first + fitting || glyphs().width(*m_text, m_first, m_caret) < room)) {
        // No room is left empty at the right while text is hidden at the left: after a deletion
        // the line comes back so that its end stands at the edge, as a caret there would.
        if (m_first > m_lineStart && m_first + glyphs().fit(*m_text, m_first, room, '\r', '\n') >= m_lineEnd) {
            int used = glyphs().width(*m_text, m_first, m_lineEnd);
            while (m_first > m_lineStart && used + glyphs().advance(m_text->at(m_first - 1)) < room) {
                used += glyphs().advance(m_text->at(m_first - 1));
                --m_first;
            }
        }
        return;
    }
    // The caret is past the right edge: the line is shown so that it stands at the edge.
    qsizetype first = m_caret;
    int used = 0;
    while (first > m_lineStart && used + glyphs().advance(m_text->at(first - 1)) < room) {
        used += glyphs().advance(m_text->at(first - 1));
        --first;
    }
    m_first = first;
}

void TInplaceEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    const qsizetype oldAnchor = m_anchor;
    const qsizetype oldCaret = m_caret;
    m_anchor = std::clamp<qsizetype>(anchor, 0, size());
    m_caret = std::clamp<qsizetype>(caret, 0, size());
    findCaretLine();
    scrollToCaret();
    restartBlinking();
    update();
    if (m_anchor != oldAnchor || m_caret != oldCaret)
        emit caretMoved();
}

void TInplaceEdit::setCaret(qsizetype caret, bool keepAnchor)
{
    setSelection(keepAnchor ? m_anchor : caret, caret);
}

bool TInplaceEdit::replaceSelection(QByteArray bytes, EditKind kind)
{
    if (!m_text)
        return false;
    const qsizetype start = selectionStart();
    const qsizetype removed = selectionEnd() - start;
    const qsizetype room = std::max<qsizetype>(0, maxLength - (size() - removed));
    if (bytes.size() > room)
        bytes.truncate(room);
    if (bytes.isEmpty() && removed == 0)
        return false;

    // One step of undo: typing on where the last typing stopped adds to it, and so does
    // deleting on next to where the last deletion was, forward with Delete and backward with
    // Backspace. What the step needs is made first and the text changed next, so that memory
    // running out on the way leaves text and undo as they were.
    const bool typesOn = kind == EditKind::Typing && removed == 0 && m_undo.valid && m_undo.kind == EditKind::Typing
        && m_undo.pos + m_undo.length == start;
    const bool deletesOn = kind == EditKind::Deleting && bytes.isEmpty() && m_undo.valid
        && m_undo.kind == EditKind::Deleting && m_undo.length == 0
        && (start == m_undo.pos || start + removed == m_undo.pos);
    const bool goesOn = typesOn || deletesOn;
    UndoStep step;
    if (!goesOn) {
        step.valid = true;
        step.kind = kind;
        step.pos = start;
        step.length = bytes.size();
        step.removed = m_text->mid(start, removed);
    } else if (deletesOn) {
        // Deleting takes nothing the text needs, so the step grows before the text changes.
        const QByteArray deleted = m_text->mid(start, removed);
        if (start == m_undo.pos)
            m_undo.removed.append(deleted);
        else
            m_undo.removed.prepend(deleted);
        m_undo.pos = start;
    }
    // Along the caret's line, its end moves by what changed; a change with a line break in it
    // or reaching past the line makes the line be found again.
    const bool alongLine = start >= m_lineStart && start + removed <= m_lineEnd && !bytes.contains('\r')
        && !bytes.contains('\n');
    m_text->replace(start, removed, bytes);
    if (typesOn)
        m_undo.length += bytes.size();
    else if (!goesOn)
        m_undo = std::move(step);
    if (alongLine)
        m_lineEnd += bytes.size() - removed;
    else
        m_lineEnd = -1;
    m_anchor = m_caret = start + bytes.size();
    findCaretLine();
    scrollToCaret();
    changed();
    return true;
}

void TInplaceEdit::changed()
{
    m_viewAsDrawn = false;
    restartBlinking();
    update();
    emit textEdited();
}

void TInplaceEdit::insertTyped(const QString &text)
{
    replaceSelection(codepage::fromUnicode(text), EditKind::Typing);
}

void TInplaceEdit::undo()
{
    if (!m_text || !m_undo.valid)
        return;
    // There is one step to undo, and undoing the undo does the change again.
    UndoStep redo;
    redo.valid = true;
    redo.pos = m_undo.pos;
    redo.length = m_undo.removed.size();
    redo.removed = m_text->mid(m_undo.pos, m_undo.length);
    m_text->replace(m_undo.pos, m_undo.length, m_undo.removed);
    m_undo = std::move(redo);
    m_anchor = m_caret = m_undo.pos + m_undo.length;
    m_lineEnd = -1;
    findCaretLine();
    scrollToCaret();
    changed();
}

void TInplaceEdit::cut()
{
    if (!hasSelection())
        return;
    copy();
    replaceSelection(QByteArray(), EditKind::Deleting);
}

void TInplaceEdit::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void TInplaceEdit::paste(QClipboard::Mode mode)
{
    if (!m_text)
        return;
    // No more of the clipboard's text is converted than the box has room for.
    const qsizetype room = maxLength - (size() - (selectionEnd() - selectionStart()));
    replaceSelection(codepage::fromPasted(clipboardtext::read(mode, room), room), EditKind::Other);
}

void TInplaceEdit::deleteSelection()
{
    if (hasSelection())
        replaceSelection(QByteArray(), EditKind::Deleting);
}

void TInplaceEdit::selectAll()
{
    setSelection(0, size());
    offerSelection();
}

// A copy of the selection, which stays what was selected when the selection changes later.
void TInplaceEdit::offerSelection() const
{
    QClipboard *clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

bool TInplaceEdit::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab neither move the focus on nor type a tab.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::WindowDeactivate && m_focusLentToMenu) {
        // The window going inactive ends the menu loop: the focus the menu held is lost now.
        m_focusLentToMenu = false;
        m_blink.stop();
        m_caretShown = false;
        update();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys are the box's, before any shortcut of the window.
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier
            || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (key->key() != Qt::Key_F10)
                event->accept();
        }
    }
    return QWidget::event(event);
}

// Memory may run out while the text changes. The error is caught here, before it can unwind
// through Qt's frames, and shown in the default error box; the text stays as it was.
void TInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    callGuarded([this, event] { handleKey(event); });
}

void TInplaceEdit::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Whatever the box does not take goes nowhere else: only the keys below are the grid's.
    event->accept();
    if (!m_text)
        return;
    m_viewAsDrawn = false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        emit cellKeyPressed(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            replaceSelection(QByteArrayLiteral("\r\n"), EditKind::Other);
        else
            emit enterPressed();
        return;
    case Qt::Key_Escape:
        return;
    case Qt::Key_F2:
        if (!ctrl)
            moveCaretToEnd();
        return;
    case Qt::Key_F10:
        // Shift+F10 is the keyboard's other way to the context menu, beside the Menu key.
        if (shift && !ctrl && !alt)
            showContextMenuAtCaret();
        return;
    case Qt::Key_Left:
        if (alt)
            return;
        if (ctrl)
            setCaret(wordStart(m_caret), shift);
        else if (hasSelection() && !shift)
            setCaret(selectionStart(), false);
        else
            setCaret(previousStop(m_caret), shift);
        if (shift)
            offerSelection();
        return;
    case Qt::Key_Right:
        if (alt)
            return;
        if (ctrl)
            setCaret(nextWordStart(m_caret), shift);
        else if (hasSelection() && !shift)
            setCaret(selectionEnd(), false);
        else
            setCaret(nextStop(m_caret), shift);
        if (shift)
            offerSelection();
        return;
    case Qt::Key_Home:
        if (alt)
            return;
        setCaret(ctrl ? 0 : m_lineStart, shift);
        if (shift)
            offerSelection();
        return;
    case Qt::Key_End:
        if (alt)
            return;
        setCaret(ctrl ? size() : m_lineEnd, shift);
        if (shift)
            offerSelection();
        return;
    case Qt::Key_Backspace:
        if (alt && !ctrl && !shift) {
            undo();
        } else if (!ctrl && !alt) {
            if (!hasSelection())
                m_anchor = previousStop(m_caret);
            replaceSelection(QByteArray(), EditKind::Deleting);
        }
        return;
    case Qt::Key_Delete:
        if (ctrl || alt)
            return;
        if (shift) {
            cut();
        } else {
            if (!hasSelection())
                m_anchor = nextStop(m_caret);
            replaceSelection(QByteArray(), EditKind::Deleting);
        }
        return;
    case Qt::Key_Insert:
        if (alt)
            return;
        if (ctrl && !shift)
            copy();
        else if (shift && !ctrl)
            paste();
        return;
    default:
        break;
    }
    if (ctrl && !alt) {
        switch (event->key()) {
        case Qt::Key_X:
            cut();
            return;
        case Qt::Key_C:
            copy();
            return;
        case Qt::Key_V:
            paste();
            return;
        case Qt::Key_Z:
            undo();
            return;
        case Qt::Key_A:
            selectAll();
            return;
        default:
            return;
        }
    }
    // A letter typed with Alt held belongs to the menu bar, never to the text.
    if (alt || !codepage::isTypedText(event->text()))
        return;
    insertTyped(event->text());
}

void TInplaceEdit::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
    // Only the finished text is typed; a composition under way shows nothing in the box.
    if (m_text && codepage::isTypedText(event->commitString()))
        callGuarded([this, event] { insertTyped(event->commitString()); });
}

QVariant TInplaceEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const int x = m_text ? glyphs().width(*m_text, m_first, std::max(m_first, m_caret)) : 0;
        return QRect(textInset + x, textInset, 1, glyphs().height());
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TInplaceEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    if (!m_text)
        return;
    const TextGlyphs &font = glyphs();
    const QRect textArea(textInset, 0, std::max(textWidth(), 0), height());
    painter.setClipRect(textArea);
    // The shown part of the caret's line, and no more.
    const qsizetype shown = font.fit(*m_text, m_first, textWidth() + 1, '\r', '\n');
    const qsizetype end = m_first + shown;
    const QPoint origin(textInset, textInset);
    auto xOf = [&](qsizetype pos) { return font.width(*m_text, m_first, std::clamp(pos, m_first, end)); };

    const bool showSelection = looksFocused() && hasSelection();
    const qsizetype selStart = showSelection ? std::clamp(selectionStart(), m_first, end) : end;
    const qsizetype selEnd = showSelection ? std::clamp(selectionEnd(), m_first, end) : end;
    painter.setPen(colours.color(QPalette::Text));
    font.draw(painter, origin, *m_text, m_first, selStart);
    if (selEnd > selStart) {
        const int left = xOf(selStart);
        const int right = xOf(selEnd);
        painter.fillRect(QRect(origin.x() + left, origin.y(), right - left, font.height()),
                         colours.color(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        font.draw(painter, origin + QPoint(left, 0), *m_text, selStart, selEnd);
        painter.setPen(colours.color(QPalette::Text));
    }
    font.draw(painter, origin + QPoint(xOf(selEnd), 0), *m_text, selEnd, end);

    if (m_caretShown && looksFocused()) {
        painter.setClipping(false);
        const int x = origin.x() + xOf(m_caret);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(x, origin.y(), 1, font.height()), Qt::white);
    }
}

qsizetype TInplaceEdit::positionAt(int x) const
{
    return walkTo(x, true);
}

qsizetype TInplaceEdit::characterAt(int x) const
{
    return walkTo(x, false);
}

// Walks the shown line from its first character to x. A caret stop is nearer to the pointer
// once it is past the middle of the character before it; a character is under the pointer up
// to its right edge.
qsizetype TInplaceEdit::walkTo(int x, bool nearestStop) const
{
    if (!m_text)
        return 0;
    if (x < textInset)
        return m_first > m_lineStart ? previousStop(m_first) : m_first;
    int used = textInset;
    qsizetype pos = m_first;
    while (pos < m_lineEnd) {
        const int advance = glyphs().advance(m_text->at(pos));
        if (x < used + (nearestStop ? (advance + 1) / 2 : advance))
            break;
        used += advance;
        ++pos;
        // Past the box's right edge one character more comes into view, and no further.
        if (used > width() - textInset)
            break;
    }
    return pos;
}

qsizetype TInplaceEdit::characterAtAsDrawn(int x) const
{
    int used = textInset;
    qsizetype pos = 0;
    while (pos < size()) {
        const int advance = glyphs().advance(m_text->at(pos));
        if (x < used + advance || used > width())
            break;
        used += advance;
        ++pos;
    }
    return pos;
}

void TInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_viewAsDrawn = false;
    m_selecting = true;
    m_selectingWords = false;
    setCaret(positionAt(event->position().toPoint().x()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const int x = event->position().toPoint().x();
    if (m_selectingWords)
        selectWordsTo(characterAt(x));
    else
        setCaret(positionAt(x), true);
    // Held past an edge of the text, the button goes on selecting by itself until it is
    // released or the pointer comes back.
    m_dragDirection = x < textInset ? -1 : x >= width() - textInset ? 1 : 0;
    if (m_dragDirection == 0)
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start(dragScrollInterval, this);
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_selecting)
            offerSelection();
        stopDragging();
    } else if (event->button() == Qt::MiddleButton && m_text && rect().contains(event->position().toPoint())
               && QApplication::clipboard()->supportsSelection()) {
        // The primary selection goes in at the pointer, by the rules of any paste.
        setFocus(Qt::MouseFocusReason);
        m_viewAsDrawn = false;
        setCaret(positionAt(event->position().toPoint().x()), false);
        callGuarded([this] { paste(QClipboard::Selection); });
    }
}

void TInplaceEdit::stopDragging()
{
    m_selecting = false;
    m_selectingWords = false;
    m_dragDirection = 0;
    m_dragScroll.stop();
}

void TInplaceEdit::selectWordsTo(qsizetype pos)
{
    if (pos >= m_wordEnd)
        setSelection(m_wordStart, pos >= m_lineEnd ? m_lineEnd : segmentAround(pos, m_lineStart, m_lineEnd).second);
    else if (pos < m_wordStart)
        setSelection(m_wordEnd, segmentAround(pos, m_lineStart, m_lineEnd).first);
    else
        setSelection(m_wordStart, m_wordEnd);
}

// One step of a drag held past an edge: a character, or a word after a double click, further
// that way. The view follows the caret.
void TInplaceEdit::dragScrollStep()
{
    if (!m_selecting || !m_text || m_dragDirection == 0) {
        m_dragScroll.stop();
        return;
    }
    if (m_dragDirection > 0) {
        if (m_caret >= m_lineEnd)
            return;
        if (!m_selectingWords)
            setCaret(nextStop(m_caret), true);
        else if (m_caret < m_wordStart)
            // The selection reaches left of the double-clicked word: its first word goes.
            selectWordsTo(segmentAround(m_caret, m_lineStart, m_lineEnd).second);
        else
            selectWordsTo(m_caret);
    } else if (!m_selectingWords) {
        if (m_caret > m_lineStart)
            setCaret(previousStop(m_caret), true);
    } else if (m_caret > m_wordEnd) {
        // The selection reaches right of the double-clicked word: its last word goes.
        selectWordsTo(segmentAround(m_caret - 1, m_lineStart, m_lineEnd).first - 1);
    } else if (selectionStart() > m_lineStart) {
        selectWordsTo(selectionStart() - 1);
    }
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_text)
        return;
    setFocus(Qt::MouseFocusReason);
    const int x = event->position().toPoint().x();
    qsizetype lineStart = m_lineStart;
    qsizetype lineEnd = m_lineEnd;
    qsizetype pos = 0;
    if (m_viewAsDrawn && size() > 0) {
        // The first click opened the editor, which may have scrolled the text since: the word
        // is found where the grid drew it.
        pos = std::min(characterAtAsDrawn(x), size() - 1);
        lineStart = m_text->findEitherBackwards(0, pos, '\r', '\n') + 1;
        lineEnd = m_text->findEither(pos, size(), '\r', '\n');
        m_first = lineStart;
    } else {
        pos = characterAt(x);
        if (pos >= m_lineEnd && pos > m_lineStart)
            --pos;
    }
    m_viewAsDrawn = false;
    if (pos >= size()) {
        setCaret(pos, false);
        return;
    }
    // The word under the pointer, or the blanks there; a drag from here goes on by words.
    const auto [start, end] = segmentAround(pos, lineStart, lineEnd);
    m_selecting = true;
    m_selectingWords = true;
    m_wordStart = start;
    m_wordEnd = end;
    setSelection(start, end);
}

void TInplaceEdit::contextMenuEvent(QContextMenuEvent *event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

// Where the Menu key shows the menu: on the caret.
void TInplaceEdit::showContextMenuAtCaret()
{
    const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    showContextMenu(mapToGlobal(at));
}

void TInplaceEdit::showContextMenu(const QPoint &globalPos)
{
    // The text box's own menu, in the toolkit's German.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char *text, bool enabled, auto &&action) {
        QAction *entry = menu->addAction(QCoreApplication::translate("QLineEdit", text));
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, [action] { callGuarded(action); });
    };
    // Only whether text is offered: the text itself is fetched when it is pasted.
    const bool pastable = clipboardtext::offered(QClipboard::Clipboard);
    add("&Undo", canUndo(), [this] { undo(); });
    menu->addSeparator();
    add("Cu&t", hasSelection(), [this] { cut(); });
    add("&Copy", hasSelection(), [this] { copy(); });
    add("&Paste", pastable, [this] { paste(); });
    add("Delete", hasSelection(), [this] { deleteSelection(); });
    menu->addSeparator();
    add("Select All", size() > 0, [this] { selectAll(); });
    menu->popup(globalPos);
}

void TInplaceEdit::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void TInplaceEdit::focusInEvent(QFocusEvent *event)
{
    m_focusLentToMenu = false;
    restartBlinking();
    update();
    QWidget::focusInEvent(event);
}

void TInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // A menu opening, or the menu bar taking the keys for its keyboard mode, leaves the box as
    // it is, its caret too: the classic menu loop takes no focus from the window's control.
    m_focusLentToMenu = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason;
    stopDragging();
    if (!m_focusLentToMenu) {
        m_blink.stop();
        m_caretShown = false;
        update();
    }
    emit focusLost(event);
    QWidget::focusOutEvent(event);
}

void TInplaceEdit::restartBlinking()
{
    m_caretShown = true;
    const int period = QApplication::cursorFlashTime() / 2;
    if (looksFocused() && period > 0)
        m_blink.start(period, this);
    else
        m_blink.stop();
}

void TInplaceEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_dragScroll.timerId()) {
        callGuarded([this] { dragScrollStep(); });
        return;
    }
    if (event->timerId() != m_blink.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    update();
}
