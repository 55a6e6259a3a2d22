/*
 * Edits a double within a range through a text field and a pair of arrows. Arrow clicks, stepping
 * keys forwarded by the field, and text taken on Enter or on loss of focus all end in update(),
 * which clamps, rewrites the text and emits valueChanged when the value differs. setValue() stores
 * and shows a value without emitting.
 */
#include "zarn/gui/wx/values/SpinCtrlGenericBase.h"

#include <algorithm>
#include <cmath>

#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/values/SpinButton.h"

namespace zarn::gui::wx {

namespace {

wxString spinCtrlText(double value)
{
    return toWx(String::number(value, 'g', 6));
}

} // namespace

SpinCtrlText::SpinCtrlText(SpinCtrlGenericBase* spin, const wxString& text)
    : wxTextCtrl(spin, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxBORDER_NONE),
      spin_(spin)
{
    Bind(wxEVT_KEY_DOWN, &SpinCtrlText::onKeyDown, this);
    Bind(wxEVT_TEXT_ENTER, &SpinCtrlText::onEnter, this);
    Bind(wxEVT_KILL_FOCUS, &SpinCtrlText::onKillFocus, this);
}

void SpinCtrlText::onKeyDown(wxKeyEvent& event)
{
    // A key the control has used for stepping is not skipped, so the text field does not act on it
    // as well; other keys go on to normal editing.
    if (spin_ == nullptr || !spin_->handleKey(event.GetKeyCode()))
        event.Skip();
}

void SpinCtrlText::onEnter(wxCommandEvent& event)
{
    if (spin_ != nullptr)
        spin_->takeText();
    event.Skip();
}

void SpinCtrlText::onKillFocus(wxFocusEvent& event)
{
    if (spin_ != nullptr)
        spin_->takeText();
    event.Skip();
}

// The minimum must not exceed the maximum, since std::clamp is undefined otherwise. A NaN start
// becomes the minimum.
SpinCtrlGenericBase::SpinCtrlGenericBase(wxWindow* parent, double minimum, double maximum, double value,
                                         double increment, long style)
    : Panel(parent, (style & ~wxSP_ARROW_KEYS) | wxBORDER_THEME),
      value_(std::isnan(value) ? minimum : std::clamp(value, minimum, maximum)),
      minimum_(minimum),
      maximum_(maximum),
      increment_(increment),
      arrowKeys_((style & wxSP_ARROW_KEYS) != 0)
{
    text_ = new SpinCtrlText(this, spinCtrlText(value_));
    spinButton_ = new SpinButton(this);
    spinButton_->setFocusPolicy(1);
    spinButton_->arrowClicked.connect(this, [this](int direction) { stepBy(direction); });
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text_, 1, wxEXPAND);
    sizer->Add(spinButton_, 0, wxEXPAND);
    SetSizer(sizer);
}

SpinCtrlGenericBase::~SpinCtrlGenericBase()
{
    // The text part outlives this body (children go with the base window):
    // it must not forward to a control that is being destroyed.
    text_->detach();
}

void SpinCtrlGenericBase::setValue(double value)
{
    if (std::isnan(value))
        return;
    value_ = std::clamp(value, minimum_, maximum_);
    show();
}

bool SpinCtrlGenericBase::handleKey(int keyCode)
{
    if (!arrowKeys_)
        return false;
    switch (keyCode) {
    case WXK_UP: stepBy(1); return true;
    case WXK_DOWN: stepBy(-1); return true;
    case WXK_PAGEUP: stepBy(10); return true;
    case WXK_PAGEDOWN: stepBy(-10); return true;
    default: return false;
    }
}

void SpinCtrlGenericBase::takeText()
{
    bool ok = false;
    const double parsed = fromWx(text_->GetValue()).toDouble(&ok);
    // Text that is no number changes nothing: the stored value is shown again and no signal goes
    // out.
    if (!ok || std::isnan(parsed)) {
        show();
        return;
    }
    update(parsed);
}

void SpinCtrlGenericBase::stepBy(double count)
{
    update(value_ + count * increment_);
}

void SpinCtrlGenericBase::show()
{
    const wxString text = spinCtrlText(value_);
    // ChangeValue() sends no text event, and unchanged text is left alone so that the caret stays
    // put.
    if (text_->GetValue() != text)
        text_->ChangeValue(text);
}

void SpinCtrlGenericBase::update(double value)
{
    // With a range of 0 to 10, a value of 9 and an increment of 0.5, Page Up asks for 9 + 10 * 0.5
    // = 14 and stores 10; pressing it again emits nothing.
    const double next = std::clamp(value, minimum_, maximum_);
    const bool changed = next != value_;
    value_ = next;
    show();
    if (changed)
        valueChanged.emit(value_);
}

} // namespace zarn::gui::wx
