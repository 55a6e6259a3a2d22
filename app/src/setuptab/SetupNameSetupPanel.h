#pragma once
// The "Setup Name" page: the setup's name, a short text the display can send
// out over CAN. A committed change (Enter or leaving the field) is one undo
// step; the field takes no more UTF-8 bytes than the display stores.

#include <cstddef>

#include "setuptab/SetupPanel.h"
#include "zarn/gui/wx/text/Validator.h"

namespace zarn::gui::wx {
class TextEdit;
}

namespace vantic::setuptab {

// Accepts texts whose UTF-8 form fits the byte limit; fixup cuts a text
// back to the limit at a character boundary.
class Utf8LengthValidator : public zarn::gui::wx::Validator {
public:
    explicit Utf8LengthValidator(std::size_t maximumBytes) : maximum_(maximumBytes) {}

    State validate(const zarn::String& text, int position) const override;
    void fixup(zarn::String& text) const override;
    std::size_t maximumBytes() const noexcept { return maximum_; }

private:
    std::size_t maximum_;
};

class SetupNameSetupPanel : public SetupPanel {
public:
    explicit SetupNameSetupPanel(wxWindow* parent);
    ~SetupNameSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return edit_; }

private:
    void onNameCommitted(const zarn::String& text);
    // The display's limit, widened to a longer stored name so that it can
    // still be shortened.
    void applyLengthLimit(const std::string& shown);

    zarn::gui::wx::TextEdit* edit_ = nullptr;
    zarn::RCPtr<SetupItem> page_;
};

} // namespace vantic::setuptab
