/*
 * Lets the user add and remove the channels that serve as inputs of another channel, in a grid
 * over a ChannelInputSourcesModel. create() builds the grid and the model and has to come first;
 * setChannel() then names the channel to edit, and setChannelModel() the list to choose from.
 * Adding goes through a modal selection dialog, whose picks are passed to the model, and removing
 * runs as one undo step.
 */
#include <channels/pages/ChannelInputSourcesEditor.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/Channel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"

#include <stdexcept>

namespace channels {

namespace {

// The dialog lists channels as the user sees them.
zarn::GuardedPtr<Channel> asListed(Channel* channel)
{
    if (!channel)
        return {};
    // A channel without a unified channel stands for itself. onAdd() needs this form because the
    // channel it excludes must be the one that the dialog lists.
    if (const zarn::GuardedPtr<::UnifiedChannel> unified = channel->unifiedChannel(); unified.get())
        return zarn::GuardedPtr<Channel>(unified.get());
    return zarn::GuardedPtr<Channel>(channel);
}

} // namespace

ChannelInputSourcesEditor::ChannelInputSourcesEditor() = default;

ChannelInputSourcesEditor::~ChannelInputSourcesEditor()
{
    if (ChannelSelectionDialog* dialog = dialog_.get())
        dialog->Destroy();
    // The grid may outlive the editor's model by a moment: it must not read it.
    if (grid())
        setModel(nullptr);
}

wxBoxSizer* ChannelInputSourcesEditor::create(wxWindow* parent, int options)
{
    parent_ = parent;
    wxBoxSizer* sizer = createGrid(parent, options);
    auto model = std::make_unique<ChannelInputSourcesModel>();
    // The grid is given the new model before model_ takes it over, because that assignment deletes
    // any model held before.
    setModel(model.get());
    model_ = std::move(model);
    return sizer;
}

void ChannelInputSourcesEditor::setChannelModel(const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channels)
{
    channels_ = channels;
}

// Throws if create() has not run, whereas getChannel() then answers with an empty pointer.
void ChannelInputSourcesEditor::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    if (!model_)
        throw std::logic_error("setChannel() without create()");
    model_->setChannel(channel);
}

zarn::GuardedPtr<Channel> ChannelInputSourcesEditor::getChannel() const
{
    return model_ ? model_->channel() : zarn::GuardedPtr<Channel>();
}

// Returns the channels picked, or an empty vector if the list is null, the user cancels or the
// dialog is destroyed while open. The caller supplies the guarded pointer, so its owner can
// destroy the dialog from outside, as the destructor does with dialog_. A dialog left from an
// earlier call goes first.
std::vector<zarn::GuardedPtr<Channel>> ChannelInputSourcesEditor::chooseChannels(
    wxWindow* parent, const zarn::RefCountedGuardedPtr<ChannelFilterModel>& list,
    const zarn::GuardedPtr<Channel>& excluded, zarn::GuardedPtr<ChannelSelectionDialog>& dialog)
{
    if (ChannelSelectionDialog* old = dialog.get())
        old->Destroy();
    dialog = nullptr;
    std::vector<zarn::GuardedPtr<Channel>> chosen;
    if (!list.get())
        return chosen;
    auto* shown = new ChannelSelectionDialog(parent, list, ChannelSelectionDialog::kSeveral);
    dialog = zarn::GuardedPtr<ChannelSelectionDialog>(shown);
    shown->setExcluded(excluded);
    // ShowModal() runs its own event loop, in which the window may be destroyed. The guarded
    // pointer is therefore tested again before the choice is read, and once more before Destroy().
    if (shown->ShowModal() == wxID_OK && dialog.get())
        chosen = shown->getChannels();
    if (ChannelSelectionDialog* left = dialog.get())
        left->Destroy();
    dialog = nullptr;
    return chosen;
}

void ChannelInputSourcesEditor::onAdd()
{
    Channel* edited = model_ ? model_->channel().get() : nullptr;
    if (!edited)
        return;
    const std::vector<zarn::GuardedPtr<Channel>> chosen = chooseChannels(parent_, channels_, asListed(edited), dialog_);
    if (!chosen.empty())
        model_->addChannels(chosen);
}

void ChannelInputSourcesEditor::onRemove()
{
    Channel* edited = model_ ? model_->channel().get() : nullptr;
    if (!edited || !model_->item())
        return;
    // A cell still being edited is committed before the undo step begins, so that its value does
    // not become part of the removal.
    closeEditor(zarn::CloseEditorAction::Commit);
    SetupUndoStep::run(*model_->item()->setup(),
                       zarn::translate(u"Remove input(s) from %0").arg(edited->label()).str(),
                       [this](SetupUndoScope&) { removeSelected(); });
}

} // namespace channels
