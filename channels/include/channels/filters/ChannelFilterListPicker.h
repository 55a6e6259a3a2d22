#pragma once
// A read-only summary of a chain ("Multiple Filters", the one filter's
// description, or nothing) with a "…" button that opens the chain's one
// "Input Filter" dialog. The dialog closes when the picker is no longer on
// screen.

#include <channels/filters/ChannelFilterListModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

#include <wx/weakref.h>

#include <cstdint>

class ChannelFilterListDialog;

namespace zarn::gui::wx {
class Button;
class TextEdit;
} // namespace zarn::gui::wx

class ChannelFilterListPicker : public zarn::gui::wx::Panel {
public:
    // The style's border bits go to the text box.
    ChannelFilterListPicker(wxWindow* parent, long style);
    ChannelFilterListPicker(wxWindow* parent, const ChannelFilter::Chain& chain, long style);
    ~ChannelFilterListPicker() override;

    // The text follows at the next update-interface event.
    void setChain(const ChannelFilter::Chain& chain) { chain_ = chain; }
    const ChannelFilter::Chain& chain() const noexcept { return chain_; }
    // Shows the one dialog, made on first use.
    void openDialog();
    // Sets the summary and its tip when they differ.
    void refreshText();

    zarn::Signal<> changed;
    // The dialog's parent; null: the picker.
    wxWindow* dialogParent = nullptr;
    uint16_t defaultKind = TID_AVERAGE;

    ChannelFilterListDialog* dialog() const;
    zarn::gui::wx::TextEdit* textBox() const noexcept { return text_; }
    zarn::gui::wx::Button* button() const noexcept { return button_; }

private:
    void onIdle(wxIdleEvent& event);
    void onUpdateUi(wxUpdateUIEvent& event);

    zarn::gui::wx::TextEdit* text_ = nullptr;
    zarn::gui::wx::Button* button_ = nullptr;
    ChannelFilter::Chain chain_;
    wxWeakRef<wxWindow> dialog_;
};
