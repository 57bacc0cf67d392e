#pragma once

class QAccessibleInterface;
class TStringGrid;
class TInplaceEdit;

namespace accessibility {

// The string grid as a table of cells, its current cell the focused one; the in-place editor as
// an editable text inside the current cell.
QAccessibleInterface *describeGrid(TStringGrid *grid);
QAccessibleInterface *describeEditor(TInplaceEdit *editor);

} // namespace accessibility
