#pragma once
// zarn::gui::wx::ButtonEdit: a text edit with a small push button at its
// right end. The user types a value or presses the button to pick one;
// subclasses react to the button.

#include "zarn/base/String.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

class ButtonEdit : public Panel {
public:
    ButtonEdit(wxWindow* parent, const String& text, const String& buttonLabel, long style = 0);
    ~ButtonEdit() override;

    TextEdit& edit() const noexcept { return *edit_; }
    Button& button() const noexcept { return *button_; }

    // The text-entry operations go to the edit.
    void setText(const wxString& text) { edit_->setText(text); }
    String text() const { return edit_->text(); }
    void getText(String& out) const { edit_->getText(out); }
    void clear() { edit_->clear(); }
    void showMultiple() { edit_->showMultiple(); }
    void SetInsertionPoint(long pos) { edit_->SetInsertionPoint(pos); }
    void SetSelection(long from, long to) { edit_->SetSelection(from, to); }
    void SelectAll() { edit_->SelectAll(); }
    bool IsEditable() const { return edit_->IsEditable(); }
    void SetEditable(bool on) { edit_->SetEditable(on); }
    void SetHint(const wxString& hint) { edit_->SetHint(hint); }

    bool SetFont(const wxFont& font) override;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    TextEdit* edit_ = nullptr;
    Button* button_ = nullptr;
};

} // namespace zarn::gui::wx
