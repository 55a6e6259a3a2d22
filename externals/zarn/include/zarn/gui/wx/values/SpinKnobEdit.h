#pragma once
// zarn::gui::wx::SpinKnobEdit: a knob edit with spin arrows right of the
// knob; each arrow click steps the value once and reports it.

#include "zarn/gui/wx/values/AbstractKnobEdit.h"

namespace zarn::gui::wx {

class SpinButton;

class SpinKnobEdit : public AbstractKnobEdit {
public:
    SpinKnobEdit(wxWindow* parent, int id, long style = 0);

    // Steps the target, else the knob by its own step, n times.
    void spin(int steps);

    SpinButton& spinButton() const noexcept { return *spin_; }

private:
    SpinButton* spin_ = nullptr;
};

} // namespace zarn::gui::wx
