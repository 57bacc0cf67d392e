#include "gridwidget/inplaceedit.h"

#include "base/guardedcall.h"
#include "gridcore/codepage.h"
#include "gridcore/textbuffer.h"
#include "gridwidget/textglyphs.h"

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

// There is one step of undo, and a run of typing is one step: typing on where the last typing
// stopped adds to it.
constexpr bool typingStep = true;

} // namespace

bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QByteArray bytes = codepage::fromUnicode(text);
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 32; });
}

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
}

void TInplaceEdit::unbind()
{
    m_text = nullptr;
    m_undo = UndoStep();
    m_anchor = m_caret = m_lineStart = m_lineEnd = m_first = 0;
    m_selecting = false;
}

void TInplaceEdit::reload()
{
    m_undo = UndoStep();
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
    if (m_caret <= m_first + fitting && (m_caret < m_first + fitting || glyphs().width(*m_text, m_first, m_caret) < room))
        return;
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

bool TInplaceEdit::replaceSelection(QByteArray bytes, bool typing)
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

    // One step of undo: typing on where the last typing stopped adds to it. What the step
    // needs is made first and the text changed next, so that memory running out on the way
    // leaves text and undo as they were.
    const bool goesOn = typing && removed == 0 && m_undo.valid && m_undo.typing && m_undo.pos + m_undo.length == start;
    UndoStep step;
    if (!goesOn) {
        step.valid = true;
        step.typing = typing;
        step.pos = start;
        step.length = bytes.size();
        step.removed = m_text->mid(start, removed);
    }
    // Along the caret's line, its end moves by what changed; a change with a line break in it
    // or reaching past the line makes the line be found again.
    const bool alongLine = start >= m_lineStart && start + removed <= m_lineEnd
        && !bytes.contains('\r') && !bytes.contains('\n');
    m_text->replace(start, removed, bytes);
    if (goesOn)
        m_undo.length += bytes.size();
    else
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
    restartBlinking();
    update();
    emit textEdited();
}

void TInplaceEdit::insertTyped(const QString &text)
{
    replaceSelection(codepage::fromUnicode(text), typingStep);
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
    replaceSelection(QByteArray(), false);
}

void TInplaceEdit::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void TInplaceEdit::paste()
{
    if (!m_text)
        return;
    // No more of the clipboard's text is converted than the box has room for.
    const qsizetype room = maxLength - (size() - (selectionEnd() - selectionStart()));
    replaceSelection(codepage::fromPasted(QApplication::clipboard()->text(), room), false);
}

void TInplaceEdit::deleteSelection()
{
    if (hasSelection())
        replaceSelection(QByteArray(), false);
}

void TInplaceEdit::selectAll()
{
    setSelection(0, size());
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
            replaceSelection(QByteArrayLiteral("\r\n"), false);
        else
            emit enterPressed();
        return;
    case Qt::Key_Escape:
        return;
    case Qt::Key_F2:
        if (!ctrl)
            moveCaretToEnd();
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
        return;
    case Qt::Key_Home:
        if (!alt)
            setCaret(ctrl ? 0 : m_lineStart, shift);
        return;
    case Qt::Key_End:
        if (!alt)
            setCaret(ctrl ? size() : m_lineEnd, shift);
        return;
    case Qt::Key_Backspace:
        if (alt && !ctrl && !shift) {
            undo();
        } else if (!ctrl && !alt) {
            if (!hasSelection())
                m_anchor = previousStop(m_caret);
            replaceSelection(QByteArray(), false);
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
            replaceSelection(QByteArray(), false);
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
    if (alt || !isTypedText(event->text()))
        return;
    insertTyped(event->text());
}

void TInplaceEdit::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
    // Only the finished text is typed; a composition under way shows nothing in the box.
    if (m_text && isTypedText(event->commitString()))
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
    if (!m_text)
        return 0;
    if (x < textInset)
        return m_first > m_lineStart ? previousStop(m_first) : m_first;
    int used = textInset;
    qsizetype pos = m_first;
    while (pos < m_lineEnd) {
        const int advance = glyphs().advance(m_text->at(pos));
        if (x < used + (advance + 1) / 2)
            break;
        used += advance;
        ++pos;
        // Past the box's right edge one character more comes into view, and no further.
        if (used > width() - textInset)
            break;
    }
    return pos;
}

void TInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_selecting = true;
    setCaret(positionAt(event->position().toPoint().x()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && event->buttons().testFlag(Qt::LeftButton))
        setCaret(positionAt(event->position().toPoint().x()), true);
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_text)
        return;
    setFocus(Qt::MouseFocusReason);
    qsizetype pos = positionAt(event->position().toPoint().x());
    if (pos >= m_lineEnd && pos > m_lineStart)
        --pos;
    if (pos >= size()) {
        setCaret(pos, false);
        return;
    }
    // The word under the pointer, or the blanks there.
    const bool blank = isBlank(m_text->at(pos));
    qsizetype start = pos;
    qsizetype end = pos;
    while (start > m_lineStart && isBlank(m_text->at(start - 1)) == blank && !isBreak(m_text->at(start - 1)))
        --start;
    while (end < m_lineEnd && isBlank(m_text->at(end)) == blank)
        ++end;
    setSelection(start, end);
}

void TInplaceEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The text box's own menu, in the toolkit's German.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char *text, bool enabled, auto &&action) {
        QAction *entry = menu->addAction(QCoreApplication::translate("QLineEdit", text));
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, [action] { callGuarded(action); });
    };
    const bool pastable = !QApplication::clipboard()->text().isEmpty();
    add("&Undo", canUndo(), [this] { undo(); });
    menu->addSeparator();
    add("Cu&t", hasSelection(), [this] { cut(); });
    add("&Copy", hasSelection(), [this] { copy(); });
    add("&Paste", pastable, [this] { paste(); });
    add("Delete", hasSelection(), [this] { deleteSelection(); });
    menu->addSeparator();
    add("Select All", size() > 0, [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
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
    m_selecting = false;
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
    if (event->timerId() != m_blink.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    update();
}
