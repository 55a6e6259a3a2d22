#pragma once
// One tag of an item in its tags editor: the tag's text and a button that
// removes it.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {
class Button;
class Label;
} // namespace zarn::gui::wx

class TagButton : public zarn::gui::wx::Panel {
public:
    TagButton(wxWindow* parent, const zarn::String& tag);
    ~TagButton() override;

    const zarn::String& text() const noexcept { return text_; }
    // Nothing when equal; else the label and the layout change.
    void setText(const zarn::String& tag);
    zarn::gui::wx::Label* label() const noexcept { return label_; }
    zarn::gui::wx::Button* removeButton() const noexcept { return remove_; }

    zarn::Signal<TagButton*> removeClicked;

private:
    zarn::String text_;
    zarn::gui::wx::Label* label_ = nullptr;
    zarn::gui::wx::Button* remove_ = nullptr;
};
