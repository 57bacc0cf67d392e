#include "toolkit/grid/inplaceedit.h"

#include "toolkit/grid/stringgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const char32_t ch : text.toUcs4()) {
        if (ch < 32 || ch == 127 || !QChar::isPrint(ch))
            return false;
    }
    return true;
}

TInplaceEdit::TInplaceEdit(TStringGrid *grid) : QPlainTextEdit(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("InplaceEditor"));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    // Reached by a click, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    document()->setDocumentMargin(0);
    // The text starts where the grid draws a cell's text, and stops short of the right edge.
    setViewportMargins(textInset, textInset, textInset, 0);
    // The strips around the text area are the box's own background, as white as the text's.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The margin strips belong to the text box too: they must not show the grid's cursor.
    setCursor(Qt::IBeamCursor);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_changedSinceLoad = true;
        emit textEdited();
    });
}

void TInplaceEdit::loadText(const QString &text)
{
    m_loading = true;
    setPlainText(text);
    m_loading = false;
    m_changedSinceLoad = false;
    selectAll();
}

QString TInplaceEdit::cellText() const
{
    // The raw text keeps every character as typed; only the separators between lines are
    // the document's own.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void TInplaceEdit::moveCaretToEnd()
{
    moveCursor(QTextCursor::End);
}

bool TInplaceEdit::event(QEvent *event)
{
    // Tab and Shift+Tab neither move the focus on nor type a tab.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Whatever the box does not take goes nowhere else: only the keys below are the grid's.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_grid->handleGridKey(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            insertPlainText(QStringLiteral("\n"));
        else
            m_grid->CloseEditor();
        return;
    case Qt::Key_Escape:
        return;
    case Qt::Key_F2:
        if (!ctrl)
            moveCaretToEnd();
        return;
    case Qt::Key_Insert:
        if (!shift && !ctrl)
            return;
        break;
    default:
        // A letter typed with Alt held belongs to the menu bar, never to the text.
        if (alt && !ctrl && isTypedText(event->text()))
            return;
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
    event->accept();
}

void TInplaceEdit::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void TInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    if (QApplication::focusWidget() == m_grid)
        m_grid->focusComesFromEditor();
    m_grid->editorFocusOut(event);
    QPlainTextEdit::focusOutEvent(event);
}
