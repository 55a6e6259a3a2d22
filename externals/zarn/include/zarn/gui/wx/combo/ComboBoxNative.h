#pragma once
// zarn::gui::wx::ComboBoxNative: the toolkit's own combo box with the
// signals and keys of ComboBox. It keeps the desktop's look, dark or light.

#include <vector>

#include <wx/combobox.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/KeyCaptureSet.h"

class wxClientData;

namespace zarn::gui::wx {

class ComboBoxNative : public wxComboBox, public GuardedObject {
public:
    explicit ComboBoxNative(wxWindow* parent, long style = 0);
    ~ComboBoxNative() override;

    const Signal1<const String&>& textChanged() const noexcept { return textChanged_; }
    const Signal1<int>& indexChanged() const noexcept { return indexChanged_; }
    const Signal2<const String&, wxClientData*>& selected() const noexcept { return selected_; }
    const Signal0& activated() const noexcept { return activated_; }

    void setSelection(int index);
    void clear();
    // Reports when the text names another item than before.
    void setText(const String& text);
    // Takes the text and its item as already reported.
    void setTextSilently(const String& text);
    void appendItems(const std::vector<String>& items);
    void appendItem(const String& text, wxClientData* data);

    int count() const;
    int selection() const;
    String itemText(int index) const;
    wxClientData* clientObject(int index) const;
    String text() const;
    const String& hint() const noexcept { return hint_; }
    void setHint(const String& hint);

protected:
    virtual void onSelectionChanged(int index);

private:
    void notifyIfChanged();
    void moveSelection(int step);

    void onCombo(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onLeaveWindow(wxMouseEvent& event);

    Signal1<const String&> textChanged_;
    Signal1<int> indexChanged_;
    Signal2<const String&, wxClientData*> selected_;
    Signal0 activated_;
    int lastIndex_ = -1;
    String hint_;
    KeyCaptureSet textKeys_;
};

} // namespace zarn::gui::wx
