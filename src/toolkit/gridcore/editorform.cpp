#include "gridcore/editorform.h"

EditorForm editorFormAfter(EditorForm form, EditorOperation operation, EditorSituation situation)
{
    switch (operation) {
    case EditorOperation::Open:
        return editorFormAfter(editingModeOn(form), EditorOperation::Refresh, situation);
    case EditorOperation::Close:
        return EditorForm::Idle;
    case EditorOperation::StoreAndHide:
        return form == EditorForm::Idle ? EditorForm::Idle : EditorForm::Suspended;
    case EditorOperation::Refresh:
        // An editor bound to its cell follows it also while another control has the keys, as
        // the menu bar has them in its keyboard mode; one bound to none waits for the grid's
        // focus.
        if (form == EditorForm::Idle || (form == EditorForm::Suspended && !situation.activeControl))
            return form;
        return situation.cellInView ? EditorForm::Editing : EditorForm::OutOfView;
    }
    return form;
}
