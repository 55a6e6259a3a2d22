#pragma once
// The multiplex field of a receive signal: a spin box that steps through
// "Multiplexor", "Off" and the indexes 0, 1, 2 …, with a drop button whose
// menu offers "Off", "Multiplexor" and "m=0" to "m=15". The receive grid's
// Multiplex cell and the signal's property form edit with it.

#include <can/records/CanMultiplexor.h>
#include <can/view/CanMultiplexSpinDelegate.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/values/SpinBox.h"

#include <functional>
#include <memory>

namespace zarn::gui::wx {
class Button;
class MenuPopup;
} // namespace zarn::gui::wx

namespace can {

class CanMultiplexSpinBox : public zarn::gui::wx::SpinBoxGeneric {
public:
    // style goes to the generic spin box (border bits to its frame).
    explicit CanMultiplexSpinBox(wxWindow* parent, long style = 0);
    ~CanMultiplexSpinBox() override;

    // Shows the value, or keeps what the field shows (such as "{Multiple}")
    // when the delegate already holds it. Never emits valueChanged.
    void setValue(const CanMultiplexor& value);
    const CanMultiplexor& multiplexor() const noexcept { return value_; }
    // "{Multiple}" in the field; the value stays until the user edits.
    void showMultiple();

    // The drop button: the menu at the field's left edge, then one
    // valueChanged when the choice changed the value.
    void onDropButton();
    // The menu of the drop button; each item sets the value without a signal.
    std::unique_ptr<zarn::gui::wx::MenuPopup> createDropMenu();
    // onDropButton with the menu shown by show (which returns when the menu
    // has closed), so that a test can choose in it.
    void runDropMenu(const std::function<void(zarn::gui::wx::MenuPopup&)>& show);

    CanMultiplexSpinDelegate& multiplexDelegate() const noexcept;
    zarn::gui::wx::Button* dropButton() const noexcept { return dropButton_; }

    // Every value the user gives: typing, the arrows, keys, the drop menu.
    // The generic spin box's committed (Enter) stays available.
    zarn::Signal<const CanMultiplexor&> valueChanged;

private:
    void onSpin();
    void choose(const CanMultiplexor& value);

    CanMultiplexor value_;
    zarn::gui::wx::Button* dropButton_ = nullptr;
};

} // namespace can
