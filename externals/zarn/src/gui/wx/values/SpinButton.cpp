/*
 * Stacks an up and a down arrow button and turns their clicks into one arrowClicked signal
 * carrying +1 or -1. It keeps no value of its own: whoever connects to the signal does the
 * stepping.
 */
#include "zarn/gui/wx/values/SpinButton.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/SvgDrawing.h"

namespace zarn::gui::wx {

namespace {

// A 10 x 5 arrow in the button text colour.
Icon spinButtonArrow(const char* pathData)
{
    const wxColour text = systemColour(SystemColour::ButtonText);
    SvgDrawing::Holder drawing = SvgDrawing::create();
    drawing->setBounds(0, 0, 10, 5);
    drawing->addPath(pathData, Rgba{text.Red(), text.Green(), text.Blue(), text.Alpha()});
    return Icon(std::make_shared<IconSourceSvg>(drawing, 10));
}

// Made once and shared by every spin button.
const Icon& spinButtonUpIcon()
{
    static const Icon icon = spinButtonArrow("M 8,4 H 2 L 5,1 Z");
    return icon;
}

const Icon& spinButtonDownIcon()
{
    static const Icon icon = spinButtonArrow("M 2,1 H 8 L 5,4 Z");
    return icon;
}

} // namespace

SpinButton::SpinButton(wxWindow* parent, long style) : Panel(parent, style)
{
    up_ = new Button(this, wxID_ANY, String(), spinButtonUpIcon());
    down_ = new Button(this, wxID_ANY, String(), spinButtonDownIcon());
    const wxSize minimum = FromDIP(wxSize(16, 5));
    up_->SetMinSize(minimum);
    down_->SetMinSize(minimum);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Equal proportions split the height evenly between the two arrows, however tall the field
    // beside them makes the row.
    sizer->Add(up_, 1, wxEXPAND);
    sizer->Add(down_, 1, wxEXPAND);
    SetSizer(sizer);
    up_->clicked().connect(this, [this] { arrowClicked.emit(+1); });
    down_->clicked().connect(this, [this] { arrowClicked.emit(-1); });
}

SpinButton::~SpinButton() = default;

void SpinButton::setFocusPolicy(int policy)
{
    // A policy of -1 counts as 0. Only 0 lets the arrows take the keyboard focus; with any other
    // value, such as the 1 that SpinCtrlGenericBase passes, both refuse it and a click leaves the
    // focus where it was.
    if (policy == -1)
        policy = 0;
    policy_ = policy;
    up_->setFocusable(policy == 0);
    down_->setFocusable(policy == 0);
    Panel::setFocusPolicy(policy);
}

} // namespace zarn::gui::wx
