#pragma once

#include "gridcore/editorform.h"
#include "gridcore/gridcore.h"
#include "gridwidget/gridpainter.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class GridSizingInput;
class QScrollBar;
class TInplaceEdit;

// The string grid control: a sunken box of text cells with header rows and columns, a current
// cell and a selection moved by keyboard and mouse, and scroll bars that show only when needed.
// The cells' state and arithmetic live in a GridCore; the widget turns input into operations on
// it and repaints what they changed.
class TStringGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(BorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)

public:
    enum class BorderStyle { bsNone, bsSingle };
    Q_ENUM(BorderStyle)

    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    // Settings, as a stored description gives them. Changing the shape resets the texts, sizes
    // and positions; settings no grid can have throw GridSettingsError.
    const GridSettings &settings() const { return m_core.settings(); }
    void setSettings(const GridSettings &settings);
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setCtl3D(bool ctl3D);
    bool ctl3D() const { return m_ctl3D; }
    // Named colours ("clWindow"), looked up in the palette whenever the grid is drawn.
    void setColorName(const QString &name);
    void setFixedColorName(const QString &name);

    const GridCore &core() const { return m_core; }

    // The grid's operations. Rectangles and points are in client pixels: the area inside the
    // border and left of and above the scroll bars, where the cells are drawn. Every operation
    // given a column or row the grid lacks throws GridIndexError and changes nothing.
    QString CellText(int col, int row) const { return m_core.CellText(col, row); }
    void SetCellText(int col, int row, const QString &text);
    QRect CellArea(int col, int row) const { return m_core.CellArea(col, row); }
    QPoint CellAtPoint(int x, int y) const { return m_core.CellAtPoint(x, y); }
    GridAxisLayout AxisLayout(Axis axis) const { return m_core.AxisLayout(axis); }
    int colWidths(int col) const { return m_core.colWidths(col); }
    int rowHeights(int row) const { return m_core.rowHeights(row); }
    void SetCurrentCell(int col, int row, bool keepAnchor);
    void ScrollCellIntoView(int col, int row);
    void SetTopLeftCell(int col, int row);
    void SetColumnWidth(int col, int width);
    void SetRowHeight(int row, int height);
    // The notice that the view moved; the editor follows its cell.
    void ViewMoved();

    // The in-place editor, over the current cell while editing mode is on.
    void RefreshEditor();
    void OpenEditor();
    void CloseEditor();
    void StoreAndHideEditor();
    bool editingMode() const { return inEditingMode(m_editorForm); }
    EditorForm editorForm() const { return m_editorForm; }
    // Made the first time it is needed, then kept; null until then.
    TInplaceEdit *editor() const { return m_editor; }
    std::optional<QPoint> boundCell() const;

    QPoint currentCell() const { return m_core.currentCell(); }
    QPoint anchor() const { return m_core.anchor(); }
    QRect selection() const { return m_core.selection(); }
    QPoint topLeftCell() const { return m_core.topLeftCell(); }

    // The client area in the widget's own coordinates.
    QRect clientRect() const;
    QPoint clientOrigin() const { return QPoint(borderWidth(), borderWidth()); }
    QScrollBar *scrollBar(Axis axis) const { return m_bars[axis == Axis::Horizontal ? 0 : 1]; }
    static constexpr int scrollBarExtent = 16;

    // Whether the grid, or a child of it, is the control of its window that has or last had
    // the keyboard focus. The current cell is drawn focused from then on, also while the
    // window is inactive.
    bool isActiveControl() const;

    // How cell texts are drawn in the grid's font, by the grid and its editor alike.
    const TextGlyphs &glyphs() const { return *m_glyphs; }

signals:
    // The current cell, the selection or the view changed.
    void cellsChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int borderWidth() const;
    void updateAvailableSize();
    void apply(const GridChange &change);
    void repaintCells(const QRect &cells);
    void repaintCurrentCell();
    void layoutScrollBars();
    void syncScrollBars();
    void scrollBarAction(Axis axis, int action);
    void scrollBarValueChanged(Axis axis, int value);
    void updateFocusLook();
    void paintBorder(QPainter &painter) const;
    QColor namedColor(const QString &name) const;
    const GridLook &look();

    // The mouse, press to release. A press is offered to the row and column sizing first
    // (beginSizingGesture); while a gesture runs it takes the moves and the release, and a
    // release that ends one leaves the rest of the release handling out.
    void handlePress(QMouseEvent *event, bool doubleClick);
    bool beginSizingGesture(QPoint clientPoint, bool doubleClick);
    void continueSizingGesture(QPoint clientPoint, Qt::MouseButtons buttons);
    bool finishSizingGesture(QPoint clientPoint, Qt::MouseButton button);
    void selectCellAt(QPoint clientPoint);
    // The handling of one key as the grid's own, also for the keys its editor leaves to it.
    void handleGridKey(QKeyEvent *event);
    void bindEditor(QPoint cell);
    void giveFocusBackFromEditor();
    void editorTextEdited();
    // The editor lost the keyboard focus. A menu opening over it takes the mouse from a sizing
    // gesture of the grid.
    void editorFocusLost(const QFocusEvent *event);
    void cellTextChanged(QPoint cell);

    GridCore m_core;
    BorderStyle m_borderStyle = BorderStyle::bsSingle;
    bool m_ctl3D = true;
    QString m_colorName = QStringLiteral("clWindow");
    QString m_fixedColorName = QStringLiteral("clBtnFace");
    std::array<QScrollBar *, 2> m_bars {};
    std::optional<TextGlyphs> m_glyphs;
    bool m_drawnFocused = false;
    // The colours drawing uses, worked out again after a change of palette or colour names.
    std::optional<GridLook> m_look;
    bool m_syncingBars = false;
    std::unique_ptr<GridSizingInput> m_sizing;

    TInplaceEdit *m_editor = nullptr;
    // The editing state. The editor is made to match it: bound to the current cell or to none,
    // shown or hidden.
    EditorForm m_editorForm = EditorForm::Idle;
    bool m_focusFromEditor = false;
    // The keyboard focus went from the grid or its editor to the menu bar, for its keyboard mode.
    bool m_focusLentToMenu = false;
    // The last press of a mouse button fell on the border or the square between the bars.
    bool m_pressOffCells = false;
};
