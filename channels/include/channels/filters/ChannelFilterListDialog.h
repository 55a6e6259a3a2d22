#pragma once
// "Input Filter": one chain's filter list in a modeless dialog. Every change
// is its own undo step at once, so it has no OK or Cancel.

#include <channels/filters/ChannelFilterListModel.h>

#include "zarn/gui/wx/core/Dialog.h"

class ChannelFilterListPanel;

class ChannelFilterListDialog : public zarn::gui::wx::Dialog {
public:
    ChannelFilterListDialog(wxWindow* parent, const ChannelFilter::Chain& chain);
    ~ChannelFilterListDialog() override;

    ChannelFilterListPanel* panel() const noexcept { return panel_; }

private:
    ChannelFilterListPanel* panel_ = nullptr;
};
