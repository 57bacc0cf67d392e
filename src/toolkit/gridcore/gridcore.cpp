/*
 * Holds a grid's sizes, texts, current cell, selection anchor and view start, and turns them into
 * pixel geometry, scroll positions and hit tests. Columns and rows run through the same code, each
 * from its own AxisState. configure sets the state up and setAvailableSize supplies the room; both
 * end in updateScrollRanges, which settles the scroll bars and the client size. Every move of the
 * view goes through moveView, whose GridChange reports the shift. Layouts and spans are cached, so
 * whatever alters sizes, view or client area has to call forgetLayouts.
 */
#include "gridcore/gridcore.h"

#include "gridcore/codepage.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

// The least width or height of a cell in pixels; configure and setCellSize raise smaller values to
// it.
constexpr int smallestSize = 2;

int along(QPoint point, Axis axis)
{
    return axis == Axis::Horizontal ? point.x() : point.y();
}

void setAlong(QPoint &point, Axis axis, int value)
{
    if (axis == Axis::Horizontal)
        point.setX(value);
    else
        point.setY(value);
}

int along(QSize size, Axis axis)
{
    return axis == Axis::Horizontal ? size.width() : size.height();
}

// Rounds num / den to the nearest whole number, a half going away from zero; den is positive.
int roundedQuotient(qint64 num, qint64 den)
{
    // Integer division cuts towards zero, so the sign is handled apart: 5 / 2 becomes (10 + 2) / 4
    // = 3, and -5 / 2 becomes -((10 + 2) / 4) = -3.
    if (num >= 0)
        return int((2 * num + den) / (2 * den));
    return -int((-2 * num + den) / (2 * den));
}

// The cells of a that are not in b, as at most four rectangles.
void appendDifference(QList<QRect> &out, const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    if (common.isEmpty()) {
        out.append(a);
        return;
    }
    // The bands above and below take a's full width, those at the sides only the common rows, so
    // no cell is listed twice. For a of columns 0..4, rows 0..4 and b of columns 2..6, rows 2..6,
    // this gives rows 0..1 across columns 0..4, then columns 0..1 in rows 2..4.
    if (a.top() < common.top())
        out.append(QRect(QPoint(a.left(), a.top()), QPoint(a.right(), common.top() - 1)));
    if (common.bottom() < a.bottom())
        out.append(QRect(QPoint(a.left(), common.bottom() + 1), QPoint(a.right(), a.bottom())));
    if (a.left() < common.left())
        out.append(QRect(QPoint(a.left(), common.top()), QPoint(common.left() - 1, common.bottom())));
    if (common.right() < a.right())
        out.append(QRect(QPoint(common.right() + 1, common.top()), QPoint(a.right(), common.bottom())));
}

[[noreturn]] void refuseSetting(const char *name, int value)
{
    throw GridSettingsError(name, value);
}

} // namespace

GridCore::GridCore(const GridSettings &settings)
{
    configure(settings);
}

void GridCore::configure(const GridSettings &settings)
{
    // All checks come before the first assignment, so a refused setting leaves an already
    // configured grid unchanged. Keeping the fixed counts below the totals guarantees at least one
    // scrollable cell on each axis, on which the scrolling code relies.
    if (settings.ColCount < 1)
        refuseSetting("ColCount", settings.ColCount);
    if (settings.RowCount < 1)
        refuseSetting("RowCount", settings.RowCount);
    if (settings.FixedCols < 0 || settings.FixedCols >= settings.ColCount)
        refuseSetting("FixedCols", settings.FixedCols);
    if (settings.FixedRows < 0 || settings.FixedRows >= settings.RowCount)
        refuseSetting("FixedRows", settings.FixedRows);
    if (settings.GridLineWidth < 0)
        refuseSetting("GridLineWidth", settings.GridLineWidth);

    m_settings = settings;
    forgetLayouts();
    const GridOptions options = settings.Options;
    const bool vertLines = options.testAnyFlags(GridOption::goFixedVertLine | GridOption::goVertLine);
    const bool horzLines = options.testAnyFlags(GridOption::goFixedHorzLine | GridOption::goHorzLine);

    AxisState &columns = axisState(Axis::Horizontal);
    columns.sizes.assign(std::size_t(settings.ColCount), std::max(smallestSize, settings.DefaultColWidth));
    columns.fixed = settings.FixedCols;
    // An axis has a single line width for fixed and scrollable cells alike: either option is
    // enough to reserve the room for lines everywhere on it.
    columns.lineWidth = vertLines ? settings.GridLineWidth : 0;
    columns.first = settings.FixedCols;

    AxisState &rows = axisState(Axis::Vertical);
    rows.sizes.assign(std::size_t(settings.RowCount), std::max(smallestSize, settings.DefaultRowHeight));
    rows.fixed = settings.FixedRows;
    rows.lineWidth = horzLines ? settings.GridLineWidth : 0;
    rows.first = settings.FixedRows;

    // The cells are empty; their storage is made when a cell's text is first written, since
    // most cells of a grid never get one and a window is set up long before anything is typed.
    m_texts = {};
    m_current = QPoint(settings.FixedCols, settings.FixedRows);
    m_anchor = m_current;
    // The room given by an earlier setAvailableSize still applies, so the bars and the client size
    // are settled again for the new cells.
    updateScrollRanges();
}

const GridCore::AxisState &GridCore::axisState(Axis axis) const
{
    return m_axes[axis == Axis::Horizontal ? 0 : 1];
}

GridCore::AxisState &GridCore::axisState(Axis axis)
{
    return m_axes[axis == Axis::Horizontal ? 0 : 1];
}

void GridCore::checkIndex(Axis axis, int index) const
{
    if (index < 0 || index >= count(axis))
        throw GridIndexError();
}

void GridCore::checkCell(int col, int row) const
{
    checkIndex(Axis::Horizontal, col);
    checkIndex(Axis::Vertical, row);
}

int GridCore::count(Axis axis) const
{
    return int(axisState(axis).sizes.size());
}

int GridCore::fixedCount(Axis axis) const
{
    return axisState(axis).fixed;
}

int GridCore::lineWidth(Axis axis) const
{
    return axisState(axis).lineWidth;
}

int GridCore::cellSize(Axis axis, int index) const
{
    checkIndex(axis, index);
    return axisState(axis).sizes[std::size_t(index)];
}

GridChange GridCore::setCellSize(Axis axis, int index, int size)
{
    checkIndex(axis, index);
    // Raised before the comparison, so that asking for 0 on a cell that is already 2 wide counts
    // as no change.
    size = std::max(smallestSize, size);
    int &stored = axisState(axis).sizes[std::size_t(index)];
    if (stored == size) {
        GridChange nothing;
        nothing.oldTopLeft = nothing.newTopLeft = topLeftCell();
        return nothing;
    }
    stored = size;
    forgetLayouts();
    // Scroll bars may come or go and the view may have to move back, and even without either the
    // cells behind the resized one shift, hence the repaint of the whole grid.
    GridChange change = updateScrollRanges();
    change.wholeGrid = true;
    return change;
}

QString GridCore::CellText(int col, int row) const
{
    return codepage::toUnicode(cellBuffer(col, row).toBytes());
}

bool GridCore::SetCellText(int col, int row, const QString &text)
{
    // The comparison is made on code page bytes: a character the code page lacks becomes "?", so
    // writing it to a cell that holds "?" reports no change.
    const QByteArray bytes = codepage::fromUnicode(text);
    // The const overload is chosen on purpose: it reads an unwritten grid as empty without making
    // the storage, so writing an empty text there allocates nothing.
    if (std::as_const(*this).cellBuffer(col, row).equals(bytes))
        return false;
    cellBuffer(col, row).assign(bytes);
    return true;
}

const TextBuffer &GridCore::cellBuffer(int col, int row) const
{
    checkCell(col, row);
    if (m_texts.empty()) {
        // One shared empty buffer stands for every cell until the storage exists.
        static const TextBuffer empty;
        return empty;
    }
    // Cells lie row after row: with 5 columns, column 2 of row 3 is at 3 * 5 + 2 = 17.
    return m_texts[std::size_t(row) * std::size_t(count(Axis::Horizontal)) + std::size_t(col)];
}

TextBuffer &GridCore::cellBuffer(int col, int row)
{
    checkCell(col, row);
    // Asking for a writable buffer makes the storage for the whole grid at once, even if the
    // caller then writes nothing.
    if (m_texts.empty())
        m_texts.resize(std::size_t(count(Axis::Horizontal)) * std::size_t(count(Axis::Vertical)));
    return m_texts[std::size_t(row) * std::size_t(count(Axis::Horizontal)) + std::size_t(col)];
}

QRect GridCore::selection() const
{
    // Anchor and current cell may be any two opposite corners: anchor (3, 1) and current (1, 4)
    // give columns 1 to 3 and rows 1 to 4, both ends included.
    return QRect(QPoint(std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y())),
                 QPoint(std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y())));
}

bool GridCore::isSelected(int col, int row) const
{
    return selection().contains(col, row);
}

QPoint GridCore::topLeftCell() const
{
    return QPoint(axisState(Axis::Horizontal).first, axisState(Axis::Vertical).first);
}

GridChange GridCore::SetCurrentCell(int col, int row, bool keepAnchor)
{
    checkCell(col, row);
    // Fixed cells can't become the current one. Both refusals come before any state changes.
    if (col < fixedCount(Axis::Horizontal) || row < fixedCount(Axis::Vertical))
        throw GridIndexError();

    const QRect oldSelection = selection();
    const QPoint oldCurrent = m_current;
    m_current = QPoint(col, row);
    if (!keepAnchor)
        m_anchor = m_current;

    GridChange change = ScrollCellIntoView(col, row);
    const QRect newSelection = selection();
    // Only cells that entered or left the selection are listed, plus the old and the new current
    // cell, which may lie in both selections and would otherwise be missed. These are cell
    // coordinates, not pixels.
    if (oldSelection != newSelection || oldCurrent != m_current) {
        appendDifference(change.repaintCells, oldSelection, newSelection);
        appendDifference(change.repaintCells, newSelection, oldSelection);
        change.repaintCells.append(QRect(oldCurrent, oldCurrent));
        if (m_current != oldCurrent)
            change.repaintCells.append(QRect(m_current, m_current));
    }
    return change;
}

QPoint GridCore::topLeftShowing(int col, int row) const
{
    checkCell(col, row);
    QPoint topLeft = topLeftCell();
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const int index = along(QPoint(col, row), axis);
        // A fixed cell doesn't scroll, so on this axis the view stays where it is.
        if (index < fixedCount(axis))
            continue;
        const GridAxisLayout layout = AxisLayout(axis);
        // A cell wholly in view leaves the start alone, one before the view becomes the start, and
        // one beyond it is brought in at the far edge with as many cells before it as fit.
        int first = layout.first;
        if (index < layout.first)
            first = index;
        else if (index > layout.lastFullyVisible)
            first = firstFittingUpTo(axis, index, layout.clientExtent);
        // The bounds are in order because maximumFirst is never below the fixed count.
        setAlong(topLeft, axis, std::clamp(first, fixedCount(axis), layout.maximumFirst));
    }
    return topLeft;
}

GridChange GridCore::ScrollCellIntoView(int col, int row)
{
    return moveView(topLeftShowing(col, row));
}

GridChange GridCore::SetTopLeftCell(int col, int row)
{
    checkCell(col, row);
    QPoint topLeft(col, row);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        // Fixed cells are accepted as arguments here and lead to the first scrollable one; a start
        // too near the end is pulled back to the last useful one.
        setAlong(topLeft, axis, std::clamp(along(topLeft, axis), fixedCount(axis), maximumFirst(axis, extent(axis))));
    }
    return moveView(topLeft);
}

GridChange GridCore::moveView(QPoint topLeft)
{
    GridChange change;
    change.oldTopLeft = topLeftCell();
    change.newTopLeft = topLeft;
    // The start is taken as given, without a range check: each caller here limits it first. The
    // shift is negative when the view moves forward: with 50-pixel columns, 1-pixel lines and one
    // fixed column, going from first 1 to first 3 gives 0 - 102 = -102.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const int oldFirst = along(change.oldTopLeft, axis);
        const int newFirst = along(topLeft, axis);
        setAlong(change.pixelShift, axis, viewOffset(axis, oldFirst) - viewOffset(axis, newFirst));
        axisState(axis).first = newFirst;
    }
    forgetLayouts();
    return change;
}

GridChange GridCore::setAvailableSize(QSize sizeWithoutBars, int barExtent)
{
    m_available = sizeWithoutBars.expandedTo(QSize(0, 0));
    m_barExtent = std::max(0, barExtent);
    return updateScrollRanges();
}

// The horizontal bar is decided first with the whole width, the vertical one with the height
// that leaves; if the vertical bar then narrows the client area, the horizontal bar is decided
// again with the narrower width. A bar that appears only ever takes room away, so this settles
// on bars that show exactly when their axis can scroll.
GridChange GridCore::updateScrollRanges()
{
    const std::array<bool, 2> oldShown = m_barShown;
    const QSize oldClient = m_client;

    const int fullWidth = m_available.width();
    const int fullHeight = m_available.height();
    auto remaining = [this](int full, bool barShown) { return std::max(0, full - (barShown ? m_barExtent : 0)); };
    const GridScrollBars allowed = m_settings.ScrollBars;
    const bool horizontalAllowed = allowed == GridScrollBars::ssHorizontal || allowed == GridScrollBars::ssBoth;
    const bool verticalAllowed = allowed == GridScrollBars::ssVertical || allowed == GridScrollBars::ssBoth;
    // An axis scrolls when its cells don't all fit, that is, when the last useful start lies
    // beyond the first scrollable cell.
    auto scrolls = [this, horizontalAllowed, verticalAllowed](Axis axis, int extent) {
        const bool allowedHere = axis == Axis::Horizontal ? horizontalAllowed : verticalAllowed;
        return allowedHere && maximumFirst(axis, extent) > fixedCount(axis);
    };

    bool horizontal = scrolls(Axis::Horizontal, fullWidth);
    int height = remaining(fullHeight, horizontal);
    const bool vertical = scrolls(Axis::Vertical, height);
    const int width = remaining(fullWidth, vertical);
    // Take 200 by 100 pixels, 16-pixel bars, no lines, no fixed cells, four columns of 48 and six
    // rows of 20. The columns' 192 fit in 200, but the rows' 120 exceed 100; the vertical bar
    // leaves 184, so the horizontal bar is now needed too and the height falls to 84.
    if (width != fullWidth) {
        horizontal = scrolls(Axis::Horizontal, width);
        height = remaining(fullHeight, horizontal);
    }
    m_barShown = {horizontal, vertical};
    m_client = QSize(width, height);
    // The client size has just changed, and with it every cached layout.
    forgetLayouts();

    const QPoint topLeft = topLeftCell();
    // A larger client area or smaller cells can leave the start beyond the last useful one; it is
    // then drawn back so that no needless gap opens after the last cell.
    GridChange change = moveView(QPoint(std::min(topLeft.x(), maximumFirst(Axis::Horizontal, width)),
                                        std::min(topLeft.y(), maximumFirst(Axis::Vertical, height))));
    change.scrollBarsChanged = oldShown != m_barShown || oldClient != m_client;
    change.wholeGrid = change.viewMoved();
    return change;
}

bool GridCore::scrollBarShown(Axis axis) const
{
    return m_barShown[axis == Axis::Horizontal ? 0 : 1];
}

int GridCore::scrollBarPosition(Axis axis) const
{
    const int fixed = fixedCount(axis);
    const int range = maximumFirst(axis, extent(axis)) - fixed;
    // Without a range there is nothing to divide by. Otherwise the start is scaled: one fixed
    // cell, a last start of 5 and a present start of 3 give (3 - 1) / 4, half of scrollBarMaximum.
    if (!scrollBarShown(axis) || range <= 0)
        return 0;
    return roundedQuotient(qint64(scrollBarMaximum) * (axisState(axis).first - fixed), range);
}

int GridCore::scrollTarget(Axis axis, ScrollAction action, int position) const
{
    const GridAxisLayout layout = AxisLayout(axis);
    const int fixed = fixedCount(axis);
    const int present = layout.first;
    int target = present;
    switch (action) {
    case ScrollAction::LineBack:
        target = present - 1;
        break;
    case ScrollAction::LineForward:
        target = present + 1;
        break;
    case ScrollAction::PageBack:
        // Paging back puts the present first cell at the far edge. If no cell before it fits
        // beside it, the view still goes back by one, so that large cells can't block paging.
        target = firstFittingUpTo(axis, present, layout.clientExtent);
        if (target == present)
            target = present - 1;
        break;
    case ScrollAction::PageForward:
        // The last wholly visible cell becomes the first, so one cell stays in sight; when it is
        // the first already, a single step keeps the view moving.
        target = layout.lastFullyVisible == present ? present + 1 : layout.lastFullyVisible;
        break;
    case ScrollAction::ToPosition:
        // The reverse of scrollBarPosition, rounded to the nearest cell.
        target = fixed + roundedQuotient(qint64(position) * (layout.maximumFirst - fixed), scrollBarMaximum);
        break;
    case ScrollAction::ToStart:
        target = fixed;
        break;
    case ScrollAction::ToEnd:
        target = layout.maximumFirst;
        break;
    }
    // Steps past either end stop at the end, so the cases above need no checks of their own.
    return std::clamp(target, fixed, layout.maximumFirst);
}

GridChange GridCore::applyScrollAction(Axis axis, ScrollAction action, int position)
{
    QPoint topLeft = topLeftCell();
    setAlong(topLeft, axis, scrollTarget(axis, action, position));
    return moveView(topLeft);
}

int GridCore::extent(Axis axis) const
{
    return along(m_client, axis);
}

int GridCore::fixedEnd(Axis axis) const
{
    const AxisState &state = axisState(axis);
    int end = 0;
    // The line after the last fixed cell is included, so the result is where the first scrollable
    // cell begins; it is 0 without fixed cells.
    for (int i = 0; i < state.fixed; ++i)
        end += state.sizes[std::size_t(i)] + state.lineWidth;
    return end;
}

// The smallest first cell from which every cell up to last is wholly in view; last itself
// when even it alone does not fit.
int GridCore::firstFittingUpTo(Axis axis, int last, int extent) const
{
    const AxisState &state = axisState(axis);
    // One line width is added because the last cell's own line may fall outside: with extent 99
    // and no fixed cells, four cells of 24 with 1-pixel lines take 100 and still fit.
    const int room = extent + state.lineWidth - fixedEnd(axis);
    int first = last + 1;
    int used = 0;
    while (first - 1 >= state.fixed) {
        const int next = used + state.sizes[std::size_t(first - 1)] + state.lineWidth;
        if (next > room)
            break;
        used = next;
        --first;
    }
    return first > last ? last : first;
}

int GridCore::maximumFirst(Axis axis, int extent) const
{
    // Walking back from the last cell gives the earliest start that shows the end of the grid;
    // scrolling further would only add empty room.
    return firstFittingUpTo(axis, count(axis) - 1, extent);
}

// How far the scrollable cells are shifted when the view starts at first.
int GridCore::viewOffset(Axis axis, int first) const
{
    const AxisState &state = axisState(axis);
    int offset = 0;
    for (int i = state.fixed; i < first; ++i)
        offset += state.sizes[std::size_t(i)] + state.lineWidth;
    return offset;
}

const GridAxisLayout &GridCore::cachedLayout(Axis axis) const
{
    // Filled at the first request after forgetLayouts. The returned reference must not be kept
    // across a change, since forgetLayouts empties the cache.
    std::optional<GridAxisLayout> &cached = m_layouts[axis == Axis::Horizontal ? 0 : 1];
    if (!cached)
        cached = computeLayout(axis);
    return *cached;
}

// Drawing asks for the layout after every move of the view: the walk takes the fixed cells'
// end and the client extent as the layout has them already.
inline GridCore::EdgeWalk GridCore::walkToEdge(Axis axis, int first, int fixedEnd, int clientExtent) const
{
    const AxisState &state = axisState(axis);
    const int last = int(state.sizes.size()) - 1;
    const int edge = clientExtent + state.lineWidth;
    EdgeWalk walk;
    walk.end = fixedEnd;
    for (int i = first; i <= last; ++i) {
        walk.end += state.sizes[std::size_t(i)] + state.lineWidth;
        // A cell whose line alone falls outside still counts as wholly visible.
        if (walk.end > edge) {
            walk.cut = i;
            break;
        }
    }
    return walk;
}

GridAxisLayout GridCore::computeLayout(Axis axis) const
{
    const AxisState &state = axisState(axis);
    GridAxisLayout layout;
    layout.first = state.first;
    layout.lineWidth = state.lineWidth;
    layout.clientExtent = extent(axis);
    layout.fixedEnd = fixedEnd(axis);
    layout.maximumFirst = maximumFirst(axis, layout.clientExtent);

    const int last = count(axis) - 1;
    const EdgeWalk walk = walkToEdge(axis, state.first, layout.fixedEnd, layout.clientExtent);
    layout.cut = walk.cut;
    // A negative cut means that the walk reached the last cell without crossing the client edge.
    if (layout.cut < 0) {
        layout.cellsEnd = walk.end;
        layout.lastFullyVisible = last;
        layout.lastInView = last;
    } else {
        layout.cellsEnd = layout.clientExtent;
        // A first cell too large for the view still counts as the last fully visible one, so this
        // index never falls before the view's start. PageForward tests for exactly that case.
        layout.lastFullyVisible = layout.cut == state.first ? state.first : layout.cut - 1;
        layout.lastInView = layout.cut;
    }
    return layout;
}

int GridCore::cutCell(Axis axis, int first) const
{
    // Walks from any given start, not just the present one, and so can't use the cached layout.
    return walkToEdge(axis, first, fixedEnd(axis), extent(axis)).cut;
}

int GridCore::cellStart(Axis axis, int index) const
{
    checkIndex(axis, index);
    const AxisState &state = axisState(axis);
    if (index < state.fixed) {
        int start = 0;
        for (int i = 0; i < index; ++i)
            start += state.sizes[std::size_t(i)] + state.lineWidth;
        return start;
    }
    // The cells between the view's first one and this one, rather than both offsets from the
    // fixed end: every repaint asks for the starts of the cells it draws.
    int start = fixedEnd(axis);
    for (int i = state.first; i < index; ++i)
        start += state.sizes[std::size_t(i)] + state.lineWidth;
    // A cell scrolled out before the view starts left of or above the fixed end: with the fixed
    // end at 51, first 3 and 50-pixel cells with 1-pixel lines, cell 2 starts at 51 - 51 = 0.
    for (int i = index; i < state.first; ++i)
        start -= state.sizes[std::size_t(i)] + state.lineWidth;
    return start;
}

void GridCore::forgetLayouts()
{
    // Both caches depend on sizes, line width, view start and client extent, and must go together:
    // cellsInView takes its last cell from the cached layout.
    m_layouts = {};
    m_spansValid = {false, false};
}

const std::vector<CellSpan> &GridCore::cellsInView(Axis axis) const
{
    const std::size_t which = axis == Axis::Horizontal ? 0 : 1;
    std::vector<CellSpan> &spans = m_spans[which];
    if (m_spansValid[which])
        return spans;
    m_spansValid[which] = true;
    const AxisState &state = axisState(axis);
    const int lastInView = cachedLayout(axis).lastInView;
    spans.clear();
    int position = 0;
    for (int i = 0; i < state.fixed; ++i) {
        spans.push_back(CellSpan {i, position, state.sizes[std::size_t(i)]});
        position += state.sizes[std::size_t(i)] + state.lineWidth;
    }
    // The position runs on from the fixed cells, so the first cell in view starts at the fixed end
    // whatever its index; the cells scrolled out between are skipped.
    for (int i = state.first; i <= lastInView; ++i) {
        spans.push_back(CellSpan {i, position, state.sizes[std::size_t(i)]});
        position += state.sizes[std::size_t(i)] + state.lineWidth;
    }
    return spans;
}

// The pixels [begin, end) of the cells from..to that are in view, clipped to the client area.
std::optional<std::pair<int, int>> GridCore::rangeSpan(Axis axis, int from, int to) const
{
    const AxisState &state = axisState(axis);
    const int lastInView = cachedLayout(axis).lastInView;
    from = std::max(from, 0);
    to = std::min(to, count(axis) - 1);

    int lowest = -1;
    int highest = -1;
    if (from < state.fixed) {
        lowest = from;
        highest = std::min(to, state.fixed - 1);
    }
    // Cells hidden between the fixed ones and the view start drop out: with one fixed cell, first
    // 4 and last in view 6, the range 0..5 gives lowest 0 and highest 5, while 1..3 gives nothing.
    const int scrolledFrom = std::max(from, state.first);
    const int scrolledTo = std::min(to, lastInView);
    if (scrolledFrom <= scrolledTo) {
        if (lowest < 0)
            lowest = scrolledFrom;
        highest = scrolledTo;
    }
    if (lowest < 0 || highest < lowest)
        return std::nullopt;

    const int begin = std::max(0, cellStart(axis, lowest));
    // The line after the highest cell is left out, while lines between cells of the range are
    // covered.
    const int end = std::min(extent(axis), cellStart(axis, highest) + state.sizes[std::size_t(highest)]);
    if (end <= begin)
        return std::nullopt;
    return std::make_pair(begin, end);
}

QRect GridCore::CellArea(int col, int row) const
{
    checkCell(col, row);
    return cellsArea(QRect(col, row, 1, 1));
}

QRect GridCore::cellsArea(const QRect &cells) const
{
    if (cells.isEmpty())
        return QRect();
    const auto columns = rangeSpan(Axis::Horizontal, cells.left(), cells.right());
    const auto rows = rangeSpan(Axis::Vertical, cells.top(), cells.bottom());
    if (!columns || !rows)
        return QRect();
    // The spans exclude their end but QRect's corner is included, hence the - 1.
    return QRect(QPoint(columns->first, rows->first), QPoint(columns->second - 1, rows->second - 1));
}

int GridCore::cellAt(Axis axis, int t) const
{
    const AxisState &state = axisState(axis);
    const int fixedEndPosition = fixedEnd(axis);
    int end = 0;
    int i = 0;
    if (t < fixedEndPosition) {
        for (; i < state.fixed; ++i) {
            // A cell's line belongs to the cell before it, so a click on a line finds that cell.
            end += state.sizes[std::size_t(i)] + state.lineWidth;
            if (t < end)
                return i;
        }
        return -1;
    }
    end = fixedEndPosition;
    // The walk starts at the view's first cell, so cells scrolled out are never found. Past the
    // last cell the answer is -1.
    for (i = state.first; i < count(axis); ++i) {
        end += state.sizes[std::size_t(i)] + state.lineWidth;
        if (t < end)
            return i;
    }
    return -1;
}

QPoint GridCore::CellAtPoint(int x, int y) const
{
    return QPoint(cellAt(Axis::Horizontal, x), cellAt(Axis::Vertical, y));
}

std::optional<SizingDrag> SizingHit::drag() const
{
    if (kind == SizingKind::None)
        return std::nullopt;
    return SizingDrag {kind == SizingKind::Column ? Axis::Horizontal : Axis::Vertical, index, linePosition, offset};
}

SizingHit GridCore::SizingHitTest(int x, int y) const
{
    const int headerColumnEnd = fixedEnd(Axis::Horizontal);
    const int headerRowEnd = fixedEnd(Axis::Vertical);
    const GridOptions options = m_settings.Options;

    std::optional<LineGrab> grab;
    SizingKind kind = SizingKind::None;
    // Column lines are caught only in the fixed rows, beyond the fixed columns, and row lines only
    // in the fixed columns, below the fixed rows. The corner where both meet resizes nothing.
    if (x > headerColumnEnd && y < headerRowEnd) {
        if (options.testFlag(GridOption::goColSizing)) {
            grab = lineHit(Axis::Horizontal, x);
            kind = SizingKind::Column;
        }
    } else if (y > headerRowEnd && x < headerColumnEnd) {
        if (options.testFlag(GridOption::goRowSizing)) {
            grab = lineHit(Axis::Vertical, y);
            kind = SizingKind::Row;
        }
    }
    if (!grab)
        return SizingHit();
    return SizingHit {kind, grab->index, grab->linePosition, grab->offset};
}

// The grab band reaches from a little before a line to the band's width past that start, both
// ends included, so that a one-pixel line can be caught over 8 pixels.
std::optional<GridCore::LineGrab> GridCore::lineHit(Axis axis, int t) const
{
    const AxisState &state = axisState(axis);
    const int w = state.lineWidth;
    const int band = std::max(w, 7);
    const int before = w < 7 ? (7 - w) / 2 : 0;
    const int clientEnd = extent(axis);
    auto inBand = [&](int line) { return t >= line - before && t <= line - before + band; };

    int p = fixedEnd(axis);
    for (int i = state.first; i < count(axis); ++i) {
        p += state.sizes[std::size_t(i)];
        if (p > clientEnd) {
            // The client edge cuts this cell: its grab zone ends at the edge instead, so the
            // user can still narrow it.
            if (t >= clientEnd - before && t <= clientEnd)
                return LineGrab {i, clientEnd, clientEnd - t};
            return std::nullopt;
        }
        // The walk stops at the first hit, so where narrow cells make bands overlap the earlier
        // cell wins. The offset is the line's position less the pointer's: adding it to the
        // pointer gives the line back.
        if (inBand(p))
            return LineGrab {i, p, p - t};
        p += w;
    }
    return std::nullopt;
}

std::optional<int> GridCore::sizingNewSize(const SizingDrag &gesture) const
{
    const Axis axis = gesture.axis;
    // The start counts the cells in view before the resized one. The view may have moved during
    // the gesture: a cell now before the first one in view has none before it in view, and
    // starts at the fixed end.
    const AxisState &state = axisState(axis);
    const bool beforeView = gesture.index >= state.fixed && gesture.index < state.first;
    const int start = beforeView ? fixedEnd(axis) : cellStart(axis, gesture.index);
    const int size = gesture.linePosition - start;
    // A line dragged to or before the cell's start, or just 1 pixel past it, gives no size. With
    // the start at 51, a line at 53 gives 2, the least that setCellSize stores.
    if (size <= 1)
        return std::nullopt;
    return size;
}
