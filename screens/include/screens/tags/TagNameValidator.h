#pragma once
// The tag name rule as the edits check it while the user types: incomplete
// while the text trims to nothing, acceptable for a valid name, else invalid.

#include "zarn/gui/wx/text/Validator.h"

class TagNameValidator : public zarn::gui::wx::Validator {
public:
    ~TagNameValidator() override;
    State validate(const zarn::String& text, int position) const override;
    // Nothing to mend.
    void fixup(zarn::String&) const override {}
};
