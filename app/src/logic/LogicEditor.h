#pragma once
// The editor beside the logic and notification channel lists: the edited
// channel's name above the page of its kind (the logic page for logic
// channels, the notification page for notification channels). It follows the
// document's batches, and copies and pastes the channel's sensor through the
// setup's sensor clipboard, as the channel editor does.

#include <memory>
#include <utility>
#include <vector>

#include <setup/document/Setup.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

class Channel;
class wxContextMenuEvent;

namespace zarn::gui::wx {
class Label;
class MenuPopup;
class PageContainer;
class TextEdit;
} // namespace zarn::gui::wx

namespace channels {
class ChannelEditorPage;
class LogicEditorPageChannel;
class LogicEditorPageNotification;
} // namespace channels

namespace vantic::logictab {

class LogicEditor : public zarn::gui::wx::Panel, public SetupUpdateListener {
public:
    // The page keys.
    static constexpr int kLogicPage = 0;
    static constexpr int kNotificationPage = 1;

    explicit LogicEditor(wxWindow* parent);
    ~LogicEditor() override;
    LogicEditor(const LogicEditor&) = delete;
    LogicEditor& operator=(const LogicEditor&) = delete;

    // An empty or dead handle shows "No Channel Selected". Without a setup
    // yet, the editor follows the channel's.
    void setChannel(const zarn::GuardedPtr<Channel>& channel);
    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    // The document whose batches refresh the editor.
    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // The LED part the logic page's LED boxes write to; null for none.
    void setLedSetup(setupparts::LEDSetup* leds);

    // Shows the channel's name and the page of its kind again.
    void refresh();

    // The channel's sensor on the clipboard as item text; false, with the
    // clipboard unchanged, without one or when the clipboard failed.
    bool copyItems();
    // The clipboard's item text as the channel's sensor, one undo step; text
    // that is no sensor is refused with a message and changes nothing.
    void checkPaste();
    // A live channel that is not fixed (predefined channels are).
    bool canPaste() const;

    // A committed name: renames when it differs from the channel's.
    void onNameEdited(const zarn::String& text);
    // The context menu: copy and paste of the sensor; made, not shown.
    std::unique_ptr<zarn::gui::wx::MenuPopup> createContextMenu();

    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override { refresh(); }

    // --- parts ---
    zarn::gui::wx::Label* nameLabel() const noexcept { return nameLabel_; }
    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return nameEdit_; }
    zarn::gui::wx::Label* noChannelLabel() const noexcept { return noChannelLabel_; }
    zarn::gui::wx::PageContainer* pageContainer() const noexcept { return container_; }
    channels::LogicEditorPageChannel* logicPage() const noexcept { return logicPage_; }
    channels::LogicEditorPageNotification* notificationPage() const noexcept { return notificationPage_; }
    // The page shown; null when none is.
    channels::ChannelEditorPage* currentPage() const;

private:
    void updateVisibility();
    void updateName();
    void showPageFor();
    void onContextMenu(wxContextMenuEvent& event);
    // A warning box, or while boxes are suppressed the automation's last error.
    void report(const zarn::String& text);

    std::shared_ptr<Setup> setup_;
    zarn::GuardedPtr<Channel> channel_;
    zarn::gui::wx::Panel* header_ = nullptr;
    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* nameEdit_ = nullptr;
    zarn::gui::wx::Label* noChannelLabel_ = nullptr;
    zarn::gui::wx::PageContainer* container_ = nullptr;
    channels::LogicEditorPageChannel* logicPage_ = nullptr;
    channels::LogicEditorPageNotification* notificationPage_ = nullptr;
    std::vector<std::pair<int, channels::ChannelEditorPage*>> pages_;
    bool updating_ = false;
};

} // namespace vantic::logictab
