/*
 * Adds arrow buttons to a knob edit and turns each click into a step of the target, or of the knob
 * when there is no target.
 */
#include "zarn/gui/wx/values/SpinKnobEdit.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/Knob.h"
#include "zarn/gui/wx/values/SpinButton.h"

namespace zarn::gui::wx {

SpinKnobEdit::SpinKnobEdit(wxWindow* parent, int id, long style) : AbstractKnobEdit(parent, id, style)
{
    spin_ = new SpinButton(this);
    spin_->SetMinSize(wxSize(-1, edit().GetBestSize().y));
    GetSizer()->Add(spin_, 0, wxEXPAND);
    GetSizer()->SetSizeHints(this);
    SetMinSize(edit().GetBestSize());
    spin_->arrowClicked.connect(this, [this](int steps) { spin(steps); });
}

void SpinKnobEdit::spin(int steps)
{
    if (target()) {
        target()->step(steps);
        // The value is read back after the step, so the edit shows what the target arrived at.
        setValue(target()->value());
    } else {
        setKnobPositionQuietly(knob().position() + steps * knob().step());
        setValue(knob().value());
    }
    valueChanged.emit(value());
}

} // namespace zarn::gui::wx
