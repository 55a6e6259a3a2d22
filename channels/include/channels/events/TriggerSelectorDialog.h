#pragma once
// "Select %0 Trigger": where the user sets, screen by screen, which buttons
// fire a channel's trigger with which actions and which alarm and on-change
// channels fire it. The dialog edits its own copy page by page; OK writes the
// copy as one step "Set Trigger", Cancel writes nothing. Modeless; it
// destroys itself when it ends. The screens list (absent on the display
// without per-screen triggers, where everything is page 0) lives above this
// library: the program installs its maker.

#include <channels/events/Trigger.h>

#include <channels/model/ChannelNameTraits.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/model/DequeModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Channel;
class Setup;
class wxButton;
class wxSizer;

namespace zarn::gui::wx {
class ItemSelectorStrip;
class Label;
class LabelDivider;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace channels {

class TriggerSelectorUI;

// The screens list of the dialog: the setup's pages with a "Show Unused
// Screens" box, several selectable.
class TriggerScreensList {
public:
    virtual ~TriggerScreensList();
    // Makes the controls in the host; their sizer.
    virtual wxSizer* create(wxWindow* host) = 0;
    // The selected page ids in list order; empty with none.
    virtual std::vector<uint16_t> selectedPages() const = 0;
    virtual bool showUnused() const = 0;
    virtual void setShowUnused(bool on) = 0;

    // The user changed the selection.
    zarn::Signal0 selectionChanged;
};
using TriggerScreensListMaker = std::function<std::unique_ptr<TriggerScreensList>(const std::shared_ptr<Setup>&)>;

// One trigger button's row: its name and a strip of the display's actions.
struct TriggerButtonSelectorUI {
    uint8_t key = 0;
    zarn::gui::wx::Label* label = nullptr;
    zarn::gui::wx::ItemSelectorStrip* strip = nullptr;

    // The action codes of the selected items, in strip order.
    std::vector<uint8_t> selectedActions() const;
};

class TriggerChannelTraits : public ChannelNameTraits {
public:
    TriggerChannelTraits() : ChannelNameTraits(u"Channel") {}
};
// The trigger channels the dialog shows for its pages.
using TriggerChannelModel = zarn::DequeModel<zarn::GuardedPtr<Channel>, TriggerChannelTraits>;

class TriggerSelectorDialog : public zarn::gui::wx::Dialog {
public:
    static void setScreensListMaker(TriggerScreensListMaker maker);
    static const TriggerScreensListMaker& screensListMaker();

    TriggerSelectorDialog(wxWindow* parent, TriggerSelectorUI& selector);
    // Saves the settings.
    ~TriggerSelectorDialog() override;

    // Reads the shown pages into the copy (pages already there keep their
    // edits) and the controls. Pages that agree show their settings; pages
    // that differ show nothing until the user edits. EBadGuardedPtr once the
    // selector's owner is gone.
    void loadTrigger(TriggerSelectorUI& selector);
    // The list's selection; page 0 when it is empty or there is no list.
    std::vector<uint16_t> selectedPages() const;
    // The controls' settings: each row's actions, then the channels.
    TriggerEntries collectEntries() const;
    // The controls' settings become the pages' copy, unless they show pages
    // that differ and the user has not touched them.
    void storeEdits(const std::vector<uint16_t>& pages);
    void clearControls();
    TriggerButtonSelectorUI* rowForKey(uint8_t key);
    // The channels not listed yet join the list.
    void addTriggerChannels(const std::vector<zarn::GuardedPtr<Channel>>& channels);
    // The Add button: the alarm and on-change channels to choose from.
    void chooseTriggerChannels();

    const TriggerPageCache& pageCache() const noexcept { return cache_; }
    const std::vector<uint16_t>& shownPages() const noexcept { return shownPages_; }
    std::vector<TriggerButtonSelectorUI>& buttonRows() noexcept { return rows_; }
    TriggerChannelModel& channelList() noexcept { return channels_; }
    TriggerScreensList* screensList() const noexcept { return screens_.get(); }
    TriggerSelectorUI* selector() const noexcept { return selector_; }
    // The shown pages differ and the controls were left empty for them.
    bool showsMixedPages() const noexcept { return mixed_ && !edited_; }

private:
    void build(const std::shared_ptr<Setup>& setup);
    void onPageSelection();
    void onEdited();
    void restoreSettings();
    void saveSettings();

    TriggerPageCache cache_;
    TriggerSelectorUI* selector_ = nullptr;
    zarn::GuardedPtr<TriggerSelectorUI> selectorGuard_;
    // Owned by the dialog's sizer.
    zarn::gui::wx::SplitterLayout* splitter_ = nullptr;
    std::unique_ptr<TriggerScreensList> screens_;
    std::vector<uint16_t> shownPages_;
    std::vector<TriggerButtonSelectorUI> rows_;
    class ChannelEditor;
    std::unique_ptr<ChannelEditor> editor_;
    TriggerChannelModel channels_;
    bool loading_ = false;
    bool mixed_ = false;
    bool edited_ = false;
};

// Writes the dialog's copy into the setup as one step "Set Trigger" (the
// dialog's OK). EBadGuardedPtr once the owner is gone.
void applyTriggerSelection(TriggerSelectorDialog& dialog, TriggerSelectorUI& selector);

} // namespace channels
