/*
 * Runs a modal dialog that creates a channel in the setup straight away and lets the user edit it
 * in place, using the setup's undo history as the transaction. The constructor notes the undo
 * position before it creates the channel. OK folds everything after that position into one step,
 * while Cancel moves the history back to it. Undo and redo inside the dialog work on the same
 * history, so the noted position must stay valid until the dialog closes.
 */
#include "logic/AddChannelDialog.h"

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/Channel.h>

#include <wx/sizer.h>

#include "frame/ActionTable.h"
#include "logic/LogicEditor.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/command/UndoHandler.h"

namespace vantic::logictab {

namespace gw = zarn::gui::wx;

namespace {

// The dialog's action takes the program's action's texts and icon, when the program has it.
void copyProgramAction(gw::Action& action, wxWindow* owner, const char* name)
{
    const frame::ActionTable* table = frame::ActionTable::instance();
    if (const gw::Action* program = table ? table->find(name) : nullptr)
        action.set(owner, program->label(), program->statusHelp(), program->icon());
}

} // namespace

// Returns the new channel after OK and an empty pointer after Cancel. A refusal thrown by the
// constructor passes through to the caller.
zarn::GuardedPtr<Channel> AddChannelDialog::exec(wxWindow* parent, const std::shared_ptr<Setup>& setup, int kind,
                                                 const zarn::String& title)
{
    zarn::GuardedPtr<Channel> result;
    const zarn::GuardedPtr<AddChannelDialog> dialog(new AddChannelDialog(parent, setup, kind, title));
    // The channel is fetched while the dialog still exists, because the dialog is destroyed before
    // the return.
    dialog->accepted().connect([&result, &dialog] {
        if (dialog)
            result = dialog->channel();
    });
    dialog->ShowModal();
    // The guarded pointer is asked again because the dialog may have gone while the modal loop
    // ran.
    if (AddChannelDialog* still = dialog.get())
        still->Destroy();
    return result;
}

zarn::String AddChannelDialog::defaultTitle(const zarn::String& title)
{
    return title.empty() ? zarn::translate(u"Add Channel").str() : title;
}

AddChannelDialog::AddChannelDialog(wxWindow* parent, std::shared_ptr<Setup> setup, int kind,
                                   const zarn::String& title)
    : Dialog(parent, defaultTitle(title), wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      setup_(std::move(setup))
{
    // Checked first: a channel made before the refusal would stay behind with its step.
    if (!isSupportedKind(kind))
        throw zarn::Exception(zarn::translate(u"Channel type not supported").str());
    auto* unified = setup_ ? dynamic_cast<channels::UnifiedChannelModel*>(&setup_->channelModel()) : nullptr;
    if (unified == nullptr)
        throw zarn::Exception(zarn::translate(u"Could not create channel").str());
    gw::ActionHandler::instance().addWindow(this);
    // Must be read before createChannel, so that the creation itself lies after the checkpoint and
    // Cancel removes it too.
    checkpoint_ = position();
    channel_ = zarn::GuardedPtr<Channel>(unified->createChannel(kind));
    if (!channel_) {
        gw::ActionHandler::instance().unbindWindow(this);
        throw zarn::Exception(zarn::translate(u"Could not create channel").str());
    }
    try {
        editor_ = createEditor(kind);
    } catch (...) {
        // Nothing of a dialog that never showed stays in the setup.
        setup_->setUndoIndex(checkpoint_);
        // The destructor doesn't run when a constructor throws, so the window has to be unbound by
        // hand here.
        gw::ActionHandler::instance().unbindWindow(this);
        throw;
    }

    auto* separator = new gw::LabelDivider(this, zarn::String());
    const int spacing = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(gw::createOkButton(this), 0);
    buttons->AddSpacer(spacing);
    buttons->Add(gw::createCancelButton(this), 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor_, 1, wxEXPAND);
    sizer->AddSpacer(spacing);
    sizer->Add(separator, 0, wxEXPAND);
    sizer->AddSpacer(spacing);
    sizer->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 1, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(outer);
    CentreOnParent(wxBOTH);

    copyProgramAction(undo_, this, "actions/undo");
    copyProgramAction(redo_, this, "actions/redo");
    undo_.triggered().connect(this, [this](bool, gw::ActionEventArgs&) { onUndo(); });
    redo_.triggered().connect(this, [this](bool, gw::ActionEventArgs&) { onRedo(); });
}

AddChannelDialog::~AddChannelDialog()
{
    // After OK the editor still holds the channel and is released here. As a child window it
    // outlives this body, so the raw pointer in unbind_ is still good.
    gw::ActionHandler::instance().unbindWindow(this);
    if (unbind_)
        unbind_();
}

LogicEditor* AddChannelDialog::createEditor(int kind)
{
    if (!isSupportedKind(kind))
        throw zarn::Exception(zarn::translate(u"Channel type not supported").str());
    auto* editor = new LogicEditor(this);
    editor->setSetup(setup_);
    editor->setChannel(channel_);
    unbind_ = [editor] { editor->setChannel({}); };
    return editor;
}

// The undo index as a signed number, with -1 for no setup or for the index 0xFFFFFFFF, so that
// onUndo can compare positions by plain arithmetic.
int AddChannelDialog::position() const
{
    const uint32_t index = setup_ ? setup_->undoIndex() : 0xFFFFFFFFu;
    return index == 0xFFFFFFFFu ? -1 : static_cast<int>(index);
}

void AddChannelDialog::onAffirmative()
{
    // The name is read at OK, so the step's label carries a name changed in the dialog. The
    // pointer may be empty, which leaves the name blank.
    const Channel* made = channel_.get();
    setup_->combineUndo(checkpoint_, zarn::translate(u"Add Channel %0").arg(made ? made->name() : zarn::String()).str());
    Dialog::onAffirmative();
}

void AddChannelDialog::onEscape()
{
    // The editor lets go of the channel before the rollback takes it away. Clearing unbind_ then
    // keeps the destructor from doing this twice.
    if (unbind_)
        unbind_();
    unbind_ = nullptr;
    setup_->setUndoIndex(checkpoint_);
    Dialog::onEscape();
}

void AddChannelDialog::onUndo()
{
    // With a checkpoint of 5 the creation is step 6. Edits at 7 and 8 can be undone, but at 6 the
    // test 6 > 6 fails and the channel stays.
    zarn::UndoHandler* history = setup_->undoHandler();
    // The step after the checkpoint is the creation, which only Cancel takes back.
    if (history != nullptr && position() > checkpoint_ + 1)
        history->undo();
}

void AddChannelDialog::onRedo()
{
    // Needs no limit like the one in onUndo, since redo only moves forward, away from the
    // checkpoint.
    if (zarn::UndoHandler* history = setup_->undoHandler())
        history->redo();
}

void installAddChannelDialog()
{
    // Until this has run, the selection dialog doesn't open this dialog to add channels. The empty
    // title passed below becomes "Add Channel" in defaultTitle.
    channels::ChannelSelectionDialog::setAddChannelRunner(
        [](wxWindow* parent, const std::shared_ptr<Setup>& setup, int kind) {
            return AddChannelDialog::exec(parent, setup, kind, zarn::String());
        });
}

} // namespace vantic::logictab
