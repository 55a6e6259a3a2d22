#pragma once
// zarn::gui::wx::CanIdEdit: edits one CAN identifier, standard (11 bits) or
// extended (29 bits), or where allowed none at all. A text edit, a button that
// shows and switches the kind (" S ", " E ", " - ") and an optional clear
// button. The text follows the user setting "app/hex_can_ids" (hexadecimal or
// decimal). Typing never turns an extended identifier into a standard one,
// and switching to standard and back brings the extended identifier back.

#include <wx/sizer.h>

#include "zarn/base/Signal.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

class Button;
class SettingsChangedEvent;
class TextEdit;

class CanIdEdit : public Panel {
public:
    struct Options {
        // Shows the identifier shifted as setup items store it (extended by 3,
        // standard by 5).
        bool shifted = false;
        bool decimal = false;

        // Decimal exactly when the user turned "app/hex_can_ids" off; hexadecimal
        // without an application's settings.
        static Options fromUserSettings();
        CanIdFlags flags() const noexcept;
        bool operator==(const Options&) const = default;
    };

    // style is the inner edit's (wxTE_READONLY makes the whole edit read-only).
    CanIdEdit(wxWindow* parent, CanId id, const Options& options, long style = 0);
    ~CanIdEdit() override;

    // Without a signal; true when the value changed.
    bool setValue(CanId id);
    CanId getValue() const noexcept { return id_; }
    void setValueAndNotify(CanId id);

    void allowNone();
    void disallowExtended();
    void setOptions(const Options& options);
    const Options& options() const noexcept { return options_; }
    // An empty edit with the "{Multiple}" hint.
    void showMultiple();

    bool extendedAllowed() const noexcept { return extendedAllowed_; }
    bool noneAllowed() const noexcept { return noneAllowed_; }
    CanId rememberedExtended() const noexcept { return rememberedExtended_; }
    TextEdit& edit() const noexcept { return *edit_; }
    Button& kindButton() const noexcept { return *kindButton_; }
    Button& clearButton() const noexcept { return *clearButton_; }

    // The user changed the value: typing, the kind button or the clear button.
    Signal<CanId> valueChanged;
    // Enter in the edit, with the value after that commit.
    Signal<CanId> enterPressed;
    // Each end of an edit in the text, changed or not, with the value after
    // it; not once the edit is gone.
    Signal<CanId> editingFinished;

protected:
    void DoSetToolTipText(const wxString& tip) override;
    void DoSetToolTip(wxToolTip* tip) override;

private:
    String kindText() const;
    void refreshDisplay();
    void onEditingFinished(const String& text);
    void onTextEditingFinished();
    void onEnterPressed();
    void onKindClicked();
    void onSettingsChanged(SettingsChangedEvent& event);

    CanId id_;
    CanId rememberedExtended_;
    Options options_;
    Button* kindButton_ = nullptr;
    Button* clearButton_ = nullptr;
    TextEdit* edit_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
    bool extendedAllowed_ = true;
    bool noneAllowed_ = false;
    bool readOnly_ = false;
};

} // namespace zarn::gui::wx
