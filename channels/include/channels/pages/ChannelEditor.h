#pragma once
// The channel editor: the panel beside the channel list that edits the
// channel of the list's single selected row: its name and primary input,
// whether its conversion is shared, its units and filter chain, and its
// conversion, picked by type in the type selector and edited on one page per
// type (made on first use, kept until the editor goes). It never writes the
// document itself: each change is one operation of the channel or of the
// channel model, one labelled undo step, and the editor rereads the channel
// when the setup ends a batch of changes. Two rows show "{Multiple}".
//
// Use from a tab: setChannelModel with the list's filter model, setSetup with
// the open setup, and setSelection with each selection of the list.

#include <channels/pages/ChannelEditorCapabilities.h>
#include <channels/pages/ChannelEditorPage.h>

#include <setup/channels/ChannelSensorType.h>
#include <setup/document/Setup.h>
#include <setup/sensors/SensorClipboard.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelSelection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class Channel;
class ChannelFilterListPicker;
class wxMenu;
class wxScrolledWindow;
class wxStaticBitmap;

namespace qmr {
class UnitSelector;
}

namespace zarn::gui::wx {
class Button;
class IconLabel;
class Label;
class LabelDivider;
class PageContainer;
class RichTextEdit;
class TextEdit;
class ToggleButton;
template <typename E>
class DataBoundComboBox;
} // namespace zarn::gui::wx

namespace channels {

class ChannelFilterModel;
class ChannelPicker;
class ChannelSensorTypeSelector;
class UnifiedChannelModel;

class ChannelEditor : public zarn::gui::wx::Panel, public SetupUpdateListener {
public:
    // Makes the page of a conversion type, with the page area as parent.
    using PageFactory = std::function<ChannelEditorPage*(wxWindow* parent)>;
    // The process-wide table of pages by conversion type; an empty factory
    // takes the type's page away. createPage asks it.
    static void setPageFactory(ChannelSensorType type, PageFactory factory);

    // Units modes of the mode box.
    enum UnitsMode : int { NoUnitsMode = 0, Override = 1, MatchPreferences = 2, MatchOutput = 3 };

    // `mode` goes to the type selector (0 every type, 1 the restricted set).
    ChannelEditor(wxWindow* parent, int mode);
    ~ChannelEditor() override;
    ChannelEditor(const ChannelEditor&) = delete;
    ChannelEditor& operator=(const ChannelEditor&) = delete;

    int mode() const noexcept { return mode_; }

    // The model whose rows setSelection names. The editor listens to the
    // batches of that model's setup (and no longer to the previous one's).
    void setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model);
    const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channelModel() const noexcept { return model_; }
    // Edits the channel of the single selected row of the channel model;
    // none for several rows ("{Multiple}"), no row or a dead channel.
    void setSelection(const zarn::ModelSelection& selection);
    const zarn::ModelSelection& selection() const noexcept { return selection_; }
    // Selects the channel's row when the channel model offers it.
    void selectChannel(const zarn::GuardedPtr<Channel>& channel);
    // The edited channel; empty when none.
    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }

    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // The primary-input picker's channels, handed straight on.
    void setPrimaryInputModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model);
    // Rereads the edited channel into every row.
    void updateAll();

    // The conversion travels through the setup's sensor clipboard
    // (zarn::Clipboard) as store-item text.
    // Puts the edited channel's conversion on the clipboard; false without a
    // live channel with a conversion or a clipboard that took it.
    bool copySensor();
    // Replaces the edited channel's conversion by the clipboard's as one
    // step; a conversion of the wrong kind or no valid data is reported.
    // True when it pasted.
    bool pasteSensor();
    // Whether pasteSensor would paste now (the Paste command's state).
    bool canPasteSensor();

    // The context menu, made and not shown: "&Copy" (wxID_COPY), enabled
    // with an edited channel, and "&Paste" (wxID_PASTE), enabled when
    // pasteSensor would paste.
    std::unique_ptr<wxMenu> createContextMenu();
    // Runs the entry the user chose from it: copySensor or pasteSensor.
    // False for any other id, and when the command did nothing.
    bool runContextCommand(int id);

    bool Show(bool show = true) override;

    // The page of the type: the cached one, else made and cached; null when
    // no page edits the type.
    ChannelEditorPage* pageFor(ChannelSensorType type);
    // A new page of the type; null for None, the types never offered and a
    // type without a registered page.
    ChannelEditorPage* createPage(ChannelSensorType type);
    // Shows the page of the type bound to the edited channel; only the user's
    // choice (convert) gives the channel that conversion.
    void selectType(ChannelSensorType type, bool convert = false);
    // The page shown; null when none is.
    ChannelEditorPage* currentPage() const;
    // Sizes the page's scrolled window to the shown page.
    void fitPage();
    const std::map<ChannelSensorType, ChannelEditorPage*>& pageCache() const noexcept { return pages_; }
    void updatePrimaryInputModel();

    // True while no channel is edited: no units rows, no conversion section.
    bool showsEmptyState() const;
    const ChannelEditorCapabilities& capabilities() const noexcept { return capabilities_; }
    // Whether the page area accepts edits: a library sensor always, a shared
    // conversion only while "Edit Shared" is pressed.
    bool isConversionEditable() const;

    // The controls, for the tab and for tests.
    zarn::gui::wx::TextEdit* nameField() const noexcept { return name_; }
    ChannelPicker* primaryInput() const noexcept { return primaryInput_; }
    zarn::gui::wx::Label* primaryInputLabel() const noexcept { return primaryInputLabel_; }
    zarn::gui::wx::LabelDivider* sharingDivider() const noexcept { return sharingDivider_; }
    zarn::gui::wx::Button* shareFromButton() const noexcept { return shareFrom_; }
    zarn::gui::wx::Button* unshareButton() const noexcept { return unshare_; }
    zarn::gui::wx::ToggleButton* editSharedButton() const noexcept { return editShared_; }
    qmr::UnitSelector* displayUnits() const noexcept { return displayUnits_; }
    qmr::UnitSelector* outputUnits() const noexcept { return outputUnits_; }
    qmr::UnitSelector* inputUnits() const noexcept { return inputUnits_; }
    zarn::gui::wx::DataBoundComboBox<int>* unitsModeBox() const noexcept { return unitsMode_; }
    wxStaticBitmap* unitsWarning() const noexcept { return unitsWarning_; }
    zarn::gui::wx::Button* unitPreferencesButton() const noexcept { return unitPreferences_; }
    zarn::gui::wx::Button* cloneInputUnitsButton() const noexcept { return cloneInputUnits_; }
    ChannelFilterListPicker* filterPicker() const noexcept { return filterPicker_; }
    ChannelSensorTypeSelector* typeSelector() const noexcept { return typeSelector_; }
    // The scrolled column of the type selector and the info text.
    wxScrolledWindow* typeColumn() const noexcept { return typeColumn_; }
    zarn::gui::wx::RichTextEdit* infoText() const noexcept { return infoText_; }
    zarn::gui::wx::IconLabel* sharedStatus() const noexcept { return sharedStatus_; }
    zarn::gui::wx::PageContainer* pageArea() const noexcept { return pageArea_; }
    // The window the conversion page scrolls in when it does not fit.
    wxScrolledWindow* pageScroller() const noexcept { return pageScroller_; }

    // The unit-preferences button asks the program's main window.
    zarn::Signal0 unitPreferencesRequested;

    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override;

    // The handlers, as the controls run them.
    void onNameCommitted(const zarn::String& text);
    void onPrimaryInputChanged(const zarn::GuardedPtr<Channel>& picked);
    void onDisplayUnitsChanged();
    void onOutputUnitsChanged();
    void onInputUnitsChanged();
    void onUnitsModeChanged();
    void onCloneInputUnits();
    void onShareFrom();
    void onUnshare();
    void onEditSharedToggled(bool pressed);

private:
    void buildControls();
    void buildLayout();
    void setHelpIds();
    void connectHandlers();
    void onChannelRemoved(Channel& channel);
    void onContextMenu(wxContextMenuEvent& event);
    // Stops listening to the model's setup and binds every page to nothing.
    void detach();

    void updateCapabilities();
    void updateName();
    void updatePrimaryInput();
    void updateUnits();
    void updateConversion();
    void updateSharedStatus();
    // The conversion's holder and its referrers' channels, in document order.
    std::vector<zarn::GuardedPtr<Channel>> conversionSharers() const;
    // What the capabilities let a paste change.
    SensorPasteRights pasteRights() const;
    void report(const zarn::String& message);

    int mode_;
    std::shared_ptr<Setup> setup_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> model_;
    // The unified model whose setup the editor listens to.
    zarn::GuardedPtr<UnifiedChannelModel> listened_;
    zarn::ModelSelection selection_;
    zarn::GuardedPtr<Channel> channel_;
    std::map<ChannelSensorType, ChannelEditorPage*> pages_;
    ChannelEditorCapabilities capabilities_;
    bool updating_ = false;
    bool fitting_ = false;
    // The page area's width when the shown page was last fitted.
    int fittedWidth_ = -1;

    wxWindow* top_ = nullptr;
    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* name_ = nullptr;
    zarn::gui::wx::Label* primaryInputLabel_ = nullptr;
    ChannelPicker* primaryInput_ = nullptr;
    zarn::gui::wx::LabelDivider* sharingDivider_ = nullptr;
    zarn::gui::wx::Button* shareFrom_ = nullptr;
    zarn::gui::wx::Button* unshare_ = nullptr;
    zarn::gui::wx::ToggleButton* editShared_ = nullptr;
    zarn::gui::wx::Label* displayUnitsLabel_ = nullptr;
    qmr::UnitSelector* displayUnits_ = nullptr;
    wxStaticBitmap* unitsWarning_ = nullptr;
    zarn::gui::wx::DataBoundComboBox<int>* unitsMode_ = nullptr;
    zarn::gui::wx::Button* unitPreferences_ = nullptr;
    zarn::gui::wx::Label* outputUnitsLabel_ = nullptr;
    qmr::UnitSelector* outputUnits_ = nullptr;
    zarn::gui::wx::Label* inputUnitsLabel_ = nullptr;
    qmr::UnitSelector* inputUnits_ = nullptr;
    zarn::gui::wx::Button* cloneInputUnits_ = nullptr;
    zarn::gui::wx::Label* filterLabel_ = nullptr;
    ChannelFilterListPicker* filterPicker_ = nullptr;
    wxScrolledWindow* typeColumn_ = nullptr;
    // The selector and the info text, scrolled as one by the column.
    wxWindow* typeContent_ = nullptr;
    ChannelSensorTypeSelector* typeSelector_ = nullptr;
    zarn::gui::wx::RichTextEdit* infoText_ = nullptr;
    zarn::gui::wx::IconLabel* sharedStatus_ = nullptr;
    wxScrolledWindow* pageScroller_ = nullptr;
    zarn::gui::wx::PageContainer* pageArea_ = nullptr;
};

} // namespace channels
