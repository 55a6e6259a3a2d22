#pragma once
// An unsigned number edit with a "hex" check box beside it: ticking the box
// shows the same value in hexadecimal, unticking it in decimal; only the
// text form changes, never the value.

#include <cstdint>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/gui/wx/text/IntEdit.h"

class wxCheckBox;
class wxCommandEvent;

namespace zarn::gui::wx {

class UIntEditWithHexOption : public Panel, public Buddyable {
public:
    explicit UIntEditWithHexOption(wxWindow* parent, uint64_t value = 0, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~UIntEditWithHexOption() override;

    // The shown number read in the current base; 0 when the text is none.
    uint64_t getValue() const;
    void setValue(uint64_t value);
    bool isHex() const;

    UIntEdit& edit() const noexcept { return *edit_; }
    wxCheckBox& hexBox() const noexcept { return *hexBox_; }

    double buddyValue() const override { return static_cast<double>(getValue()); }
    void setBuddyValue(double value) override;
    Range buddyRange() const override;

    Signal<uint64_t> valueChanged;

private:
    void onHexToggled(wxCommandEvent& event);
    void onEditingFinished(const String& text);

    UIntEdit* edit_ = nullptr;
    wxCheckBox* hexBox_ = nullptr;
    RCPtr<UIntValidator> validator_;
};

} // namespace zarn::gui::wx
