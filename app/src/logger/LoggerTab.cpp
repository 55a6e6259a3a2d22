/*
 * Lets the user choose what the display logs: flags, triggers and file buttons beside a grid of
 * channels with their rates, and the estimated run time below. User changes go into the setup
 * through undo steps; the setup's events come back to onSetupNodeEvent, which just sets flags, and
 * onIdle then rebuilds the rows or refreshes the controls. Two guards keep this circle open:
 * updatingControls_ stops the controls from editing while the code fills them, and busy_ drops
 * events raised while the run time is worked out. setSetup must run before there is anything to
 * show, and the destructor undoes the links the constructor made.
 */
#include "logger/LoggerTab.h"

#include "logger/LogRunTime.h"
#include "settings/UserSettings.h"

#include <channels/logger/LogSetupFile.h>

#include <export/records/RecordTableBuilder.h>

#include <opalite/SetupItemAdaptor.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <algorithm>
#include <exception>
#include <vector>

#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace vantic::logger {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr char16_t kSplitterKey[] = u"LoggerTab/splitter/main";
constexpr char16_t kChannelsKey[] = u"LoggerTab/channels";
constexpr int kMainPane = 800;
constexpr int kMinColumnWidth = 120;
constexpr int kCellGap = 5;
// A locked setup is a document of this kind.
constexpr int kLockedSetupKind = 2;
// Message-box styles: OK with the warning or the error picture.
constexpr long kWarningBox = wxOK | wxICON_WARNING;
constexpr long kErrorBox = wxOK | wxICON_ERROR;
// wxOK is 4, the warning picture 256 and the error picture 512, hence 260 and 516; a toolkit with
// other values stops the build here.
static_assert(kWarningBox == 260 && kErrorBox == 516);
// A sortable, resizable header over the grid; no buttons.
constexpr int kEditorOptions =
    gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy | gw::GenericModelEditor::kResizableColumns;
constexpr int kRateColumn = channels::LoggerChannelModelTraits::kRate;
// The signed form of "no column", so a remembered selection without a cell column can be rebuilt
// as a row selection.
constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);
constexpr char16_t kWildcard[] = u"Log Setups (*.vanticlogsetup)|*.vanticlogsetup";
constexpr char16_t kPattern[] = u"*.vanticlogsetup";

gw::Icon resourceIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(String(name)));
}

settings::UserSettings* userSettings()
{
    // The cast gives null when the application's settings are absent or of another class, so both
    // callers test the result before using it.
    return dynamic_cast<settings::UserSettings*>(zarn::appUserSettings());
}

String logSetupFolder()
{
    settings::UserSettings* settings = userSettings();
    return settings != nullptr ? settings->logSetupFolder() : String();
}

void rememberFolder(const gw::FileDialogOptions& options)
{
    // The dialog may leave the directory empty; the folder of the chosen path is stored then.
    if (settings::UserSettings* settings = userSettings())
        settings->setLogSetupFolder(options.directory.empty() ? zarn::parentPath(options.path) : options.directory);
}

// Sets the flag for its lifetime and puts the old value back.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // Putting back the old value instead of false means that an inner scope does not end the
    // protection of an outer one on the same flag.
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // Held by reference, so the flag must live longer than the scope.
    bool& flag_;
    bool old_;
};

} // namespace

LoggerTab::LoggerTab(wxWindow* parent) : AppPanel(parent, 0, wxS("LoggerTab")), channels_(this)
{
    // File dialogs and the popup menu are run through these two callables. A false result or an
    // empty path from chooser_ counts as a cancelled dialog.
    chooser_ = [this](gw::FileDialogOptions& options) { return gw::runFileDialog(options, this); };
    runMenu_ = [](wxWindow& window, gw::MenuPopup& menu, const wxPoint& point) { window.PopupMenu(&menu, point); };

    // Comes before everything below, which uses the widgets and the grid made here.
    buildControls();
    bindHelpIds();

    renderer_ = channels_.createRenderer();
    // The rate arrow shows while exactly one row is selected.
    channels_.traits().selectionCount = [this] { return static_cast<int>(editor_.baseSelection().uniqueRows().size()); };
    editor_.setCellRenderer(renderer_);
    editor_.setEditorFactory(&channels_);
    editor_.setModel(&channels_);
    if (zarn::ModelProxySort* sorting = editor_.sortProxy())
        sorting->setSorter(&channels_);
    channels_.traits().setDefaultColumnWidths(*grid());
    // Needs the default column widths set one line earlier, because paneWidthNeeded adds up the
    // grid's columns. A first-column width of 0 asks for no extra room.
    splitter_->setSizes(std::max(gw::scaleByDpi(this, kMainPane), paneWidthNeeded(0)), -1);

    // The handlers below do nothing while updatingControls_ is set. Without that test, filling a
    // control from the setup could come back as a user edit and leave an undo step nobody asked
    // for.
    logAlways_->clicked.connect(this, [this](bool on) {
        if (!updatingControls_)
            edit(zarn::translate(u"Set Log Always"), [this, on] { logger_.setLogAlways(on); });
    });
    loopLogging_->clicked.connect(this, [this](bool on) {
        if (!updatingControls_)
            edit(zarn::translate(u"Set Loop Logging"), [this, on] { logger_.setLoopLogging(on); });
    });
    // The picker is read inside the undo step, so the trigger written is the one it holds when the
    // step runs.
    single_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) {
        if (!updatingControls_)
            edit(zarn::translate(u"Set single log trigger channel"),
                 [this] { logger_.setSingleTrigger(single_->getChannelItemRef()); });
    });
    start_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) {
        if (!updatingControls_)
            edit(zarn::translate(u"Set start log trigger channel"),
                 [this] { logger_.setStartTrigger(start_->getChannelItemRef()); });
    });
    stop_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) {
        if (!updatingControls_)
            edit(zarn::translate(u"Set stop log trigger channel"),
                 [this] { logger_.setStopTrigger(stop_->getChannelItemRef()); });
    });
    save_->clicked().connect(this, [this] { saveLogSetup(); });
    load_->clicked().connect(this, [this] { loadLogSetup(); });
    merge_->clicked().connect(this, [this] { mergeLogSetup(); });
    clear_->clicked().connect(this, [this] { clearRates(); });

    grid()->contextMenu().connect(this, [this](zarn::ModelIndex) { showRateMenu(); });
    grid()->baseSelectionChanged().connect(this, [this](const zarn::ModelSelection&) { updateRowNotes(); });
    grid()->cellPressed().connect(this, [this](gw::GridCellEvent& event) { onCellPressed(event); });
    grid()->cellClicked().connect(this, [this](gw::GridCellEvent& event) { onItemClicked(event.row, event.column); });
    keys_.Bind(wxEVT_KEY_DOWN, &LoggerTab::onKeyDown, this);
    keys_.Bind(wxEVT_KEY_UP, &LoggerTab::onKeyUp, this);
    keys_.Bind(wxEVT_CHAR_HOOK, &LoggerTab::onCharHook, this);
    // A pushed handler sees the viewport's keys before the viewport itself does. It stays linked
    // into the window until the destructor removes it.
    grid()->viewport()->PushEventHandler(&keys_);

    // Loaded after the default widths and the first split, so that a stored layout replaces them.
    layoutSettings().loadFromApp();
    // When wxWidgets is set to send idle events just to windows that ask for them, this style is
    // the request; onIdle depends on it then.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &LoggerTab::onIdle, this);
}

LoggerTab::~LoggerTab()
{
    // First, so that no setup event arrives while the rest is being taken apart.
    detach();
    // The splitter and the grid must still exist here, since the layout is read from them.
    layoutSettings().saveToApp();
    // keys_ is a member and is destroyed before the base class deletes the child windows. Left in
    // place, the viewport would keep a dangling handler.
    grid()->viewport()->RemoveEventHandler(&keys_);
    // The grid is a child window and outlives the model it shows.
    grid()->detachModel();
    // The editor was given channels_ as its model and factory; these calls cut the links before
    // the members go.
    editor_.setModel(nullptr);
    editor_.setEditorFactory(nullptr);
    editor_.setCellRenderer({});
}

// --- construction ---

void LoggerTab::buildControls()
{
    // Child windows belong to their wxWidgets parents, and sizers to the windows they are set on,
    // so the raw pointers kept here are not deleted by the tab.
    splitter_ = new gw::Splitter(this);
    main_ = new gw::Panel(splitter_, wxS("main"));
    rest_ = new gw::Panel(splitter_, wxS("rest"));
    // Nothing there to use: Tab passes it by.
    rest_->setFocusPolicy(1);
    const int gap = gw::standardSpacing();

    warning_ = new gw::IconLabel(main_, resourceIcon(u"warning.png"),
                                 zarn::translate(u"The attached display does not support logging"));
    warning_->Hide();

    // The triggering panel: flags, triggers, then the file buttons.
    triggering_ = new gw::Panel(main_, wxS("triggering"));
    triggerBox_ = new gw::LabelDivider(triggering_, zarn::translate(u"Triggering"));
    logAlways_ = new gw::CheckBox(triggering_, zarn::translate(u"Log Always"));
    loopLogging_ = new gw::CheckBox(triggering_, zarn::translate(u"Loop Logging"));
    singleLabel_ = new gw::Label(triggering_, zarn::translate(u"On/Off Trigger"));
    startLabel_ = new gw::Label(triggering_, zarn::translate(u"Start Trigger"));
    stopLabel_ = new gw::Label(triggering_, zarn::translate(u"Stop Trigger"));
    single_ = new channels::ChannelPicker(triggering_, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    start_ = new channels::ChannelPicker(triggering_, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    stop_ = new channels::ChannelPicker(triggering_, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    // Measured in the panel's own font, so the pickers widen along with a larger text size.
    const int pickerWidth = triggering_->GetTextExtent(wxS("XXXXXXXXXXXXXXXXXXXXXXXXXXXX")).x + 8;
    for (channels::ChannelPicker* picker : {single_, start_, stop_})
        picker->SetMinSize(wxSize(pickerWidth, -1));

    const int cellGap = gw::scaleByDpi(this, kCellGap);
    auto* cells = new wxGridBagSizer(cellGap, cellGap);
    cells->Add(logAlways_, wxGBPosition(0, 0));
    cells->Add(loopLogging_, wxGBPosition(0, 1));
    // The empty labels in rows 1 and 3 span both columns and act as blank lines between the flags,
    // the single trigger and the start and stop pair.
    cells->Add(new gw::Label(triggering_, String()), wxGBPosition(1, 0), wxGBSpan(1, 2));
    cells->Add(singleLabel_, wxGBPosition(2, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    cells->Add(single_, wxGBPosition(2, 1), wxDefaultSpan, wxEXPAND);
    cells->Add(new gw::Label(triggering_, String()), wxGBPosition(3, 0), wxGBSpan(1, 2));
    cells->Add(startLabel_, wxGBPosition(4, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    cells->Add(start_, wxGBPosition(4, 1), wxDefaultSpan, wxEXPAND);
    cells->Add(stopLabel_, wxGBPosition(5, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    cells->Add(stop_, wxGBPosition(5, 1), wxDefaultSpan, wxEXPAND);
    // Column 1 takes the spare width, and the pickers, added with wxEXPAND, grow with it.
    cells->AddGrowableCol(1);

    logSetupBox_ = new gw::LabelDivider(triggering_, zarn::translate(u"Log Setup"));
    save_ = new gw::Button(triggering_, wxID_ANY, zarn::translate(u"Save").str(), resourceIcon(u"save.png"));
    load_ = new gw::Button(triggering_, wxID_ANY, zarn::translate(u"Load").str(), resourceIcon(u"folder-open.png"));
    merge_ = new gw::Button(triggering_, wxID_ANY, zarn::translate(u"Merge").str(), resourceIcon(u"plus.png"));
    clear_ = new gw::Button(triggering_, wxID_ANY, zarn::translate(u"Clear").str(), resourceIcon(u"delete.png"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (gw::Button* button : {save_, load_, merge_, clear_}) {
        if (button != save_)
            buttons->AddSpacer(gap);
        buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    }

    auto* triggerSizer = new wxBoxSizer(wxVERTICAL);
    triggerSizer->Add(triggerBox_, 0, wxEXPAND);
    triggerSizer->Add(cells, 0, wxEXPAND | wxTOP, gap);
    triggerSizer->Add(logSetupBox_, 0, wxEXPAND | wxTOP, gap);
    triggerSizer->Add(buttons, 0, wxTOP, gap);
    triggering_->SetSizer(triggerSizer);

    // From here on grid() is used, so the editor has to create its grid first.
    wxBoxSizer* gridSizer = editor_.createGrid(main_, kEditorOptions);
    gw::AbstractModelGrid* shown = grid();
    shown->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    shown->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    shown->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(shown, kMinColumnWidth)));
    shown->setAlternateRows(true);
    const wxColour alternate = gw::SmartColour(String(u"Preferences/AltRowColour")).colour();
    // A preference that gives no valid colour, or plain black, is passed over and the grid keeps
    // the alternate colour it has.
    if (alternate.IsOk() && alternate != *wxBLACK)
        shown->setAlternateRowColour(gw::SmartColour(alternate));

    notLogged_ = new gw::IconLabel(main_, resourceIcon(u"info.png"), String());
    notLogged_->Hide();
    sharedRate_ = new gw::IconLabel(main_, resourceIcon(u"info.png"), String());
    sharedRate_->Hide();

    runTimePanel_ = new gw::Panel(main_, wxS("runTime"));
    // It only shows a text: Tab passes it by.
    runTimePanel_->setFocusPolicy(1);
    runTime_ = new gw::Label(runTimePanel_, zarn::translate(u"Run Time"));
    auto* runTimeSizer = new wxBoxSizer(wxHORIZONTAL);
    runTimeSizer->Add(runTime_, 1, wxALIGN_CENTER_VERTICAL);
    runTimePanel_->SetSizer(runTimeSizer);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(triggering_, 0, wxEXPAND);
    row->Add(gridSizer, 1, wxEXPAND | wxLEFT, gap);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    // Sizers give hidden windows no room, so the warning and the two notes take up space just
    // while they are shown. Whoever shows or hides them must run the layout again.
    mainSizer->Add(warning_, 0, wxEXPAND | wxBOTTOM, gap);
    mainSizer->Add(row, 1, wxEXPAND);
    mainSizer->Add(notLogged_, 0, wxEXPAND | wxTOP, gap);
    mainSizer->Add(sharedRate_, 0, wxEXPAND | wxTOP, gap);
    mainSizer->Add(runTimePanel_, 0, wxEXPAND | wxTOP, gap);
    main_->SetSizer(mainSizer);

    splitter_->setPanes(main_, rest_, 1);
    // A first split; the constructor widens it once the column widths are known.
    splitter_->setSizes(gw::scaleByDpi(this, kMainPane), -1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND | wxALL, gap);
    SetSizer(sizer);
    Layout();
}

void LoggerTab::bindHelpIds()
{
    // Pairs a help key with the window it explains. A label and its picker have separate keys, so
    // a new control needs its own line here.
    const std::pair<const char*, wxWindow*> keys[] = {
        {"LoggerTab/channelsGrid", grid()},
        {"LoggerTab/triggerBox", triggerBox_},
        {"LoggerTab/triggerSingleLabel", singleLabel_},
        {"LoggerTab/triggerSingleChannel", single_},
        {"LoggerTab/triggerLabelStart", startLabel_},
        {"LoggerTab/triggerChannelStart", start_},
        {"LoggerTab/triggerLabelStop", stopLabel_},
        {"LoggerTab/triggerChannelStop", stop_},
        {"LoggerTab/triggerLogAlways", logAlways_},
        {"LoggerTab/loopLogging", loopLogging_},
        {"LoggerTab/logSetupBox", logSetupBox_},
        {"LoggerTab/logSetupSave", save_},
        {"LoggerTab/logSetupLoad", load_},
        {"LoggerTab/logSetupMerge", merge_},
        {"LoggerTab/logSetupClear", clear_},
        {"LoggerTab/runTimeLabel", runTime_},
    };
    for (const auto& [key, window] : keys)
        gw::setHelpId(key, window);
}

zarn::SettingsPropertyList LoggerTab::layoutSettings()
{
    // The constructor loads this list and the destructor saves it. Building it in one place keeps
    // the stored keys the same for both.
    zarn::SettingsPropertyList list;
    list.add(splitter_->stateSetting(kSplitterKey));
    list.add(editor_.stateSetting(kChannelsKey));
    return list;
}

gw::AbstractModelGrid* LoggerTab::grid() const
{
    return editor_.grid();
}

// --- the setup ---

std::shared_ptr<SetupModel> LoggerTab::setupModel() const
{
    // Null without a setup and also for a setup of another class; the callers treat both as
    // nothing to read.
    return std::dynamic_pointer_cast<SetupModel>(setup());
}

bool LoggerTab::hasLogging() const
{
    return setup() && setup()->displayTypeInfo().hasLogging;
}

// Gives an empty pointer when there is no SetupModel or when its channel model is not the unified
// one; setSetup hands that on to the pickers as it is.
zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> LoggerTab::channelList(uint32_t mask) const
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return {};
    auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
    return unified != nullptr ? unified->getFilterModel(mask) : zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>();
}

void LoggerTab::detach()
{
    // Can be called again without effect: once listened_ is empty there is nothing to remove. Both
    // setSetup and the destructor rely on this.
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
}

// Switches the tab in three stages: leave the old setup and blank the controls, attach to the new
// one, then fill from it. Passing null, or a locked setup, stops after the blanking, because
// rebuildChannelList and refreshControls both return at once without a setup.
void LoggerTab::setSetup(std::shared_ptr<Setup> setup)
{
    // Cancelled, not committed, so that a half-made entry does not go into the setup being left.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    detach();
    channels_.clear();
    {
        // The old setup is still the current one here. A control that reports its change would
        // otherwise write the blank value into it.
        const FlagScope updating(updatingControls_);
        for (channels::ChannelPicker* picker : {single_, start_, stop_}) {
            picker->setChannelModel({});
            picker->clearChannel();
        }
        logAlways_->SetValue(false);
        loopLogging_->SetValue(false);
        runTime_->SetLabel(gw::toWx(zarn::translate(u"Run Time")));
    }
    // Flags raised by the old setup mean nothing for the new one, which is filled in full below.
    needsRefresh_ = false;
    channelsDirty_ = false;

    if (!setup || setup->setupKind() == kLockedSetupKind) {
        AppPanel::setSetup(nullptr);
        logger_.setSetup(nullptr);
    } else {
        AppPanel::setSetup(setup);
        logger_.setSetup(setup);
        if (hasLogging()) {
            // A setup whose display has no logging is kept but not listened to, and its pickers
            // get no channel model. The root item is stored in listened_ so that detach can
            // unregister from the same object later.
            listened_ = setup->storeRootItem();
            if (listened_)
                listened_->addListener(this);
            const auto triggers = channelList(kTriggerChannels);
            const FlagScope updating(updatingControls_);
            for (channels::ChannelPicker* picker : {single_, start_, stop_})
                picker->setChannelModel(triggers);
        }
    }
    // Done at once instead of at the next idle event, so the new setup's rows and controls are in
    // place when this returns.
    rebuildChannelList();
    refreshControls();
}

void LoggerTab::setLoggingSupported(bool supported)
{
    loggingSupported_ = supported;
    warning_->Show(!supported);
    // Showing or hiding the warning changes the space main_ needs, so the windows around it are
    // laid out one after the other, up to and including the top-level window.
    for (wxWindow* window = warning_->GetParent(); window != nullptr; window = window->GetParent()) {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}

// --- change tracking and the idle-time refresh ---

void LoggerTab::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // These are events raised while updateRunTime reads the setup. Taking them would request a
    // refresh, which computes the run time again and could go on without end.
    if (busy_)
        return;
    needsRefresh_ = true;
    // A value change of an item leaves the list of channels as it is.
    constexpr uint32_t kValueOnly = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    // Both bits must be set for the list to stay. An event with Item alone, for example, still
    // marks the list for rebuilding.
    if ((event.flags() & kValueOnly) != kValueOnly)
        channelsDirty_ = true;
    // Records whether a cell editor was open when the event came, for onIdle to decide whether to
    // leave it alone. The latest event wins.
    modelWasEditing_ = grid()->editor() != nullptr;
}

void LoggerTab::onIdle(wxIdleEvent& event)
{
    // Skipped first, so other idle handlers get the event on the early return too.
    event.Skip();
    if (channelsDirty_) {
        // Cleared before the work, so a change reported during the rebuild marks the list again
        // for the next idle event.
        channelsDirty_ = false;
        rebuildChannelList();
    }
    if (!needsRefresh_)
        return;
    bool editorWasOpen = false;
    // An editor that was open when the last event came is left alone here. One opened since then
    // would show an outdated value, so it is cancelled now and started again after the refresh.
    if (!modelWasEditing_) {
        editorWasOpen = grid()->editor() != nullptr;
        editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    }
    // Rates changed under a grid sorted by rate: the order follows, the
    // selected channels stay selected.
    if (zarn::ModelProxySort* sorting = editor_.sortProxy(); sorting != nullptr && sorting->isSorting()) {
        const zarn::ModelSelection kept = editor_.baseSelection();
        sorting->setSort(sorting->sortColumn(), sorting->sortMode());
        grid()->setBaseSelection(kept);
    }
    grid()->refreshAll();
    refreshControls();
    // Cleared after the work, so events raised by the refresh itself do not ask for another one.
    needsRefresh_ = false;
    if (editorWasOpen && grid()->editor() == nullptr)
        grid()->startEditing(0);
}

// The triggering panel beside the grid's columns, the first at least
// firstColumn wide, at the platform's larger font too.
int LoggerTab::paneWidthNeeded(int firstColumn) const
{
    // Replaces the first column's width when a larger one is asked for. With columns of 500 in
    // total and a first column of 150, asking for 200 gives 500 + 50 = 550, while asking for 100
    // leaves 500. The trigger panel, the scroll bar and the margins are added to that.
    const zarn::gui::GridAxis& axis = grid()->columnAxis();
    const int columns = static_cast<int>(axis.totalSize()) +
                        std::max(0, firstColumn - (axis.count() > 0 ? static_cast<int>(axis.itemSize(0)) : 0));
    return triggering_->GetBestSize().x + columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) +
           4 * gw::standardSpacing();
}

// Reads the loggable channels afresh, notes on them why some are not logged and which share a
// rate, and swaps them in for the old rows. The selection is carried over by channel and not by
// row number, since a row may have moved. It then widens the pane if the names need it.
void LoggerTab::rebuildChannelList()
{
    if (!setup())
        return;
    gw::AbstractModelGrid* shown = grid();
    // Paired with the call that passes false below. No return may be added in between, or the grid
    // stays frozen.
    shown->freezeUpdates(true);
    const zarn::ModelSelection selection = editor_.baseSelection();
    zarn::GuardedPtr<Channel> remembered;
    int column = kWholeRow;
    if (!selection.isEmpty()) {
        const zarn::ModelIndex first = selection.first();
        // The selection can name a row the model does not have, so the index is checked before the
        // item is read.
        if (first.row() >= 0 && first.row() < channels_.rowCount()) {
            remembered = channels_.item(first.row()).channel();
            column = first.signedColumn();
        }
    }
    // The rows are about to be replaced, and an open editor would be left on a row that no longer
    // means the same channel.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);

    std::vector<channels::LoggerChannel> kept;
    if (hasLogging())
        kept = channels::loggableChannels(*setup());
    // Dead entries go before the two marking steps, which read the items behind the entries.
    std::erase_if(kept, [](const channels::LoggerChannel& entry) { return !entry.isAlive(); });
    markChannelsNotLogged(kept);
    channels::markSharedLogRates(kept);
    channels_.clear();
    if (!kept.empty()) {
        channels_.rows().assign(kept.begin(), kept.end());
        // The rows were written directly, so the views have to be told. The last index is
        // inclusive: 12 channels are rows 0 to 11. An empty list would give -1, which the test
        // above prevents.
        channels_.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(kept.size()) - 1);
    }

    int again = -1;
    if (remembered)
        for (int row = 0; row < channels_.rowCount(); ++row)
            if (channels_.item(row).channel().get() == remembered.get()) {
                again = row;
                break;
            }
    // Stays at -1 when nothing was remembered or the channel has left the list; the selection is
    // cleared then.
    if (again >= 0)
        shown->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(again, column)));
    else
        shown->clearSelection();
    shown->freezeUpdates(false);
    updateRowNotes();
    if (shown->rowAxis().count() == 0)
        return;
    // Names longer than the column's sample are shown whole.
    shown->fitFirstColumn(static_cast<int>(shown->columnAxis().itemSize(0)));
    int names = 0;
    for (int row = 0; row < shown->rowAxis().count(); ++row)
        names = std::max(names, shown->cellContentWidth(row, 0));
    // The first column stretches to the grid's width: the pane grows until
    // the longest name fits, and never shrinks for a shorter one.
    const int needed = paneWidthNeeded(names + 2 * gw::standardSpacing());
    if (needed > splitter_->firstRequest())
        splitter_->setSizes(needed, -1);
}

// Builds the record table once and asks it about the sources of each entry. An entry for which no
// source gives a reason keeps its state. If the table cannot be built, its error message becomes
// the reason for the whole list, so a row note can show it.
void LoggerTab::markChannelsNotLogged(std::vector<channels::LoggerChannel>& entries) const
{
    const std::shared_ptr<SetupModel> model = setupModel();
    // With no entries there is nothing to mark, and building the table is spared.
    if (!model || entries.empty())
        return;
    try {
        // The export's own table decides what the display records.
        const RecordTableBuilder table{SetupItemAdaptor(model->storeRoot())};
        for (channels::LoggerChannel& entry : entries)
            for (const zarn::RCPtr<SetupItem>& source : channels::logSourcesOfItem(entry.item())) {
                String reason = table.unloggedReason(SetupItemAdaptor(source->storeItem()));
                if (!reason.empty()) {
                    entry.setNotLoggedReason(std::move(reason));
                    // One reason is enough: the first source that is not logged decides the text.
                    break;
                }
            }
    } catch (const zarn::Exception& error) {
        // Without a display or screen 0 nothing is logged at all.
        for (channels::LoggerChannel& entry : entries)
            entry.setNotLoggedReason(error.message());
    }
}

const channels::LoggerChannel* LoggerTab::currentChannel() const
{
    const zarn::ModelSelection& selection = editor_.baseSelection();
    if (selection.isEmpty())
        return nullptr;
    const int row = selection.first().row();
    // Points into the model's rows, so the result must not be kept beyond the next
    // rebuildChannelList. Null means no selection or a row outside the model.
    return row >= 0 && row < channels_.rowCount() ? &channels_.item(row) : nullptr;
}

void LoggerTab::updateRowNotes()
{
    // At most one of the two notes shows. A channel that cannot be logged gives its reason and
    // hides the shared-rate note; one that can be logged does the reverse, and no selection hides
    // both.
    const channels::LoggerChannel* current = currentChannel();
    const bool logs = current != nullptr && current->canLog();
    showNote(*notLogged_, current != nullptr && !logs ? zarn::translate(u"\"%0\" cannot be logged. %1")
                                                            .arg(current->channelName())
                                                            .arg(current->notLoggedReason())
                                                            .str()
                                                      : String());
    // A rate set on the row is the rate of every row it names.
    showNote(*sharedRate_, logs ? current->sharedRateText() : String());
}

void LoggerTab::showNote(gw::IconLabel& note, const String& text)
{
    const bool show = !text.empty();
    // Nothing changed, so the label and the layout of the whole pane are left alone. This matters
    // because the notes are updated with every selection change.
    if (show == note.IsShown() && gw::fromWx(note.label()->GetLabel()) == text)
        return;
    note.label()->SetLabel(gw::toWx(text));
    note.Show(show);
    main_->Layout();
}

void LoggerTab::refreshControls()
{
    if (!setup())
        return;
    // The values set below come from the setup and must not be sent back to it as edits.
    const FlagScope updating(updatingControls_);
    logAlways_->SetValue(logger_.isLogAlways());
    loopLogging_->SetValue(logger_.isLoopLogging());
    single_->setChannelItem(logger_.trigger(channels::LoggerSetup::kSingleTrigger));
    start_->setChannelItem(logger_.trigger(channels::LoggerSetup::kStartTrigger));
    stop_->setChannelItem(logger_.trigger(channels::LoggerSetup::kStopTrigger));
    updateRunTime();
}

void LoggerTab::updateRunTime()
{
    // Stays 0 when the setup is not a SetupModel, and the label then shows a run time of zero.
    uint32_t rate = 0;
    if (const std::shared_ptr<SetupModel> model = setupModel()) {
        // Makes onSetupNodeEvent ignore whatever the estimate raises. The guard ends with this
        // block, before the label is written.
        const FlagScope busy(busy_);
        rate = logDataRate(*model);
    }
    runTime_->SetLabel(gw::toWx(logRunTimeText(rate)));
    runTimePanel_->Layout();
}

// --- edits ---

template <class Edit>
void LoggerTab::edit(const String& label, Edit&& work)
{
    // A shared copy keeps the setup alive until the step has ended, even if the tab is given
    // another one meanwhile.
    const std::shared_ptr<Setup> open = setup();
    if (!open)
        return;
    try {
        // Whatever work changes is gathered in one undo step under the label. Callers therefore
        // put a change to several rows into one call.
        SetupUndoStep::run(*open, label, [&](SetupUndoScope&) { work(); });
    } catch (...) {
        // An exception of whatever type ends here as a message, so it does not travel on into the
        // event loop.
        tell(zarn::exceptionText(std::current_exception()), kErrorBox);
    }
}

std::vector<channels::LoggerChannel> LoggerTab::selectedChannels() const
{
    // Returns copies in the order of the selection's unique rows, so the caller's entries do not
    // depend on the model's rows staying in place. Rows outside the model are left out.
    std::vector<channels::LoggerChannel> chosen;
    for (const int row : editor_.baseSelection().uniqueRows())
        if (row >= 0 && row < channels_.rowCount())
            chosen.push_back(channels_.item(row));
    return chosen;
}

void LoggerTab::setRates(uint8_t code)
{
    if (!setup())
        return;
    // Collected before the step starts. Setting a rate raises setup events, and the loop then runs
    // over its own list and not over the grid's selection.
    std::vector<channels::LoggerChannel> chosen = selectedChannels();
    edit(zarn::translate(u"Set channel log rates"), [&chosen, code] {
        for (channels::LoggerChannel& entry : chosen)
            entry.setRate(code);
    });
}

void LoggerTab::clearRates()
{
    // Cancelled first, so an open rate editor cannot write its value after the rates have been
    // cleared.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    edit(zarn::translate(u"Clear log setup"), [this] { channels::clearLogRates(channels_.channels()); });
}

void LoggerTab::tell(const String& text, long style)
{
    // While message boxes are suppressed, no window opens to wait for a click; the text is kept as
    // the last automation error instead.
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, style, this);
}

// --- log-setup files ---

gw::FileDialogOptions LoggerTab::openDialogOptions(const String& title)
{
    gw::FileDialogOptions options;
    options.message = title;
    options.directory = logSetupFolder();
    // The text is made of pairs of description and pattern, separated by bars; this adds a second
    // pair for files with another ending.
    options.wildcard = String(kWildcard) + u"|All Files (*.*)|*.*";
    options.filter = kPattern;
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return options;
}

gw::FileDialogOptions LoggerTab::saveDialogOptions()
{
    gw::FileDialogOptions options;
    options.message = zarn::translate(u"Save Log Setup");
    options.directory = logSetupFolder();
    options.wildcard = kWildcard;
    options.filter = kPattern;
    // The dialog itself asks before an existing file is replaced, and saveLogSetup does not ask
    // again.
    options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    return options;
}

String LoggerTab::chooseFile(const String& title)
{
    gw::FileDialogOptions options = openDialogOptions(title);
    // An empty result tells applyFile that the user gave up, and the remembered folder stays as it
    // was.
    if (!chooser_(options) || options.path.empty())
        return {};
    // Stored as soon as a file is chosen, so the next dialog starts there even if reading the file
    // fails.
    rememberFolder(options);
    return options.path;
}

// The shared path of Load and Merge. The flag picks the dialog title and the mode handed to
// loadLogSetupFile; the steps are otherwise the same.
void LoggerTab::applyFile(bool clearFirst)
{
    // This copy keeps the setup alive while the dialog runs its own event loop.
    const std::shared_ptr<Setup> open = setup();
    if (!open)
        return;
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    const String path =
        chooseFile(clearFirst ? zarn::translate(u"Load Log Setup") : zarn::translate(u"Merge Log Setup"));
    if (path.empty())
        return;
    try {
        // The file is opened and checked before the step opens: a bad file
        // leaves every rate as it was.
        channels::loadLogSetupFile(*open, path, channels_.channels(),
                                   clearFirst ? channels::LogSetupMode::Load : channels::LogSetupMode::Merge);
    } catch (...) {
        tell(zarn::exceptionText(std::current_exception()), kErrorBox);
    }
}

void LoggerTab::loadLogSetup()
{
    applyFile(true);
}

void LoggerTab::mergeLogSetup()
{
    applyFile(false);
}

void LoggerTab::saveLogSetup()
{
    if (!setup())
        return;
    // Committed here, where Load, Merge and Clear cancel: a rate still being edited belongs in the
    // saved file.
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    // Tested before the dialog opens, so the user does not choose a name for a setup that logs
    // nothing.
    if (!channels::logsAnyChannel(channels_.channels())) {
        tell(zarn::translate(u"Current log setup does not log any outputs."), kWarningBox);
        return;
    }
    gw::FileDialogOptions options = saveDialogOptions();
    if (!chooser_(options) || options.path.empty())
        return;
    rememberFolder(options);
    try {
        channels::writeLogSetupFile(options.path, channels_.channels());
    } catch (...) {
        tell(zarn::exceptionText(std::current_exception()), kErrorBox);
    }
}

// --- the rate menu ---

std::unique_ptr<gw::MenuPopup> LoggerTab::makeRateMenu()
{
    auto menu = std::make_unique<gw::MenuPopup>();
    const std::vector<channels::LoggerChannel> chosen = selectedChannels();
    // none_of is true for an empty selection, so emptiness is tested first; front() below needs at
    // least one entry. A mixed selection, with one row that can log and one that cannot, gets the
    // normal list of rates.
    if (!chosen.empty() && std::none_of(chosen.begin(), chosen.end(),
                                        [](const channels::LoggerChannel& entry) { return entry.canLog(); })) {
        // Nothing selected takes a rate: the menu says why instead.
        gw::MenuItem* why = menu->appendItem(gw::toWx(chosen.front().notLoggedReason()));
        why->Enable(false);
        return menu;
    }
    for (const auto& choice : channels::LoggerChannelModel::rateChoices().choices) {
        const uint8_t code = choice.value;
        // The code is captured by value because the loop variable is gone when the item is chosen.
        // The rows are read from the selection at that time, inside setRates.
        menu->appendItem(gw::toWx(choice.text), [this, code] { setRates(code); });
    }
    return menu;
}

void LoggerTab::showRateMenu(const wxPoint& point)
{
    // The menu is owned here and destroyed on return, so runMenu_ must not come back before the
    // menu has closed. PopupMenu waits in that way.
    const std::unique_ptr<gw::MenuPopup> menu = makeRateMenu();
    runMenu_(*grid()->viewport(), *menu, point);
}

wxPoint LoggerTab::rateCellCorner(int row) const
{
    const wxRect cell = grid()->cellRect(row, kRateColumn);
    // The lower left corner, so that the menu opens below the cell and leaves its rate visible.
    return {cell.GetLeft(), cell.GetBottom()};
}

void LoggerTab::onCellPressed(gw::GridCellEvent& event)
{
    // The grid narrows the selection to the pressed row; a plain press on the
    // rate of one of several selected rows is the way to rate them all.
    pressedSelection_ = zarn::ModelSelection();
    const wxMouseEvent* mouse = event.mouse;
    // Control and Shift change the selection themselves and are left to the grid, as is a press on
    // a row that is not selected.
    if (event.column != kRateColumn || mouse == nullptr || !mouse->LeftDown() || mouse->ControlDown() ||
        mouse->ShiftDown() || !grid()->isCellSelected(event.row, event.column))
        return;
    // With rows 2, 4 and 7 selected, a plain press on the rate of row 4 keeps all three here. The
    // grid then narrows to row 4, onItemClicked puts the three back, and the menu rates them
    // together.
    if (editor_.baseSelection().uniqueRows().size() > 1)
        pressedSelection_ = editor_.baseSelection();
}

void LoggerTab::onItemClicked(int row, int column)
{
    // A click outside the rate column leaves the kept selection unused; the next press empties it.
    if (!pressedSelection_.isEmpty() && column == kRateColumn) {
        grid()->setBaseSelection(pressedSelection_);
        pressedSelection_ = zarn::ModelSelection();
    }
    // Checked after the selection is restored. A Control click that has just deselected the cell
    // therefore opens no menu.
    if (column != kRateColumn || !grid()->isCellSelected(row, column))
        return;
    // After the click has settled the selection.
    const zarn::GuardedPtr<LoggerTab> self(this);
    zarn::MessageDelegateServer::instance().postCall([self, row] {
        if (LoggerTab* tab = self.get())
            tab->showRateMenu(tab->rateCellCorner(row));
    });
}

void LoggerTab::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Remembers that Enter went down in this grid. A release alone, as after an Enter that closed
    // a dialog, must not open the menu.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        enterDown_ = true;
    event.Skip();
}

void LoggerTab::onKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || !enterDown_) {
        event.Skip();
        return;
    }
    // Cleared before the menu opens, because the menu runs its own event loop and this function
    // does not go on until it closes.
    enterDown_ = false;
    const zarn::ModelSelection& selection = grid()->selection();
    if (selection.isEmpty()) {
        event.Skip();
        return;
    }
    // The menu is placed at the first selected row but acts on the whole selection.
    wxPoint corner = rateCellCorner(selection.first().row());
    const wxSize client = grid()->viewport()->GetClientSize();
    if (!wxRect(client).Contains(corner)) {
        // A row scrolled out of view: under the column's left edge, inside the view.
        corner.y = std::clamp(corner.y, 0, std::max(client.y - 1, 0));
        // The left edge is kept if correcting the height was enough; the column may also be
        // scrolled out sideways.
        if (!wxRect(client).Contains(corner))
            corner.x = std::clamp(corner.x, 0, std::max(client.x - 1, 0));
    }
    showRateMenu(corner);
}

void LoggerTab::onCharHook(wxKeyEvent& event)
{
    // Keys of an open cell editor take their usual way.
    const bool own = event.GetEventObject() == grid()->viewport();
    if (own && event.GetKeyCode() == WXK_ESCAPE && !grid()->selection().isEmpty()) {
        // Escape reduces the selection to its first entry. The event is not skipped, so the key is
        // used up here and does not also act on a surrounding dialog.
        grid()->select(zarn::ModelSelection(grid()->selection().first()));
        return;
    }
    event.Skip();
}

} // namespace vantic::logger
