#include "zarn/gui/wx/text/UIntEditWithHexOption.h"

#include <limits>

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

UIntEditWithHexOption::UIntEditWithHexOption(wxWindow* parent, uint64_t value, long style)
    : Panel(parent, style)
{
    edit_ = new UIntEdit(this, value, 10, 0);
    hexBox_ = new wxCheckBox(this, wxID_ANY, toWx(translate(u"hex").str()));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit_, 1, wxEXPAND | wxALL, standardSpacing());
    row->Add(hexBox_, 0, wxEXPAND);
    SetSizer(row);
    validator_ = RCPtr<UIntValidator>(new UIntValidator(10));
    edit_->setValidator(validator_);
    hexBox_->Bind(wxEVT_CHECKBOX, &UIntEditWithHexOption::onHexToggled, this);
    edit_->editingFinished.connect(this, &UIntEditWithHexOption::onEditingFinished);
}

UIntEditWithHexOption::~UIntEditWithHexOption() = default;

bool UIntEditWithHexOption::isHex() const { return validator_->base() == 16; }

uint64_t UIntEditWithHexOption::getValue() const
{
    bool ok = false;
    const uint64_t value = edit_->text().toUInt64(&ok, validator_->base());
    return ok ? value : 0;
}

void UIntEditWithHexOption::setValue(uint64_t value)
{
    edit_->setText(toWx(intToString(value, validator_->base())));
}

void UIntEditWithHexOption::onHexToggled(wxCommandEvent& event)
{
    const bool hex = event.IsChecked();
    hexBox_->SetValue(hex);
    const uint64_t value = getValue();
    validator_->setBase(hex ? 16 : 10);
    edit_->setBase(validator_->base());
    setValue(value);
    Layout();
}

void UIntEditWithHexOption::onEditingFinished(const String& text)
{
    bool ok = false;
    const uint64_t value = text.toUInt64(&ok, validator_->base());
    if (ok)
        valueChanged.emit(value);
}

void UIntEditWithHexOption::setBuddyValue(double value)
{
    uint64_t number = 0;
    if (!uintEditFromDouble(value, validator_->maximum(), number))
        return;
    GuardedPtr<UIntEditWithHexOption> self(this);
    setValue(number);
    if (!self)
        return;
    Update();
    valueChanged.emit(getValue());
}

Buddyable::Range UIntEditWithHexOption::buddyRange() const
{
    return Range{0.0, static_cast<double>(std::numeric_limits<uint32_t>::max()), 1.0};
}

} // namespace zarn::gui::wx
