#pragma once

#include <QBasicTimer>
#include <QByteArray>
#include <QClipboard>
#include <QKeyEvent>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <utility>

class TextBuffer;
class TextGlyphs;

// The grid's in-place editor: a plain text box, frameless, one row high, laid over the
// current cell. It edits the bound cell's stored text in place, so every change is in
// the cell the moment it is made. It shows the line the caret is on, scrolled sideways to keep
// the caret in view, and leaves the keys that move between cells to the grid.
//
// Its text is Windows-1252 like every other: a typed or pasted character outside the code page
// becomes "?", and a pasted text ends at its first NUL. Line breaks are kept as they come, CR LF
// too; Ctrl+Enter starts a new line with CR LF.
//
// The box holds at most maxLength characters. Typing beyond that is refused and a paste is cut
// to what still fits.
//
// Everything it does costs what the part of the text in view costs, not what the whole text
// does: typing into a megabyte is as quick as typing into a word.
//
// A double click on the current cell opens the editor with its first press; the second comes
// on the editor, which selects the word under the pointer. The platform makes that pair a
// double click by itself, since it counts the clicks of a window, not of a widget. The word is
// the one the user saw under the pointer: the cell's text as the grid drew it, from its start,
// even though opening the editor has scrolled it to the end meanwhile.
//
// A drag selects; after a double click it selects whole words. Held past an edge of the text,
// the button keeps the selection growing and the text scrolling by itself. What the user
// selects becomes the primary selection where the platform has one, and a middle click
// pastes the primary selection at the pointer, as Ctrl+V pastes the clipboard.
//
// The box knows nothing of its grid: it tells what happened by its signals, and the grid decides.
class TInplaceEdit : public QWidget
{
    Q_OBJECT

public:
    // Draws its text with the glyphs its grid draws cells with.
    TInplaceEdit(QWidget *grid, const TextGlyphs &glyphs);
    void setGlyphs(const TextGlyphs &glyphs) { m_glyphs = &glyphs; }

    // The most characters the box holds: a mebibyte of the code page's bytes. With at most one
    // step of undo beside it, the text box never holds more than a few of them.
    static constexpr qsizetype maxLength = qsizetype(1) << 20;

    // Binds the box to a cell's stored text, which it then changes in place; all of it is
    // selected. Binding is not a change by the user.
    void bind(TextBuffer *text);
    void unbind();
    bool isBound() const { return m_text != nullptr; }
    // The bound text was replaced from outside: all of it is selected again.
    void reload();

    // The text as a cell holds it.
    QString cellText() const;
    qsizetype caretPosition() const { return m_caret; }
    qsizetype selectionAnchor() const { return m_anchor; }
    QString selectedText() const;
    void moveCaretToEnd();
    // The line the box shows, counted from 0, and the room between the box's edges and its text.
    int shownLine() const;
    QMargins textMargins() const { return QMargins(textInset, textInset, textInset, 0); }
    // The first character in view, on the caret's line.
    qsizetype firstShown() const { return m_first; }

    // The text box's own commands, as its keys and its menu give them.
    void undo();
    void cut();
    void copy() const;
    // Pastes the clipboard's text, or the primary selection's, over the selection.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void deleteSelection();
    void selectAll();
    bool canUndo() const { return m_undo.valid; }

    // The place of the text inside the box: where the grid draws a cell's text.
    static constexpr int textInset = 2;

signals:
    // The user changed the text: by typing, deleting, cutting, pasting or undoing.
    void textEdited();
    // The caret or the selection's other end moved without a change of the text.
    void caretMoved();
    // A key that moves between cells: Up, Down, PgUp or PgDn, with any modifiers. The box does
    // nothing with it; it is the grid's.
    void cellKeyPressed(QKeyEvent *event);
    // Enter without Ctrl, which ends editing.
    void enterPressed();
    // The box lost the keyboard focus; the focus is already where it went.
    void focusLost(const QFocusEvent *event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // What a change is, for undo: a run of typing and a run of deleting are one step each.
    enum class EditKind { Other, Typing, Deleting };

    // The one step of undo: the bytes that `length` bytes at `pos` took the place of.
    struct UndoStep
    {
        bool valid = false;
        EditKind kind = EditKind::Other;
        qsizetype pos = 0;
        qsizetype length = 0;
        QByteArray removed;
    };

    void handleKey(QKeyEvent *event);
    const TextGlyphs &glyphs() const { return *m_glyphs; }
    qsizetype size() const;
    int textWidth() const { return width() - 2 * textInset; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }

    // Caret stops: a CR LF pair is passed over in one step.
    qsizetype nextStop(qsizetype pos) const;
    qsizetype previousStop(qsizetype pos) const;
    qsizetype wordStart(qsizetype pos) const;
    qsizetype nextWordStart(qsizetype pos) const;
    // The word, or the run of blanks, that the character at `pos` belongs to, within a line.
    std::pair<qsizetype, qsizetype> segmentAround(qsizetype pos, qsizetype lineStart, qsizetype lineEnd) const;

    // Replaces the selection with `bytes`, cut to what the limit leaves room for. Returns
    // whether anything changed.
    bool replaceSelection(QByteArray bytes, EditKind kind);
    void insertTyped(const QString &text);
    void setCaret(qsizetype caret, bool keepAnchor);
    void setSelection(qsizetype anchor, qsizetype caret);
    void findCaretLine();
    void scrollToCaret();
    qsizetype positionAt(int x) const;
    // The character under the pointer on the shown line, as positionAt finds the nearest stop.
    qsizetype characterAt(int x) const;
    qsizetype walkTo(int x, bool nearestStop) const;
    // The character under the pointer in the cell's text as the grid draws it: all of it on one
    // line, from its first character on.
    qsizetype characterAtAsDrawn(int x) const;
    // A drag that began with a double click: the selection is the words from the one
    // double-clicked to the one with the character `pos`.
    void selectWordsTo(qsizetype pos);
    void dragScrollStep();
    void showContextMenu(const QPoint &globalPos);
    void showContextMenuAtCaret();
    void stopDragging();
    // Makes the selection the primary selection, where the platform has one.
    void offerSelection() const;
    void restartBlinking();
    // The caret and the selection show while the box has the focus, and while a menu holds it.
    bool looksFocused() const { return hasFocus() || m_focusLentToMenu; }
    void changed();

    const TextGlyphs *m_glyphs;
    TextBuffer *m_text = nullptr;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    // The caret's line: its first character and the break or end after it.
    qsizetype m_lineStart = 0;
    qsizetype m_lineEnd = 0;
    qsizetype m_first = 0;
    UndoStep m_undo;
    bool m_selecting = false;
    // The drag began with a double click on the word [m_wordStart, m_wordEnd).
    bool m_selectingWords = false;
    qsizetype m_wordStart = 0;
    qsizetype m_wordEnd = 0;
    // Held past the left (-1) or right (1) edge of the text, the drag goes on by itself.
    int m_dragDirection = 0;
    QBasicTimer m_dragScroll;
    // Bound and neither clicked nor given a key since: what the user saw is the cell as the grid
    // drew it.
    bool m_viewAsDrawn = false;
    bool m_caretShown = false;
    // The focus went to a menu or to the menu bar; the caret stays until it goes elsewhere.
    bool m_focusLentToMenu = false;
    QBasicTimer m_blink;
};
