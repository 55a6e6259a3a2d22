#pragma once
// The list editor of a channel's inputs, as the on-change page embeds it:
// the input names in a grid, Add through the channel selection dialog
// (several channels, the edited channel left out) and Remove, each one
// undo step on the edited channel.

#include <channels/model/ChannelInputSourcesModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"

#include <memory>
#include <vector>

class Channel;
class wxWindow;

namespace channels {

class ChannelFilterModel;
class ChannelSelectionDialog;

class ChannelInputSourcesEditor : public zarn::gui::wx::GenericModelEditor {
public:
    ChannelInputSourcesEditor();
    ~ChannelInputSourcesEditor() override;

    // Makes the grid and buttons on the parent, then the model; the sizer
    // for the owner's layout.
    wxBoxSizer* create(wxWindow* parent, int options);
    // The channels the Add dialog offers.
    void setChannelModel(const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channels);
    // The channel whose inputs are edited (its setup channel); std::logic_error
    // "setChannel() without create()" before create.
    void setChannel(const zarn::GuardedPtr<Channel>& channel);
    zarn::GuardedPtr<Channel> getChannel() const;

    // The channels the user takes from a modal selection dialog of several
    // channels over the list, the excluded one left out; empty when cancelled.
    // `dialog` holds the dialog while it shows; one left open is replaced.
    static std::vector<zarn::GuardedPtr<Channel>> chooseChannels(wxWindow* parent,
                                                                 const zarn::RefCountedGuardedPtr<ChannelFilterModel>& list,
                                                                 const zarn::GuardedPtr<Channel>& excluded,
                                                                 zarn::GuardedPtr<ChannelSelectionDialog>& dialog);

    ChannelInputSourcesModel* inputsModel() const noexcept { return model_.get(); }
    // The Add dialog while it is open; empty otherwise.
    ChannelSelectionDialog* selectionDialog() const noexcept { return dialog_.get(); }

protected:
    void onAdd() override;
    void onRemove() override;

private:
    wxWindow* parent_ = nullptr;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> channels_;
    std::unique_ptr<ChannelInputSourcesModel> model_;
    zarn::GuardedPtr<ChannelSelectionDialog> dialog_;
};

} // namespace channels
