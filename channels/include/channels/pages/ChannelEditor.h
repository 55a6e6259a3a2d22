#pragma once
// The channel editor: the panel beside the channel list that edits the
// channel of the list's single selected row. It hosts one page per
// conversion type (made on first use, kept, shown for the channel's current
// conversion type) above a heading with the channel's name and conversion
// type; with no channel it shows its empty state. It follows the setup of
// its channel model: after each batch of document changes it refreshes
// (renames, conversions, undo), and it lets go of a channel that is removed.
//
// Use from a tab: setChannelModel with the list's filter model, setSetup with
// the open setup, and setSelection with each selection of the list.

#include <channels/pages/ChannelEditorPage.h>

#include <setup/channels/ChannelSensorType.h>
#include <setup/document/Setup.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelSelection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class Channel;

namespace zarn::gui::wx {
class Label;
class PageContainer;
} // namespace zarn::gui::wx

namespace channels {

class ChannelFilterModel;
class UnifiedChannelModel;

class ChannelEditor : public zarn::gui::wx::Panel, public SetupUpdateListener {
public:
    // Makes the page of a conversion type, with the page container as parent.
    using PageFactory = std::function<ChannelEditorPage*(wxWindow* parent)>;
    // The process-wide table of pages by conversion type; an empty factory
    // takes the type's page away. Editors ask it when a type is first shown.
    static void setPageFactory(ChannelSensorType type, PageFactory factory);

    // `mode` is kept for the conversion-type choices (0 every type).
    ChannelEditor(wxWindow* parent, int mode);
    ~ChannelEditor() override;
    ChannelEditor(const ChannelEditor&) = delete;
    ChannelEditor& operator=(const ChannelEditor&) = delete;

    int mode() const noexcept { return mode_; }

    // The model whose rows setSelection names. The editor listens to the
    // batches of that model's setup (and no longer to the previous one's);
    // an edited channel the new model does not offer is let go.
    void setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model);
    const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channelModel() const noexcept { return model_; }
    // Edits the channel of the single selected row of the channel model;
    // none for several rows, no row or a dead channel.
    void setSelection(const zarn::ModelSelection& selection);
    const zarn::ModelSelection& selection() const noexcept { return selection_; }
    // The edited channel; empty when none.
    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }

    // The setup the setup-dependent controls work on; refreshes them.
    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // Rereads the edited channel: heading, and the page of its current type.
    void updateAll();

    // Pasting a sensor needs the sensor copy, which does not exist yet:
    // false, nothing done.
    bool pasteSensor();

    bool Show(bool show = true) override;

    // The page of the type, made on first use; null when no page edits it.
    ChannelEditorPage* pageFor(ChannelSensorType type);
    // The page shown; null when none is.
    ChannelEditorPage* currentPage() const noexcept { return shownPage_; }
    // What the shown page asked for its primary-input channels; 0 without a page.
    uint32_t inputFilterFlags() const noexcept { return inputFilterFlags_; }
    // True while no channel is edited.
    bool showsEmptyState() const;
    zarn::gui::wx::Label* nameLabel() const noexcept { return nameLabel_; }
    zarn::gui::wx::Label* typeLabel() const noexcept { return typeLabel_; }
    zarn::gui::wx::Label* emptyLabel() const noexcept { return emptyLabel_; }

    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override;

private:
    void onChannelRemoved(Channel& channel);
    void editChannel(const zarn::GuardedPtr<Channel>& channel);
    // Stops listening to the model's setup and binds every page to nothing.
    void detach();
    void showPage(ChannelEditorPage* page);

    int mode_;
    std::shared_ptr<Setup> setup_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> model_;
    // The unified model whose setup the editor listens to.
    zarn::GuardedPtr<UnifiedChannelModel> listened_;
    zarn::ModelSelection selection_;
    zarn::GuardedPtr<Channel> channel_;
    std::map<ChannelSensorType, ChannelEditorPage*> pages_;
    ChannelEditorPage* shownPage_ = nullptr;
    uint32_t inputFilterFlags_ = 0;
    bool updating_ = false;

    zarn::gui::wx::Label* emptyLabel_ = nullptr;
    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::Label* typeLabel_ = nullptr;
    zarn::gui::wx::PageContainer* pageArea_ = nullptr;
};

} // namespace channels
