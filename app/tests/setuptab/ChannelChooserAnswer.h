#pragma once
// Answers the next channel chooser a picker opens: the channel the function
// gives for that picker is selected and OK pressed; no channel cancels.

#include <functional>
#include <utility>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include "zarn/base/GuardedObject.h"

class Channel;

namespace setuptab_test {

class ChannelChooserAnswer : public wxModalDialogHook {
public:
    using Choice = std::function<zarn::GuardedPtr<Channel>(channels::ChannelPicker&)>;

    explicit ChannelChooserAnswer(Choice choose) : choose_(std::move(choose)) { Register(); }
    ~ChannelChooserAnswer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* chooser = dynamic_cast<channels::ChannelSelectionDialog*>(dialog);
        if (chooser == nullptr)
            return wxID_NONE;
        ++shown;
        auto* picker = dynamic_cast<channels::ChannelPicker*>(chooser->GetParent());
        const zarn::GuardedPtr<Channel> chosen = picker != nullptr ? choose_(*picker) : zarn::GuardedPtr<Channel>();
        if (!chosen)
            return wxID_CANCEL;
        chooser->selectChannel(chosen);
        chooser->onAffirmative();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    Choice choose_;
};

} // namespace setuptab_test
