#pragma once
// The "CAN Receive" page of the CAN tab: for the port chosen in the port
// panel, the signals the display decodes from that port (or its OBD-II
// signals in OBD-II mode), where the selected signal lies in its frame, the
// port's receive modes and the DBC and OBD-II imports. Store notifications
// only mark the page; it refreshes once per burst, at the next idle update.
// Every change it makes is one labelled undo step.

#include <can/records/CanSetupSignal.h>
#include <can/records/CanSignalAliasMap.h>
#include <can/view/CanSignalAliases.h>
#include <can/view/CanSignalsModel.h>
#include <can/view/ObdiiSignalsModel.h>

#include <setup/document/SetupNodeEvent.h>

#include "panels/AppPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/settings/SettingsProperty.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/weakref.h>

class Channel;
class SetupItem;
class SetupModel;
class wxStaticText;
class wxUpdateUIEvent;

namespace channels {
class ChannelFilterModel;
}

namespace can {
class CanMessageView;
class CanSignalPropertyForm;
class CanPortPanel;
class ImportDbcDialog;
class ImportObdiiDialog;
} // namespace can

namespace zarn::gui::wx {
class AbstractModelGrid;
class Action;
class Button;
class CheckBox;
template <typename E>
class DataBoundComboBoxNative;
struct FileDialogOptions;
class MenuPopup;
class PageContainer;
class Panel;
class ScrolledWindow;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace vantic::cantab {

class CanReceivePortSection;

class CanReceiveTab : public panels::AppPanel, public SetupNodeListener, public can::CanSignalAliases {
public:
    explicit CanReceiveTab(wxWindow* parent);
    ~CanReceiveTab() override;

    // --- AppPanel ---
    void setSetup(std::shared_ptr<Setup> setup) override;
    void selectAll() override;
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    bool canCut() override;
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override;
    bool canSelectNone() override;
    // Shows the channel of the item on its port; false when no row shows it.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // The old entry point: the same as setSetup.
    void setSetupModel(const std::shared_ptr<SetupModel>& setup);

    // --- can::CanSignalAliases ---
    bool hasAliases(const can::CanSetupSignal& signal) override;
    zarn::String aliasesText(const can::CanSetupSignal& signal) override;
    void invalidateMessageLayout() override;

    // --- commands ---
    // Delete: the selected signals that are not predefined, one step.
    void deleteSignals();
    // Insert: a new signal on the port laid out like the current one.
    void insertSignal();
    // Clear: every signal of the port that is not predefined, one step.
    void clearPort();
    // The text Copy puts on the clipboard: headers, then the selected rows
    // that are not protected, tab-separated.
    zarn::String copyText() const;
    // A field as Copy writes it: quoted, inner quotes doubled, when it holds
    // a tab or a double quote.
    static zarn::String quoteField(const zarn::String& field);
    // "Show in Channels Tab" of the grid's context menu.
    void showCurrentInChannelsTab();

    // --- imports ---
    // Opens the import window for the shown port over this file: Import adds
    // the ticked signals, Replace keeps only those. A file that cannot be
    // read is reported and no window stays open.
    void importDbc(const zarn::String& path, bool replace);
    // The Import and Replace commands: the OBD-II question, the file dialog,
    // then importDbc.
    void chooseDbcFile(bool replace);
    // The OBD-II commands: the port check, the file dialog, the reader, the
    // modeless import window.
    void chooseObdiiDatabase();
    void chooseObdiiScan();
    static zarn::gui::wx::FileDialogOptions dbcFileDialogOptions();
    static zarn::gui::wx::FileDialogOptions obdiiDatabaseDialogOptions();
    static zarn::gui::wx::FileDialogOptions obdiiScanDialogOptions();
    // The import button's menu: DBC import and replace, and the OBD-II
    // entries where the display has OBD-II mode.
    std::unique_ptr<zarn::gui::wx::MenuPopup> makeImportMenu();

    // Shows the file dialog; true with a file chosen. The default is the
    // system's dialog; tests answer it.
    using FileChooser = std::function<bool(zarn::gui::wx::FileDialogOptions& options)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // The OBD-II question; true to go on. The default asks with a message
    // box, which counts as No while boxes are suppressed.
    using Question = std::function<bool(const zarn::String& text)>;
    void setQuestion(Question question) { question_ = std::move(question); }

    // --- refresh ---
    // The deferred work of the idle update, also run at once by commands.
    void refresh();
    // Collects the port's signals into the grid of the port's mode.
    void rebuildSignalList();
    // Takes the selected signal from the grid and shows its message.
    void updateLayout();
    // Reads "app/hex_can_ids" into the box and the identifier column; also
    // the answer to the application's notification that it changed.
    void applyHexSetting();
    // How often the deferred work ran (refresh with something to do).
    int refreshCount() const noexcept { return refreshCount_; }

    // --- the seams of the port section and the property form ---
    // Where the port modes sit, between the port panel and the options.
    zarn::gui::wx::Panel* portSectionPanel() const noexcept { return portSection_; }
    // Refreshes the port-mode controls and switches the grid page by mode.
    void refreshPortSection();
    bool isObdiiMode() const;
    // Where the property form sits, right of the grids.
    zarn::gui::wx::Panel* propertiesPanel() const noexcept { return properties_; }
    // The port modes and the selection's form that fill those places.
    CanReceivePortSection* portModes() const noexcept { return portModes_; }
    can::CanSignalPropertyForm* propertyForm() const noexcept { return form_; }
    // Hands the form the selected signals (none in OBD-II mode).
    void showSignalProperties(const std::vector<can::CanSetupSignal>& signals);
    const std::vector<can::CanSetupSignal>& formSignals() const noexcept { return formSignals_; }
    // Called with every hand-over, so that the form can take it.
    std::function<void(const std::vector<can::CanSetupSignal>&, can::CanSignalAliases*)> formSink;

    // --- reading ---
    zarn::gui::wx::AbstractModelGrid* activeGrid() const;
    zarn::gui::wx::AbstractModelGrid* signalsGrid() const;
    zarn::gui::wx::AbstractModelGrid* obdiiGrid() const;
    void editCurrentCell();
    bool isEditingCell() const;
    // The signals of the grid's selected rows, in row order.
    std::vector<can::CanSetupSignal> selectedSignals() const;
    const can::CanSetupSignal& currentSignal() const noexcept { return current_; }
    const std::vector<can::CanSetupSignal>& layoutSignals() const noexcept { return layoutSignals_; }
    zarn::SettingsPropertyList layoutSettings();

    can::CanPortPanel* portPanel() const noexcept { return portPanel_; }
    can::CanSignalsModel& signalsModel() noexcept { return signals_; }
    can::ObdiiSignalsModel& obdiiModel() noexcept { return obdii_; }
    zarn::ModelProxyHide& signalsProxy() noexcept { return signalsProxy_; }
    zarn::gui::wx::GenericModelEditor& signalsEditor() noexcept { return signalsEditor_; }
    zarn::gui::wx::GenericModelEditor& obdiiEditor() noexcept { return obdiiEditor_; }
    zarn::gui::wx::PageContainer* gridPages() const noexcept { return pages_; }
    // The window that scrolls the page in a room too small for it.
    zarn::gui::wx::ScrolledWindow* pageScroller() const noexcept { return scroller_; }
    can::CanMessageView* messageView() const noexcept { return messageView_; }
    zarn::gui::wx::DataBoundComboBoxNative<unsigned int>* multiplexSelector() const noexcept
    {
        return multiplexSelector_;
    }
    zarn::gui::wx::CheckBox* hexBox() const noexcept { return hexBox_; }
    zarn::gui::wx::CheckBox* showPredefinedBox() const noexcept { return showPredefined_; }
    zarn::gui::wx::Button* importButton() const noexcept { return import_; }
    zarn::gui::wx::Button* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Button* insertButton() const;
    zarn::gui::wx::Button* deleteButton() const;
    zarn::gui::wx::Action* importAction(int index) const { return actions_.at(size_t(index)).get(); }
    // The open import windows, or none.
    can::ImportDbcDialog* importDialog() const { return dbcDialog_.get(); }
    can::ImportObdiiDialog* obdiiDialog() const { return obdiiDialog_.get(); }

    // The four import actions' keys, in menu order.
    static constexpr std::array<const char*, 4> kImportActionKeys = {
        "CanReceiveTab/menuImportDBC", "CanReceiveTab/menuReplaceDBC", "CanReceiveTab/menuImportObdiiScan",
        "CanReceiveTab/menuImportObdiiDB"};

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void onUpdateUi(wxUpdateUIEvent& event);
    void buildPortSection(wxWindow* parent);
    void buildLayoutSection(wxWindow* parent);
    void buildGrids(wxWindow* parent);
    // The scrolled area fitted to what the page needs, and laid out again.
    // The property column takes the width its form's editors need.
    void fitPropertiesColumn();
    void fitPage();
    void makeActions();
    void bindHelpIds();
    void detach();
    void closeImportDialogs();
    void closeCellEditors(zarn::CloseEditorAction action = zarn::CloseEditorAction::Commit);
    void adjustColumnSet();
    void refillMultiplexSelector();
    void onMultiplexChosen();
    void onLayoutSignalClicked(int index);
    void onSelectionChanged();
    void onShowPredefinedToggled();
    void onHexClicked();
    void onImportButton();
    void onGridContextMenu();
    void openObdiiFile(bool scan);
    int signalsRowOf(const zarn::RCPtr<SetupItem>& channelItem) const;
    bool sameChannelsListed() const;
    // The deferred work after notices of changed rows alone: the changed
    // signals' rows, and those whose aliases changed with them, are drawn
    // again, and the layout follows; the rest of the page stands.
    void refreshChangedRows();
    // An editor open before the refresh opens again; the layout and the
    // noted aliases follow the rows.
    void finishRefresh(bool wasEditing);
    void noteShownAliases();
    const can::CanSignalAliasMap& aliasMap();
    std::shared_ptr<SetupModel> setupModel() const;
    int portIndex() const;

    // State.
    bool dirty_ = false;
    bool rebuildNeeded_ = false;
    // The channel list reset: the rows are made again only when its channels
    // differ from the ones last collected (an edit of a signal resets it too).
    bool listResetPending_ = false;
    // Channels of the list whose values changed since the last refresh.
    std::vector<zarn::GuardedPtr<Channel>> changedChannels_;
    // The signals (by channel item, sorted) whose rows show aliases after the
    // last refresh; unknown until one noted them.
    std::vector<const SetupItem*> shownAliased_;
    bool shownAliasedKnown_ = false;
    bool updating_ = false;
    bool modelBusy_ = false;
    bool inLayoutUpdate_ = false;
    bool refillingSelector_ = false;
    int refreshCount_ = 0;
    zarn::RCPtr<SetupItem> listened_;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> channelList_;
    zarn::SignalConnection channelListReset_;
    zarn::SignalConnection channelListRows_;
    zarn::SignalConnection channelListInserted_;
    zarn::SignalConnection channelListRemoved_;
    std::vector<zarn::GuardedPtr<Channel>> listedChannels_;
    can::CanSignalsModel signals_;
    can::ObdiiSignalsModel obdii_;
    zarn::ModelProxyHide signalsProxy_;
    zarn::ModelProxyHide obdiiProxy_;
    zarn::gui::wx::GridCellRendererPtr signalsRenderer_;
    zarn::gui::wx::GridCellRendererPtr obdiiRenderer_;
    can::CanSetupSignal current_;
    std::vector<can::CanSetupSignal> layoutSignals_;
    std::vector<can::CanSetupSignal> formSignals_;
    can::CanSignalAliasMap aliases_;
    bool aliasesBuilt_ = false;
    uint64_t aliasesRevision_ = 0;
    wxWeakRef<can::ImportDbcDialog> dbcDialog_;
    wxWeakRef<can::ImportObdiiDialog> obdiiDialog_;
    int obdiiDialogPort_ = -1;
    FileChooser chooser_;
    Question question_;
    std::array<std::unique_ptr<zarn::gui::wx::Action>, 4> actions_;

    // Controls.
    zarn::gui::wx::GenericModelEditor signalsEditor_;
    zarn::gui::wx::GenericModelEditor obdiiEditor_;
    zarn::gui::wx::ScrolledWindow* scroller_ = nullptr;
    zarn::gui::wx::SplitterLayout* outer_ = nullptr;
    zarn::gui::wx::SplitterLayout* main_ = nullptr;
    zarn::gui::wx::SplitterLayout* top_ = nullptr;
    zarn::gui::wx::Panel* portPane_ = nullptr;
    can::CanPortPanel* portPanel_ = nullptr;
    zarn::gui::wx::Panel* portSection_ = nullptr;
    zarn::gui::wx::CheckBox* hexBox_ = nullptr;
    zarn::gui::wx::Button* import_ = nullptr;
    zarn::gui::wx::Button* clear_ = nullptr;
    zarn::gui::wx::CheckBox* showPredefined_ = nullptr;
    zarn::gui::wx::Panel* layoutPane_ = nullptr;
    can::CanMessageView* messageView_ = nullptr;
    wxStaticText* multiplexLabel_ = nullptr;
    zarn::gui::wx::DataBoundComboBoxNative<unsigned int>* multiplexSelector_ = nullptr;
    zarn::gui::wx::PageContainer* pages_ = nullptr;
    zarn::gui::wx::Panel* signalsPage_ = nullptr;
    zarn::gui::wx::Panel* obdiiPage_ = nullptr;
    zarn::gui::wx::Panel* properties_ = nullptr;
    CanReceivePortSection* portModes_ = nullptr;
    can::CanSignalPropertyForm* form_ = nullptr;
};

} // namespace vantic::cantab
