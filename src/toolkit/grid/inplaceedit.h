#pragma once

#include <QMargins>
#include <QPlainTextEdit>
#include <QTextBlock>

class TStringGrid;

// The grid's in-place editor: the platform's text box, frameless, one row high, laid over the
// current cell. It shows one line that scrolls sideways, and scrolls to a new line inside its
// box when the text has one. It tells its grid of every change the user makes, and leaves the
// keys that move between cells to the grid.
//
// A double click on the current cell opens the editor with its first press; the second comes
// on the editor, which selects the word under the pointer. The platform makes that pair a
// double click by itself, since it counts the clicks of a window, not of a widget.
class TInplaceEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TInplaceEdit(TStringGrid *grid);

    // Takes a cell's text, all of it selected. Loading is not a change by the user.
    void loadText(const QString &text);
    // The text as a cell holds it: lines separated by "\n".
    QString cellText() const;
    // Whether the user has changed the text since it was last loaded.
    bool changedSinceLoad() const { return m_changedSinceLoad; }
    void moveCaretToEnd();
    // The line the box shows, counted from 0, and the room between the box's edges and its text.
    int shownLine() const { return firstVisibleBlock().blockNumber(); }
    QMargins textMargins() const { return viewportMargins(); }

    // The place of the text inside the box: where the grid draws a cell's text.
    static constexpr int textInset = 2;

signals:
    // The user changed the text: by typing, deleting, cutting, pasting or undoing.
    void textEdited();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TStringGrid *m_grid;
    bool m_loading = false;
    bool m_changedSinceLoad = false;
};

// Whether a key's text is characters to type: printable, no control characters.
bool isTypedText(const QString &text);
