#pragma once
// Adds a channel to the open setup and lets the user set it up in its kind's
// editor before deciding whether it stays. The channel is in the setup from
// the moment the dialog opens, and every edit is an ordinary undo step: OK
// folds the creation and the edits into one step "Add Channel <name>";
// Cancel, Escape or closing undoes back to before the dialog and drops those
// steps. The dialog's own Undo and Redo never undo the creation itself.
// Logic and notification channels only, both edited by the logic editor.

#include <functional>
#include <memory>

#include <setup/document/Setup.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/menu/Action.h"

class Channel;

namespace vantic::logictab {

class LogicEditor;

class AddChannelDialog : public zarn::gui::wx::Dialog {
public:
    // The channel kinds the dialog adds.
    static constexpr int kLogicKind = 8;
    static constexpr int kNotificationKind = 9;

    // Runs the dialog modally: the channel made, or empty unless it ended
    // with OK. zarn::Exception "Channel type not supported" for another kind
    // and "Could not create channel" when the setup made none; either leaves
    // the setup and its history untouched.
    static zarn::GuardedPtr<Channel> exec(wxWindow* parent, const std::shared_ptr<Setup>& setup, int kind,
                                          const zarn::String& title);
    // The title, or "Add Channel" when it is empty.
    static zarn::String defaultTitle(const zarn::String& title);
    static bool isSupportedKind(int kind) noexcept { return kind == kLogicKind || kind == kNotificationKind; }

    // Creates the channel; throws as exec does, before anything is made for an unsupported kind.
    AddChannelDialog(wxWindow* parent, std::shared_ptr<Setup> setup, int kind, const zarn::String& title);
    ~AddChannelDialog() override;

    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    LogicEditor* editor() const noexcept { return editor_; }
    zarn::gui::wx::Action& undoAction() noexcept { return undo_; }
    zarn::gui::wx::Action& redoAction() noexcept { return redo_; }
    // The history's position before the channel was made.
    int checkpoint() const noexcept { return checkpoint_; }

    // One step "Add Channel <name>", then OK.
    void onAffirmative() override;
    // Back to before the dialog, the steps dropped, then Cancel.
    void onEscape() override;
    // One step back, never past the creation.
    void onUndo();
    void onRedo();

private:
    LogicEditor* createEditor(int kind);
    int position() const;

    std::shared_ptr<Setup> setup_;
    zarn::GuardedPtr<Channel> channel_;
    int checkpoint_ = -1;
    LogicEditor* editor_ = nullptr;
    std::function<void()> unbind_;
    zarn::gui::wx::Action undo_;
    zarn::gui::wx::Action redo_;
};

// Lets the channel selection dialog's "&Add..." run this dialog.
void installAddChannelDialog();

} // namespace vantic::logictab
