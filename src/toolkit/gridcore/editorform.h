#pragma once

// The editing state of a string grid as one value, and the form each of the editor's
// operations leads to. The widget stores the form and makes its editor match it: bound to the
// current cell or to none, shown or hidden.

enum class EditorForm {
    Idle,      // editing mode off; the editor hidden or not yet made, bound to no cell
    Editing,   // the editor shows over the current cell, bound to it
    OutOfView, // editing mode on, the current cell out of view; the editor bound to it but hidden
    Suspended, // editing mode on, the editor hidden and bound to no cell
};

// The operations that change the editing state.
enum class EditorOperation {
    Open,         // editing mode on, then Refresh
    Close,        // editing mode off, then StoreAndHide
    StoreAndHide, // the editor lets go of its cell, whose text it has stored, and hides
    Refresh,      // the editor is brought up to date with the current cell
};

// What Refresh depends on besides the form.
struct EditorSituation
{
    bool cellInView = true;    // the current cell shows, at least in part
    bool activeControl = true; // the grid is the control of its window that has or last had the focus
};

// Whether the editor is meant to be over the current cell.
constexpr bool inEditingMode(EditorForm form)
{
    return form != EditorForm::Idle;
}

// The form right after editing mode comes on, before the editor is brought up to date: an
// editor that was off is now meant to be over the current cell but bound to none yet.
constexpr EditorForm editingModeOn(EditorForm form)
{
    return form == EditorForm::Idle ? EditorForm::Suspended : form;
}

// Whether the editor is bound, which it only ever is to the current cell.
constexpr bool editorBound(EditorForm form)
{
    return form == EditorForm::Editing || form == EditorForm::OutOfView;
}

EditorForm editorFormAfter(EditorForm form, EditorOperation operation, EditorSituation situation = {});
