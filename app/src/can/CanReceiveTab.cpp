/*
 * Shows the CAN signals that one port receives, lets the user edit, insert, delete, copy and
 * import them, and draws the selected signal's message layout. Changes to the setup come in as
 * notices that only set marks; refresh(), called from UI update events and straight after the
 * tab's own commands, turns the marks into a rebuilt list, repainted rows or a full refresh. The
 * rows live in one of two models, one for ordinary CAN and one for OBD-II, with the other kept
 * empty and its page hidden. Each model reaches its grid through a proxy that can hide predefined
 * signals, so view rows and model rows must not be mixed. The signal in current_ ties the layout,
 * the multiplexor selector and the insert command together, and emptying it forces the layout to
 * be collected again.
 */
#include "can/CanReceiveTab.h"

#include "can/CanPageSupport.h"
#include "can/CanReceivePortSection.h"
#include "frame/HexCanIdsSetting.h"

#include <can/import/ImportObdiiModel.h>
#include <can/records/CanPortSettings.h>
#include <can/view/CanMessageView.h>
#include <can/view/CanPortPanel.h>
#include <can/view/CanSignalPropertyForm.h>
#include <can/view/ImportDbcDialog.h>
#include <can/view/ImportObdiiDialog.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <devices/tasks/ObdScanTask.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <algorithm>
#include <set>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "configure/ConfigureTab.h"
#include "frame/ActionTable.h"
#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"
#include "zarn/os/Path.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

namespace {

constexpr char16_t kSignalsStateKey[] = u"CanReceiveTab/signals";
// First sizes for the top, main and outer splitters before DPI scaling. They apply until
// loadFromApp puts back a stored splitter state.
constexpr int kTopPane = 200;
constexpr int kMainPane = 400;
constexpr int kOuterPane = 1200;
constexpr int kFormMinWidth = 240;
// The signal list keeps this many rows in sight, and this width.
constexpr int kListMinRows = 4;
constexpr int kListMinWidth = 240;
constexpr int kScrollStep = 10;
// Typing on a cell edits it, as in the other grids of the setup.
constexpr int kSignalsOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy |
                                gw::GenericModelEditor::kResizableColumns | gw::GenericModelEditor::kTypingEdits;
// Without the add and remove flags this grid brings no buttons; insertButton() and deleteButton()
// both come from the signals editor.
constexpr int kObdiiOptions = gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy;
constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);

// The list's header, a few rows and its sideways bar.
int listMinHeight(const gw::AbstractModelGrid& grid)
{
    // The best height is the header's, the rows' and the frame's.
    const int frame = grid.GetBestSize().y - grid.rowAxis().totalSize();
    // Taking all rows off the grid's best height leaves the header and frame, so the result does
    // not depend on how many signals are listed. With rows of 20 pixels, 80 pixels are added back,
    // whether the port has no signals or five hundred.
    const int rows = kListMinRows * static_cast<int>(grid.rowAxis().defaultSize());
    return frame + rows + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &grid);
}

// The program's user settings; none in a program that installed none.
settings::UserSettings* userSettings() { return dynamic_cast<settings::UserSettings*>(zarn::appUserSettings()); }

// The default behind question_. The No button is preselected, and an answer other than Yes counts
// as a refusal, so a caller may go on only after a true result.
bool askQuestion(const zarn::String& text, wxWindow* parent)
{
    // Unattended, nothing is removed.
    if (gw::messageBoxSuppressCount() != 0)
        return false;
    return gw::AppMessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxID_YES;
}

// The two spellings of each pattern: GTK's filters tell the cases apart.
zarn::String bothCases(std::initializer_list<const char*> patterns)
{
    // One pattern gives two entries: "*.dbc" becomes "*.dbc;*.DBC". Further patterns follow in the
    // order given, separated by semicolons but with none at the start or end, as the file dialog's
    // filter expects.
    std::string text;
    for (const char* pattern : patterns) {
        for (const bool upper : {false, true}) {
            std::string spelled(pattern);
            if (upper)
                std::transform(spelled.begin(), spelled.end(), spelled.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (!text.empty())
                text += ';';
            text += spelled;
        }
    }
    return zarn::String(text);
}

// True only when the clipboard could be opened and took the text. The locker closes the clipboard
// on return. SetData takes ownership of the data object, so it must not be deleted here, and when
// the lock fails the object is not created at all.
bool putTextOnClipboard(const zarn::String& text)
{
    wxClipboardLocker lock;
    return !!lock && wxTheClipboard->SetData(new wxTextDataObject(gw::toWx(text)));
}

} // namespace

// The widgets are built first, as the models and signal connections below need the grids, the port
// panel and the buttons. Stored settings are loaded near the end, so they replace the starting
// sizes and default column widths set on the way.
CanReceiveTab::CanReceiveTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanReceiveTab"))
{
    makeActions();
    // In a short or narrow room (a tool window docked beside the configure
    // tab) the page scrolls to what does not fit, rather than squeezing the
    // signal list or a control below the room it needs.
    scroller_ = new gw::ScrolledWindow(this, wxHSCROLL | wxVSCROLL, wxS("page"));
    scroller_->SetScrollRate(gw::scaleByDpi(this, kScrollStep), gw::scaleByDpi(this, kScrollStep));
    wxWindow* page = scroller_;
    outer_ = new gw::SplitterLayout(page);
    main_ = new gw::SplitterLayout(page);
    top_ = new gw::SplitterLayout(page);
    buildPortSection(page);
    buildLayoutSection(page);
    buildGrids(page);
    // The property form's place; the form fills it.
    properties_ = new gw::Panel(page, wxS("propertiesForm"));
    properties_->SetSizer(new wxBoxSizer(wxVERTICAL));
    // The form keeps a usable width when the window is narrower than the
    // grids' starting width.
    properties_->SetMinSize(wxSize(gw::scaleByDpi(this, kFormMinWidth), -1));
    form_ = new can::CanSignalPropertyForm(properties_);
    properties_->GetSizer()->Add(form_, 1, wxEXPAND);
    // The form is refilled from the selection and the deferred refresh only,
    // never from inside one of its own edits.
    formSink = [this](const std::vector<can::CanSetupSignal>& signals, can::CanSignalAliases* aliases) {
        // The mode is read at the time of the call, so the form follows a port that has just
        // changed its mode. The column is fitted after filling, because its width depends on the
        // editors that the new signals need.
        form_->setSignals(signals, aliases, isObdiiMode());
        fitPropertiesColumn();
    };

    top_->split(portPane_, layoutPane_);
    // The port section's texts stay whole.
    top_->setPaneSizes(std::max(gw::scaleByDpi(this, kTopPane), portPane_->GetBestSize().x), -1);
    main_->split(top_, pages_, false);
    main_->setPaneSizes(gw::scaleByDpi(this, kMainPane), -1);
    outer_->split(main_, properties_, true);
    outer_->setPaneSizes(gw::scaleByDpi(this, kOuterPane), -1);
    auto* scrolled = new wxBoxSizer(wxVERTICAL);
    scrolled->Add(outer_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    scroller_->SetSizer(scrolled);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(scroller_, 1, wxEXPAND);
    SetSizer(sizer);
    fitPage();
    bindHelpIds();

    // Models behind their hide proxies: a hidden row is a predefined signal.
    const auto predefined = [](const zarn::Model* source, int row) {
        // The two row models differ in their traits and are therefore unrelated types, so each is
        // tried in turn. A row outside the model, or a source of neither type, counts as not
        // predefined and stays visible.
        const auto* rows = dynamic_cast<const zarn::VectorModel<can::CanSetupSignal, can::CanSignalsModelTraitsBase>*>(
            source);
        if (rows != nullptr)
            return row >= 0 && row < rows->rowCount() && rows->rows()[size_t(row)].isPredefined();
        const auto* obdii =
            dynamic_cast<const zarn::VectorModel<can::CanSetupSignal, can::ObdiiSignalsModelTraits>*>(source);
        return obdii != nullptr && row >= 0 && row < obdii->rowCount() && obdii->rows()[size_t(row)].isPredefined();
    };
    // The models keep a plain pointer to the tab and ask it for aliases; the destructor takes it
    // back before the tab is gone.
    signals_.setAliases(this);
    obdii_.setAliases(this);
    // Only a starting column set. adjustColumnSet() replaces it once the port panel reports
    // another kind of port.
    signals_.setPortMode(can::CanSignalsModelTraitsBase::kClassicCan);
    signalsProxy_.setFilter(predefined);
    obdiiProxy_.setFilter(predefined);
    signalsProxy_.setEnabled(false);
    signalsProxy_.setSource(&signals_);
    obdiiProxy_.setSource(&obdii_);
    signalsRenderer_ = signals_.createRenderer<can::CanSignalsModel>();
    obdiiRenderer_ = obdii_.createRenderer<can::ObdiiSignalsModel>();
    signalsEditor_.setCellRenderer(signalsRenderer_);
    obdiiEditor_.setCellRenderer(obdiiRenderer_);
    signalsEditor_.setEditorFactory(&signals_);
    obdiiEditor_.setEditorFactory(&obdii_);
    signalsEditor_.setModel(&signalsProxy_);
    obdiiEditor_.setModel(&obdiiProxy_);
    // Defaults come before loadFromApp further down, so widths the user has stored win over them.
    signals_.traits().setDefaultColumnWidths(*signalsEditor_.grid());
    obdii_.traits().setDefaultColumnWidths(*obdiiEditor_.grid());

    // The import commands go through chooser_ and question_ instead of opening dialogs themselves,
    // so these two functions decide alone which file is chosen and whether a step with loss goes
    // on.
    chooser_ = [this](gw::FileDialogOptions& options) { return gw::runFileDialog(options, this); };
    question_ = [this](const zarn::String& text) { return askQuestion(text, this); };

    signalsEditor_.grid()->selectionChanged().connect(this,
                                                      [this](const zarn::ModelSelection&) { onSelectionChanged(); });
    signalsEditor_.grid()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { onGridContextMenu(); });
    // The text goes in before the index, because setting the index refreshes the section, whose
    // undo labels name the port by that text. The signal list is then rebuilt for the new port
    // before the page and column set are brought in line.
    portPanel_->portChanged.connect(this, [this](int) {
        portModes_->setPortText(portPanel_->portText());
        portModes_->setPortIndex(portIndex());
        rebuildSignalList();
        refreshPortSection();
    });
    frame::hexCanIdsChanged().connect(this, [this](bool) { applyHexSetting(); });
    messageView_->signalClicked.connect(this, [this](int index) { onLayoutSignalClicked(index); });
    multiplexSelector_->indexChanged().connect(this, [this](int) { onMultiplexChosen(); });
    // The open cell editor belongs to a row that the command may remove or move, so it is closed
    // before the command runs. The insert button follows the same order.
    deleteButton()->clicked().connect(this, [this] {
        closeCellEditors();
        deleteSignals();
    });
    insertButton()->clicked().connect(this, [this] {
        closeCellEditors();
        insertSignal();
    });
    import_->clicked().connect(this, [this] { onImportButton(); });
    clear_->clicked().connect(this, [this] { clearPort(); });
    // Both signals lead to the same handler. It reads the box's state and not the argument, so
    // running twice for one click gives the same result.
    showPredefined_->clicked.connect(this, [this](bool) { onShowPredefinedToggled(); });
    showPredefined_->changed.connect(this, [this](bool) { onShowPredefinedToggled(); });
    hexBox_->clicked.connect(this, [this](bool) { onHexClicked(); });

    layoutSettings().loadFromApp();
    // The box's own stored state has just been loaded; the program-wide setting overrides it here,
    // so that all views agree on how identifiers are shown.
    applyHexSetting();
    // When wxWidgets is set to send UI update events only to windows that ask for them, this style
    // is what asks. The deferred refresh hangs on those events: without them, changes made
    // elsewhere would stay marked but not shown.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &CanReceiveTab::onUpdateUi, this);
    onShowPredefinedToggled();
}

CanReceiveTab::~CanReceiveTab()
{
    // The table holds bare pointers to the actions made in makeActions(), so they are withdrawn
    // before actions_ destroys them. The table is looked up afresh and may be absent at either
    // end.
    if (frame::ActionTable* table = frame::ActionTable::instance())
        for (const std::unique_ptr<gw::Action>& action : actions_)
            table->forget(action.get());
    detach();
    // The settings read the splitters, the hex box and the grid columns, so they are saved before
    // the grids lose their models below.
    layoutSettings().saveToApp();
    closeImportDialogs();
    // The grids are windows that go after the models: they let go first.
    signalsEditor_.grid()->detachModel();
    obdiiEditor_.grid()->detachModel();
    signalsEditor_.setCellRenderer({});
    obdiiEditor_.setCellRenderer({});
    signalsProxy_.setSource(nullptr);
    obdiiProxy_.setSource(nullptr);
    signals_.setAliases(nullptr);
    obdii_.setAliases(nullptr);
}

// --- construction ---

void CanReceiveTab::makeActions()
{
    struct Row {
        const char16_t* label;
        const char16_t* help;
        const char16_t* icon;
        std::function<void()> handler;
    };
    // The order matters in two places: each position pairs with the same position in
    // kImportActionKeys, and makeImportMenu() treats the first two as the CAN/DBC entries and the
    // rest as OBD-II only. A new row must keep both in step.
    const std::array<Row, 4> rows = {{
        {u"Import CAN/DBC...", u"Import CAN Signal Database", u"can-signal.png", [this] { chooseDbcFile(false); }},
        {u"Replace CAN/DBC...", u"Replace CAN Signal Database", u"can-signal.png", [this] { chooseDbcFile(true); }},
        {u"Import OBDII PID Scan...", u"Import PID scan file from display", u"obdii-scan.png",
         [this] { chooseObdiiScan(); }},
        {u"Import OBDII Database...", u"Import OBDII pids from a *.obdbc database file", u"obdii-db.png",
         [this] { chooseObdiiDatabase(); }},
    }};
    frame::ActionTable* table = frame::ActionTable::instance();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto action = std::make_unique<gw::Action>();
        action->set(this, zarn::translate(rows[i].label), zarn::translate(rows[i].help), canPageIcon(rows[i].icon));
        action->setHelpId(kImportActionKeys[i]);
        // The handler is copied into the lambda, since the array of rows is gone when this method
        // returns, while the action lives as long as the tab.
        action->triggered().connect(this, [handler = rows[i].handler](bool, gw::ActionEventArgs& args) {
            handler();
            args.handled = true;
        });
        if (table != nullptr)
            table->add(kImportActionKeys[i], action.get());
        actions_[i] = std::move(action);
    }
}

void CanReceiveTab::buildPortSection(wxWindow* parent)
{
    portPane_ = new gw::Panel(parent, wxS("portSection"));
    portPanel_ = new can::CanPortPanel(portPane_);
    // The port modes (status identifier, mode, M800, mask) fill this panel.
    portSection_ = new gw::Panel(portPane_, wxS("portModes"));
    portSection_->SetSizer(new wxBoxSizer(wxVERTICAL));
    portModes_ = new CanReceivePortSection(portSection_);
    portSection_->GetSizer()->Add(portModes_, 1, wxEXPAND);
    auto* options = new gw::LabelDivider(portPane_, zarn::translate(u"Display Options"));
    bindCanHelp("CanReceiveTab/displayOptions", options);
    hexBox_ = new gw::CheckBox(portPane_, zarn::translate(u"Show CAN IDs in Hexadecimal"));
    hexBox_->SetValue(true);
    import_ = new gw::Button(portPane_, wxID_ANY, zarn::translate(u"Import...").str(),
                             canPageIcon(u"folder-open-drop.png"));
    clear_ = new gw::Button(portPane_, wxID_ANY, zarn::translate(u"Clear").str(), canPageIcon(u"cross.png"));
    showPredefined_ = new gw::CheckBox(portPane_, zarn::translate(u"Show Predefined"));
    // This choice is not among layoutSettings(), so a new tab starts with the predefined signals
    // shown, whatever was chosen before.
    showPredefined_->SetValue(true);

    const int gap = gw::standardSpacing();
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(import_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bottom->Add(clear_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bottom->Add(showPredefined_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(portPanel_, 0, wxEXPAND);
    sizer->Add(portSection_, 0, wxEXPAND);
    sizer->Add(options, 0, wxEXPAND | wxTOP, gap);
    sizer->Add(hexBox_, 0, wxEXPAND | wxTOP, gap);
    sizer->AddStretchSpacer();
    sizer->Add(bottom, 0, wxEXPAND | wxTOP, gap);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 1, wxEXPAND | wxALL, gap);
    portPane_->SetSizer(border);
}

void CanReceiveTab::buildLayoutSection(wxWindow* parent)
{
    layoutPane_ = new gw::Panel(parent, wxS("messageLayout"));
    auto* heading = new gw::LabelDivider(layoutPane_, zarn::translate(u"CAN Message Layout"));
    bindCanHelp("CanReceiveTab/messageLayout/box", heading);
    messageView_ = new can::CanMessageView(layoutPane_);
    multiplexLabel_ = new wxStaticText(layoutPane_, wxID_ANY, gw::toWx(zarn::translate(u"Multiplexor")));
    multiplexSelector_ = new gw::DataBoundComboBoxNative<unsigned int>(layoutPane_, wxCB_READONLY);
    // Both stay disabled until refillMultiplexSelector() finds that the current signal is a
    // multiplexor or is multiplexed.
    multiplexLabel_->Disable();
    multiplexSelector_->Disable();

    const int gap = gw::standardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(multiplexLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(multiplexSelector_, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND);
    sizer->Add(messageView_, 1, wxEXPAND | wxTOP, gap);
    sizer->Add(row, 0, wxEXPAND | wxTOP, gap);
    layoutPane_->SetSizer(sizer);
    // The splitter keeps the pane wide enough for the layout's bit numbers.
    layoutPane_->SetMinSize(wxSize(messageView_->GetBestSize().x, -1));
}

// Creates both grids, each on its own page; refreshPortSection() later picks the page that fits
// the port's mode. createGrid() has to run before grid() is used, which is why the grid setup and
// least sizes come last.
void CanReceiveTab::buildGrids(wxWindow* parent)
{
    pages_ = new gw::PageContainer(parent);
    signalsPage_ = new gw::Panel(pages_, wxS("signals"));
    obdiiPage_ = new gw::Panel(pages_, wxS("obdii"));
    auto* signalsSizer = new wxBoxSizer(wxVERTICAL);
    signalsSizer->Add(signalsEditor_.createGrid(signalsPage_, kSignalsOptions), 1, wxEXPAND);
    signalsPage_->SetSizer(signalsSizer);
    auto* obdiiSizer = new wxBoxSizer(wxVERTICAL);
    obdiiSizer->Add(obdiiEditor_.createGrid(obdiiPage_, kObdiiOptions), 1, wxEXPAND);
    obdiiPage_->SetSizer(obdiiSizer);
    pages_->addPage(signalsPage_);
    pages_->addPage(obdiiPage_);
    pages_->setCurrentPage(signalsPage_);
    setUpCanGrid(*signalsEditor_.grid(), true);
    setUpCanGrid(*obdiiEditor_.grid(), false);
    // However many signals the port has, the list asks for room for a few
    // rows only: it scrolls through the rest itself.
    for (gw::AbstractModelGrid* grid : {signalsEditor_.grid(), obdiiEditor_.grid()})
        grid->SetMinSize(wxSize(gw::scaleByDpi(grid, kListMinWidth), listMinHeight(*grid)));
}

void CanReceiveTab::bindHelpIds()
{
    bindCanHelp("CanReceiveTab/ShowAsHexEnabled", hexBox_);
    bindCanHelp("CanReceiveTab/importDropButton", import_);
    bindCanHelp("CanReceiveTab/clearButton", clear_);
    bindCanHelp("CanReceiveTab/showPredefined", showPredefined_);
    bindCanHelp("CanReceiveTab/messageLayout/view", messageView_);
    bindCanHelp("CanReceiveTab/messageLayout/multiplexorLabel", multiplexLabel_);
    bindCanHelp("CanReceiveTab/messageLayout/multiplexorSelector", multiplexSelector_);
    bindCanHelp("CanReceiveTab/signalsGrid", signalsEditor_.grid());
    bindCanHelp("CanReceiveTab/deleteSignalButton", deleteButton());
    bindCanHelp("CanReceiveTab/insertSignalButton", insertButton());
    bindCanHelp("CanReceiveTab/obdiiSignalsGrid", obdiiEditor_.grid());
    bindCanHelp("CanReceiveTab/propertiesForm", properties_);
}

// Builds the list anew on each call, from the widgets as they are. Saving and loading both use it,
// so the two sides share the same keys. It must not be called before the splitters, the hex box
// and the editors' grids exist.
zarn::SettingsPropertyList CanReceiveTab::layoutSettings()
{
    zarn::SettingsPropertyList list;
    list.add(outer_->stateSetting(u"CanReceiveTab/splitter/outer"));
    list.add(main_->stateSetting(u"CanReceiveTab/splitter/main"));
    list.add(top_->stateSetting(u"CanReceiveTab/splitter/top"));
    list.add(gw::SettingsPropertyCheckBox::create(hexBox_, u"CanReceiveTab/hex"));
    list.add(signalsEditor_.stateSetting(kSignalsStateKey));
    list.add(obdiiEditor_.stateSetting(u"CanReceiveTab/obdii_signals"));
    return list;
}

// --- the setup ---

std::shared_ptr<SetupModel> CanReceiveTab::setupModel() const
{
    // Null both without a setup and when the setup is of another type. The commands below test for
    // this before they touch the store.
    return std::dynamic_pointer_cast<SetupModel>(setup());
}

int CanReceiveTab::portIndex() const { return portPanel_->portIndex(); }

void CanReceiveTab::setSetupModel(const std::shared_ptr<SetupModel>& setup) { setSetup(setup); }

// listened_ holds the very item that was given the listener. That matters in setSetup(), where the
// base class already has the new setup when this runs: asking setupModel() for the root item would
// then remove the listener from the wrong one.
void CanReceiveTab::detach()
{
    channelListReset_.disconnect();
    channelListRows_.disconnect();
    channelListInserted_.disconnect();
    channelListRemoved_.disconnect();
    channelList_ = {};
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
}

// Drops everything tied to the old setup, then attaches to the new one. Being handed the same
// setup again goes through the whole sequence too, but leaves the stored layout and the open
// import dialogs alone. A null setup ends with empty lists and nothing listened to.
void CanReceiveTab::setSetup(std::shared_ptr<Setup> setup)
{
    const bool changed = setup != this->setup();
    if (changed) {
        layoutSettings().saveToApp();
        closeImportDialogs();
    }
    aliases_.clear();
    aliasesBuilt_ = false;
    AppPanel::setSetup(setup);
    closeCellEditors();
    detach();
    portPanel_->setSetupModel(nullptr);
    messageView_->clear();
    current_ = {};
    layoutSignals_.clear();
    signals_.setSignals({});
    obdii_.setSignals({});

    const std::shared_ptr<SetupModel> model = setupModel();
    if (model) {
        listened_ = model->rootItem();
        if (listened_)
            listened_->addListener(this);
        // With a channel model of another type, channelList_ stays empty and the port shows no
        // signals; the rest of the tab still works.
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel())) {
            channelList_ = unified->getFilterModel(ChannelKind::CanReceived);
            if (channels::ChannelFilterModel* list = channelList_.get()) {
                // The signals' own items sit outside the display item this
                // tab listens to: an edit of one, its undo too, reaches the
                // tab as a reset of the list or as a notice of its rows.
                const auto listChanged = [this] {
                    // A reset does not tell whether channels came or went or only changed.
                    // refresh() settles that with sameChannelsListed(), so an ordinary edit need
                    // not cost a rebuild.
                    listResetPending_ = true;
                    dirty_ = true;
                    // True when the notice comes while one of the tab's own row models is writing
                    // a cell. refresh() then leaves the open cell editor alone; for a change from
                    // elsewhere it cancels the editor.
                    modelBusy_ = signals_.traits().inUpdate || obdii_.traits().inUpdate;
                };
                channelListReset_ = list->reset.connect(this, listChanged);
                // The same channels in the same order: only their rows change.
                channelListRows_ = list->selectionChanged.connect(
                    this, [this](const zarn::ModelSelection& rows, const zarn::Model*) {
                        // The channels are noted, not their row numbers, because rows can move
                        // before the deferred refresh gets to them. The entries are guarded
                        // pointers, so a channel deleted in the meantime is simply passed over.
                        if (channels::ChannelFilterModel* changed = channelList_.get())
                            for (const zarn::ModelIndex& row : rows)
                                changedChannels_.push_back(changed->item(row.row()));
                        modelBusy_ = signals_.traits().inUpdate || obdii_.traits().inUpdate;
                    });
                channelListInserted_ =
                    list->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { rebuildNeeded_ = true; });
                channelListRemoved_ =
                    list->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { rebuildNeeded_ = true; });
            }
        }
        portPanel_->setSetupModel(model);
    }
    // The port panel already has the new setup, so its text and index are current. Both are passed
    // on before the model, because setSetupModel() refreshes the section with whatever port it
    // then holds.
    portModes_->setPortText(portPanel_->portText());
    portModes_->setPortIndex(portIndex());
    portModes_->setSetupModel(model);
    rebuildSignalList();
    refreshPortSection();
    if (changed)
        layoutSettings().loadFromApp();
    fitPage();
}

// Widens the form's column when the current editors need it, and never narrows it. Starting from
// 240, a form that needs 310 sets the width to 310; a later one that needs 260 leaves it there,
// and the early return spares the page a new layout.
void CanReceiveTab::fitPropertiesColumn()
{
    // The rows in view are made as the form lays itself out.
    form_->Layout();
    // Wide enough for each editor's content (the value type's longest
    // entry, the CAN ID's format button), and kept so: the grids beside it
    // do not move from one selection to the next.
    const int wanted = std::max(properties_->GetMinSize().x, form_->contentWidth());
    if (wanted == properties_->GetMinSize().x)
        return;
    properties_->SetMinSize(wxSize(wanted, -1));
    properties_->InvalidateBestSize();
    fitPage();
    outer_->relayout();
}

void CanReceiveTab::fitPage()
{
    // The splitters give way down to their panes' own least sizes: the port
    // section's controls whole and the list's few rows.
    for (wxWindow* pane : {static_cast<wxWindow*>(portPane_), static_cast<wxWindow*>(pages_)}) {
        // The least size of an earlier call and the cached best size are dropped before measuring,
        // so the pane is measured by its present content.
        pane->SetMinSize(wxDefaultSize);
        pane->InvalidateBestSize();
        pane->SetMinSize(pane->GetBestSize());
    }
    // What the setup shows changes what the page needs: the scrolled area
    // takes that size, or the room when that is larger.
    scroller_->FitInside();
    Layout();
    scroller_->Layout();
}

// Destroys whichever import dialogs are open. The port is set to -1, which matches no port, as
// openObdiiFile() turns back for a negative index before it compares.
void CanReceiveTab::closeImportDialogs()
{
    if (dbcDialog_)
        dbcDialog_->Destroy();
    dbcDialog_ = nullptr;
    if (obdiiDialog_)
        obdiiDialog_->Destroy();
    obdiiDialog_ = nullptr;
    obdiiDialogPort_ = -1;
}

void CanReceiveTab::closeCellEditors(zarn::CloseEditorAction action)
{
    signalsEditor_.closeEditor(action);
    obdiiEditor_.closeEditor(action);
}

// --- change tracking and the deferred refresh ---

void CanReceiveTab::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Only marks are set here, since a notice can arrive in the middle of a step that writes
    // several items. The rows are not read again until refresh().
    dirty_ = true;
    aliases_.clear();
    aliasesBuilt_ = false;
    // An event counts as a plain value change only when both bits are set. Flags of 0x22 lead to a
    // repaint, while 0x20 or 0x02 alone also has the list rebuilt and the layout's current signal
    // dropped.
    constexpr uint32_t kValueOnly = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    static_assert(kValueOnly == 0x22);
    if ((event.flags() & kValueOnly) != kValueOnly) {
        current_ = {};
        rebuildNeeded_ = true;
    }
    modelBusy_ = signals_.traits().inUpdate || obdii_.traits().inUpdate;
}

void CanReceiveTab::onUpdateUi(wxUpdateUIEvent& event)
{
    // Skipping lets other handlers see the event too. These events come mostly in idle time, when
    // the change that set the marks is complete.
    event.Skip();
    refresh();
}

// Works through the marks from the widest to the narrowest. A pending reset may become a rebuild,
// a rebuild replaces the rows, and then either the dirty mark leads to a full repaint or the noted
// channels to a repaint of their rows. While the tab or the port section is filling its controls
// it returns at once and keeps the marks, so a later UI update picks them up.
void CanReceiveTab::refresh()
{
    if (updating_ || portModes_->updating() ||
        (!rebuildNeeded_ && !dirty_ && !listResetPending_ && changedChannels_.empty()))
        return;
    // An OBD-II port lists its signals apart from the channel rows.
    if (!changedChannels_.empty() && isObdiiMode()) {
        // refreshChangedRows() looks at the ordinary signal rows only, so for an OBD-II port the
        // notices are turned into a full refresh.
        changedChannels_.clear();
        dirty_ = true;
    }
    ++refreshCount_;
    if (listResetPending_) {
        listResetPending_ = false;
        if (!rebuildNeeded_ && !sameChannelsListed())
            rebuildNeeded_ = true;
    }
    if (rebuildNeeded_) {
        rebuildNeeded_ = false;
        rebuildSignalList();
    }
    if (!dirty_) {
        if (!changedChannels_.empty())
            refreshChangedRows();
        return;
    }
    // The full repaint below covers the noted rows, so they need no pass of their own.
    changedChannels_.clear();
    // Read before the editors close, because finishRefresh() needs to know whether one was open in
    // order to open it again.
    const bool wasEditing = isEditingCell();
    // Another edit (an undo, the form) changed what an open cell editor
    // shows: it opens again on the new value, and what it held is dropped
    // rather than written over the change.
    if (!modelBusy_)
        closeCellEditors(zarn::CloseEditorAction::Cancel);
    // Cleared only after the editors are closed, so a mark set by their closing is covered by this
    // pass. Marks set from here on stay for the next one.
    dirty_ = false;
    // The rows read the store when drawn: a repaint shows the new values.
    signalsGrid()->refreshAll();
    obdiiGrid()->refreshAll();
    refreshPortSection();
    finishRefresh(wasEditing);
}

// Collects the port's signals afresh and puts them into the model that suits its mode. Updates
// stay frozen from start to end, so the grid does not show the steps in between; a new way out of
// this method would have to undo the freeze.
void CanReceiveTab::rebuildSignalList()
{
    gw::AbstractModelGrid* grid = signalsGrid();
    grid->freezeUpdates(true);
    const wxPoint scroll = grid->GetViewStart();
    // A copy, because replacing the rows can change the selection, which in turn sets current_.
    const can::CanSetupSignal remembered = current_;

    std::vector<can::CanSetupSignal> collected;
    const int port = portIndex();
    listedChannels_.clear();
    if (channels::ChannelFilterModel* list = channelList_.get()) {
        listedChannels_.reserve(size_t(list->rowCount()));
        for (int row = 0, rows = list->rowCount(); row < rows; ++row) {
            // Every channel of the list is noted, those of other ports too, because
            // sameChannelsListed() compares against the whole list and not against the rows shown.
            listedChannels_.push_back(list->item(row));
            // A channel with a negative port is listed under every port. With port 1 shown,
            // channels on port 1 and on -1 are taken and one on port 0 is left out.
            Channel* channel = list->get(row);
            if (channel != nullptr && (channel->canPort() == port || channel->canPort() < 0))
                collected.emplace_back(*channel);
        }
    }
    const bool obdiiMode = isObdiiMode();
    bool replaced = false;
    // When the port had no rows and gets none, an ordinary port needs no work and the open editors
    // are left alone. Otherwise one model is filled and the other emptied, so a signal is never
    // listed in both.
    if (obdiiMode || !collected.empty() || signals_.rowCount() != 0 || obdii_.rowCount() != 0) {
        // Cell editors hold rows: they go before the rows do.
        closeCellEditors();
        replaced = obdiiMode ? obdii_.setSignals(collected) : signals_.setSignals(collected);
        if (obdiiMode)
            signals_.setSignals({});
        else
            obdii_.setSignals({});
    }
    // The selected signal is found again by its item, since its row number may have changed. The
    // scroll position goes back last, because selecting a row may itself move the view. For an
    // OBD-II port the search finds nothing, as the ordinary model is empty.
    if (replaced) {
        const int row = remembered.isEmpty() ? -1 : signalsRowOf(remembered.channelItem());
        if (row >= 0)
            selectGridRow(*grid, row);
        grid->Scroll(scroll);
    }
    updateLayout();
    grid->freezeUpdates(false);
    noteShownAliases();
}

void CanReceiveTab::refreshChangedRows()
{
    std::vector<const SetupItem*> changed;
    // The list is emptied before the work starts, so notices that arrive during it are kept for
    // the next refresh. Channels that no longer exist are skipped.
    for (const zarn::GuardedPtr<Channel>& channel : std::exchange(changedChannels_, {}))
        if (channel)
            if (const can::CanSetupSignal signal(*channel); signal.channelItem())
                changed.push_back(signal.channelItem().get());
    // Sorted by address for the binary searches below, which ask this once for each row.
    std::sort(changed.begin(), changed.end());
    const bool wasEditing = isEditingCell();
    if (!modelBusy_)
        closeCellEditors(zarn::CloseEditorAction::Cancel);
    // A signal's new place can give other rows aliases or take them away.
    aliases_.clear();
    aliasesBuilt_ = false;
    if (!shownAliasedKnown_) {
        signalsGrid()->refreshAll();
    } else {
        // A row is repainted if its own item changed or if it gained or lost its aliases. When an
        // edit of one signal gives a second one its first alias, the first is repainted as
        // changed, and the second because the former list lacks it while the new map has it.
        const can::CanSignalAliasMap& after = aliasMap();
        zarn::ModelSelection rows;
        const std::vector<can::CanSetupSignal>& signals = signals_.rows();
        for (size_t row = 0; row < signals.size(); ++row) {
            const can::CanSetupSignal& signal = signals[row];
            const SetupItem* item = signal.channelItem().get();
            if (std::binary_search(changed.begin(), changed.end(), item) ||
                std::binary_search(shownAliased_.begin(), shownAliased_.end(), item) != after.hasAliases(signal))
                rows.add(zarn::ModelIndex(int(row), -1));
        }
        if (!rows.isEmpty())
            signalsGrid()->refreshCells(rows);
    }
    finishRefresh(wasEditing);
}

void CanReceiveTab::finishRefresh(bool wasEditing)
{
    // The editor is opened again only if the refresh closed it. One that stayed open because the
    // tab's own model was writing is not disturbed.
    if (wasEditing && !isEditingCell())
        editCurrentCell();
    // Without this, updateLayout() would see the same signal as before and keep its old list,
    // although the identifier or multiplexing may have changed.
    current_ = {};
    updateLayout();
    // The form shows the store's values again: an edit in the grid, an undo
    // or a redo changed what its fields hold.
    showSignalProperties(isObdiiMode() ? std::vector<can::CanSetupSignal>() : selectedSignals());
    noteShownAliases();
}

// Remembers which rows are shown with aliases, so that refreshChangedRows() can tell whose state
// has flipped. The addresses serve for comparison only and are never followed, so an entry whose
// item has gone does no harm.
void CanReceiveTab::noteShownAliases()
{
    shownAliased_.clear();
    const can::CanSignalAliasMap& aliases = aliasMap();
    for (const can::CanSetupSignal& signal : signals_.rows())
        if (aliases.hasAliases(signal))
            shownAliased_.push_back(signal.channelItem().get());
    std::sort(shownAliased_.begin(), shownAliased_.end());
    shownAliasedKnown_ = true;
}

// Tells a reset that only changed values from one that changed the list itself. The same channels
// in another order count as different, and so does a channel that has been deleted, since its
// guarded pointer is then null. Without a list, the answer is true only if nothing was listed
// before.
bool CanReceiveTab::sameChannelsListed() const
{
    const channels::ChannelFilterModel* list = channelList_.get();
    if (list == nullptr)
        return listedChannels_.empty();
    if (size_t(list->rowCount()) != listedChannels_.size())
        return false;
    for (int row = 0, rows = list->rowCount(); row < rows; ++row) {
        Channel* listed = listedChannels_[size_t(row)].get();
        if (listed == nullptr || listed != list->get(row))
            return false;
    }
    return true;
}

// --- layout ---

void CanReceiveTab::onSelectionChanged()
{
    updateLayout();
    showSignalProperties(isObdiiMode() ? std::vector<can::CanSetupSignal>() : selectedSignals());
}

// Brings the layout and selector in line with the first selected row. If the signal is the one
// already shown, only the selector and the drawing are renewed; a caller that needs the list
// collected again empties current_ first. The flag stops calls that come back from the widgets
// while they are being filled.
void CanReceiveTab::updateLayout()
{
    if (inLayoutUpdate_)
        return;
    inLayoutUpdate_ = true;
    const int row = firstSelectedRow(signalsEditor_.baseSelection());
    const can::CanSetupSignal selected =
        row >= 0 && row < signals_.rowCount() ? signals_.rows()[size_t(row)] : can::CanSetupSignal();
    const bool same = !selected.isEmpty() && !current_.isEmpty() && selected.channelItem() == current_.channelItem();
    if (same || (selected.isEmpty() && current_.isEmpty())) {
        refillMultiplexSelector();
        if (current_.isEmpty()) {
            layoutSignals_.clear();
            messageView_->setSignals({});
        }
        messageView_->Refresh();
    } else {
        // Set before the selector is refilled, because the refill reads it, and the page chosen
        // there then decides which signals are collected below.
        current_ = selected;
        refillMultiplexSelector();
        layoutSignals_.clear();
        if (!isObdiiMode() && !current_.isEmpty()) {
            // The layout shows the signals that share the selected one's identifier, leaving out
            // protected ones and those of another multiplexor page. Without a chosen page, no
            // signal is left out for its page. A signal without a source item counts as identifier
            // 0, so such signals are grouped together.
            const zarn::CanId id = current_.sourceItem() ? current_.canId() : zarn::CanId(0);
            const std::optional<unsigned int> page = multiplexSelector_->value();
            for (const can::CanSetupSignal& signal : signals_.rows()) {
                const zarn::CanId rowId = signal.sourceItem() ? signal.canId() : zarn::CanId(0);
                if (rowId == id && !signal.isProtected() && (!page || signal.matchesMultiplexValue(*page)))
                    layoutSignals_.push_back(signal);
            }
        }
        messageView_->setSignals(layoutSignals_);
        messageView_->setSelected(current_);
    }
    inLayoutUpdate_ = false;
}

void CanReceiveTab::refillMultiplexSelector()
{
    const bool multiplexed = !current_.isEmpty() && (current_.isMultiplexor() || current_.isMultiplexed());
    // Clearing and refilling can raise the same event as a choice by the user. The flag makes
    // onMultiplexChosen() ignore it until the refill is done.
    refillingSelector_ = true;
    const zarn::String before = multiplexSelector_->text();
    multiplexSelector_->clear();
    multiplexLabel_->Enable(multiplexed);
    multiplexSelector_->Enable(multiplexed);
    if (multiplexed) {
        // The set sorts the indexes and drops repeats: signals with indexes 3, 1 and 3 give the
        // entries m=1 and m=3.
        std::set<uint32_t> indexes;
        const zarn::CanId id = current_.canId();
        for (const can::CanSetupSignal& signal : signals_.rows())
            if (signal.isMultiplexed() && signal.sourceItem() && signal.canId() == id)
                indexes.insert(signal.multiplexIndex());
        for (const uint32_t index : indexes)
            multiplexSelector_->append(zarn::translate(u"m=%0").arg(index).str(), index);
        // A multiplexed signal brings up its own page and a multiplexor asks for page 0. If there
        // is no such page, the entry shown before is kept, or else the first is taken. With
        // entries m=1 and m=3 and m=3 shown before, selecting the multiplexor stays on m=3.
        const uint32_t wanted = current_.isMultiplexed() ? current_.multiplexIndex() : 0;
        if (!multiplexSelector_->setValue(wanted)) {
            int chosen = 0;
            for (int i = 0; i < multiplexSelector_->count(); ++i)
                if (multiplexSelector_->itemText(i) == before)
                    chosen = i;
            if (multiplexSelector_->count() > 0)
                multiplexSelector_->setSelection(chosen);
        }
    }
    refillingSelector_ = false;
}

// Shows the page the user picked, even when the selected signal belongs to another. With a signal
// of index 1 selected and m=3 picked, updateLayout() puts the selector back on m=1; the code below
// sets m=3 again and collects that page's signals itself.
void CanReceiveTab::onMultiplexChosen()
{
    if (refillingSelector_ || inLayoutUpdate_)
        return;
    current_ = {};
    // Keep the user's page: the refill prefers the signal's own index, so
    // the list is computed for the chosen page here.
    const std::optional<unsigned int> page = multiplexSelector_->value();
    updateLayout();
    if (page && multiplexSelector_->value() != page) {
        refillingSelector_ = true;
        multiplexSelector_->setValue(*page);
        refillingSelector_ = false;
        layoutSignals_.clear();
        const zarn::CanId id = current_.isEmpty() ? zarn::CanId(0) : current_.canId();
        for (const can::CanSetupSignal& signal : signals_.rows())
            if (signal.sourceItem() && signal.canId() == id && !signal.isProtected() &&
                signal.matchesMultiplexValue(*page))
                layoutSignals_.push_back(signal);
        messageView_->setSignals(layoutSignals_);
        messageView_->setSelected(current_);
    }
}

void CanReceiveTab::onLayoutSignalClicked(int index)
{
    // The index counts the signals drawn in the layout, which are a selection of the rows. It is
    // therefore turned into an item and looked up, and not used as a row number.
    if (index < 0 || size_t(index) >= layoutSignals_.size())
        return;
    const int row = signalsRowOf(layoutSignals_[size_t(index)].channelItem());
    if (row >= 0)
        selectGridRow(*signalsGrid(), row);
}

void CanReceiveTab::invalidateMessageLayout() { current_ = {}; }

// --- aliases ---

const can::CanSignalAliasMap& CanReceiveTab::aliasMap()
{
    // Built for one state of the store: a grid may ask while a step is
    // still writing, before its notification arrives.
    const std::shared_ptr<SetupModel> model = setupModel();
    // The store's change count shows that something was written even before the notice clears
    // aliasesBuilt_. The map is rebuilt when either of them says it is out of date, and otherwise
    // shared by all callers.
    const uint64_t revision = model ? model->changeCount() : 0;
    if (!aliasesBuilt_ || revision != aliasesRevision_) {
        aliases_.rebuild(signals_.rows());
        aliasesBuilt_ = true;
        aliasesRevision_ = revision;
    }
    return aliases_;
}

bool CanReceiveTab::hasAliases(const can::CanSetupSignal& signal) { return aliasMap().hasAliases(signal); }

zarn::String CanReceiveTab::aliasesText(const can::CanSetupSignal& signal) { return aliasMap().aliasesText(signal); }

// --- grids ---

gw::AbstractModelGrid* CanReceiveTab::signalsGrid() const { return signalsEditor_.grid(); }
gw::AbstractModelGrid* CanReceiveTab::obdiiGrid() const { return obdiiEditor_.grid(); }

gw::AbstractModelGrid* CanReceiveTab::activeGrid() const
{
    return pages_->currentPage() == obdiiPage_ ? obdiiGrid() : signalsGrid();
}

gw::Button* CanReceiveTab::insertButton() const { return signalsEditor_.button(gw::GenericModelEditor::Add); }
gw::Button* CanReceiveTab::deleteButton() const { return signalsEditor_.button(gw::GenericModelEditor::Remove); }

void CanReceiveTab::editCurrentCell() { activeGrid()->startEditing(0); }

bool CanReceiveTab::isEditingCell() const { return activeGrid()->editor() != nullptr; }

// The selection is taken in the model's own rows, past the proxy and the sorting, so it can index
// signals_ directly. Rows beyond the end are dropped. Copies are returned, so they outlast a
// replacement of the rows.
std::vector<can::CanSetupSignal> CanReceiveTab::selectedSignals() const
{
    std::vector<can::CanSetupSignal> found;
    for (const int row : signalsEditor_.baseSelection().uniqueRows())
        if (row >= 0 && row < signals_.rowCount())
            found.push_back(signals_.rows()[size_t(row)]);
    return found;
}

int CanReceiveTab::signalsRowOf(const zarn::RCPtr<SetupItem>& channelItem) const
{
    // Compares the items themselves and not their contents, so two signals with equal settings are
    // still told apart. A null item, or one the port does not list, gives -1.
    if (!channelItem)
        return -1;
    const std::vector<can::CanSetupSignal>& rows = signals_.rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].channelItem() == channelItem)
            return int(i);
    return -1;
}

// Gives the signal grid the columns for the port's kind. OBD-II keeps the present set, because its
// signals are shown in the other grid. The user's column state is read before the columns change
// and put back after the default widths, so the defaults remain only where the state says nothing
// else.
void CanReceiveTab::adjustColumnSet()
{
    const int kind = portPanel_->portKind();
    if (kind == can::kCanPortObdii || kind == signals_.portMode())
        return;
    const zarn::String state = signalsEditor_.stateText();
    signals_.setPortKind(uint16_t(kind));
    signals_.traits().setDefaultColumnWidths(*signalsGrid());
    signalsEditor_.setStateText(state);
}

// --- the port section's seam ---

bool CanReceiveTab::isObdiiMode() const
{
    // Read from the store at each call, so an undo or a change in the port section takes effect
    // without a copy to keep up to date. False without a setup or a valid port.
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    return model && port >= 0 && can::CanPortSettings(*model, port).isObdiiMode();
}

void CanReceiveTab::refreshPortSection()
{
    // Blocks refresh() while the controls are filled, in case a UI update event arrives in
    // between.
    updating_ = true;
    portModes_->refreshPortSection();
    adjustColumnSet();
    wxPanel* wanted = isObdiiMode() ? obdiiPage_ : signalsPage_;
    const bool pageChanged = pages_->currentPage() != wanted;
    if (pageChanged) {
        pages_->setCurrentPage(wanted);
        wanted->Layout();
    }
    // The port panel grows with a CAN-FD rate: its texts stay whole.
    if (const int wide = portPane_->GetBestSize().x; top_->firstSize() >= 0 && top_->firstSize() < wide) {
        // The pane is only ever widened here: at a best width of 230, a first size of 200 becomes
        // 230, while 260, perhaps set by the user, stays.
        top_->setPaneSizes(wide, -1);
        fitPage();
    }
    const bool enabled = setup() != nullptr && portIndex() >= 0;
    import_->Enable(enabled);
    clear_->Enable(enabled);
    updating_ = false;
    // Another page means another mode, so the rows belong in the other model. The rebuild waits
    // until the flag is cleared, and it does not call back into this method, so the two cannot
    // loop.
    if (pageChanged)
        rebuildSignalList();
}

void CanReceiveTab::showSignalProperties(const std::vector<can::CanSetupSignal>& signals)
{
    // One protected signal empties the whole form, even among others: of three selected signals
    // with the second protected, none is shown. An empty list is passed on as well, which clears
    // the form.
    formSignals_.clear();
    for (const can::CanSetupSignal& signal : signals) {
        // A protected signal shows nothing at all.
        if (signal.isProtected()) {
            formSignals_.clear();
            break;
        }
        formSignals_.push_back(signal);
    }
    if (formSink)
        formSink(formSignals_, this);
}

// --- commands ---

void CanReceiveTab::deleteSignals()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    // The row number is kept so that the next signal is selected after the deletion. Deleting row
    // 3 of six leaves the former row 4 there; after deleting the last row nothing is selected
    // here.
    const int remembered = firstSelectedRow(signalsEditor_.baseSelection());
    const std::vector<can::CanSetupSignal> selected = selectedSignals();
    if (!selected.empty()) {
        // The scope ends with this block, before the refresh, so all erased signals form one
        // labelled step. Predefined signals in the selection are passed over without a message.
        SetupUndoScope scope(*model, zarn::translate(u"Delete CAN signals"));
        for (can::CanSetupSignal signal : selected)
            if (!signal.isPredefined())
                signal.erase();
    }
    current_ = {};
    // Called directly instead of waiting for a UI update, because the selection below needs the
    // new rows.
    refresh();
    if (remembered >= 0 && remembered < signals_.rowCount())
        selectGridRow(*signalsGrid(), remembered);
}

void CanReceiveTab::insertSignal()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0)
        return;
    can::CanSetupSignal made;
    // A true result means that the creation threw and the user has been told, so there is no new
    // signal to look for.
    if (gw::reportExceptions(this, [&] { made = can::CanSetupSignal::create(*model, current_, port); }))
        return;
    // The pending channel changes are flushed first and the list refreshed after, so that the new
    // signal has its row by the time it is looked up. If it still has none, the selection is
    // cleared, so that no unrelated signal appears to be the new one.
    model->flushChannelChanges();
    refresh();
    const int row = signalsRowOf(made.channelItem());
    if (row >= 0)
        selectGridRow(*signalsGrid(), row);
    else
        signalsGrid()->clearSelection();
}

void CanReceiveTab::clearPort()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0)
        return;
    {
        // Port indexes start at 0 but are shown from 1, so index 0 reads "Delete Can Port 1".
        // Leaving OBD-II mode and removing the channels share this scope, and the scope is closed
        // before the changes are flushed.
        SetupUndoScope scope(*model,
                             zarn::translate(u"Delete Can Port %0").arg(port + 1).str());
        can::CanPortSettings settings(*model, port);
        if (settings.isObdiiMode())
            settings.setObdiiMode(false);
        model->clearCanReceive(port);
    }
    model->flushChannelChanges();
    refresh();
}

// Quotes a field for tab-separated text, where a bare tab would start a new column. Quotes inside
// are doubled: 5" pipe becomes "5"" pipe". A field without a tab or a quote is returned as it is.
zarn::String CanReceiveTab::quoteField(const zarn::String& field)
{
    const std::u16string& text = field;
    if (text.find(u'\t') == std::u16string::npos && text.find(u'"') == std::u16string::npos)
        return field;
    std::u16string quoted(1, u'"');
    for (const char16_t c : text) {
        quoted += c;
        if (c == u'"')
            quoted += u'"';
    }
    quoted += u'"';
    return zarn::String(quoted);
}

zarn::String CanReceiveTab::copyText() const
{
    const gw::AbstractModelGrid* grid = signalsGrid();
    const zarn::Model* view = grid->model();
    if (view == nullptr)
        return {};
    const int columns = view->columnCount(zarn::ModelIndex::invalid());
    std::u16string text;
    // Writes one line by asking the given function for each column's text, so the header and the
    // rows share the same separators and quoting.
    const auto line = [&](auto&& field) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                text += u'\t';
            text += quoteField(field(c));
        }
        text += u'\n';
    };
    line([&](int c) { return view->columnHeaderText(c, zarn::ModelIndex::invalid()); });
    // Sorted so that the lines follow the order on screen, whatever order the rows were selected
    // in. The header line is written even when no row is selected.
    std::vector<int> rows = grid->selection().uniqueRows();
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        // Cell texts are read by view row, but whether a signal is protected is known only by
        // model row, so each row is mapped back first. Protected signals and rows that map to
        // nothing are left out.
        const zarn::ModelIndex base = view->mapTo(view->index(row, 0, zarn::ModelIndex::invalid()), &signals_);
        if (!base.isValid() || base.row() >= signals_.rowCount() || signals_.rows()[size_t(base.row())].isProtected())
            continue;
        line([&](int c) { return grid->cellText(row, c); });
    }
    return zarn::String(text);
}

void CanReceiveTab::showCurrentInChannelsTab()
{
    if (current_.isEmpty() || current_.channel() == nullptr)
        return;
    const zarn::GuardedPtr<UnifiedChannel> unified = current_.channel()->unifiedChannel();
    // An own reference to the item, so it stays valid even if showing the other tab changes the
    // selection and with it current_.
    const zarn::RCPtr<SetupItem> item = current_.channelItem();
    configure::ConfigureTab* configure = configure::ConfigureTab::instance();
    if (!unified.isValid() || configure == nullptr || !configure->isItemVisible(configure::kChannelsItem))
        return;
    configure->showInChannelsTab(item);
}

void CanReceiveTab::onGridContextMenu()
{
    // A local object is enough, because PopupMenu returns only when the menu has closed.
    gw::MenuPopup menu;
    menu.appendItem(gw::toWx(zarn::translate(u"Show in Channels Tab")), [this] {
        showCurrentInChannelsTab();
    });
    signalsGrid()->PopupMenu(&menu);
}

// --- AppPanel's edit commands ---

void CanReceiveTab::selectAll()
{
    gw::AbstractModelGrid* grid = activeGrid();
    // Counts the rows of the view and not of the model, so predefined signals hidden by the proxy
    // are not selected.
    const zarn::Model* view = grid->model();
    const int rows = view != nullptr ? view->rowCount(zarn::ModelIndex::invalid()) : 0;
    if (rows < 1)
        return;
    grid->select(zarn::ModelSelection(zarn::ModelIndex(0, kWholeRow), zarn::ModelIndex(rows - 1, kWholeRow)));
}

void CanReceiveTab::selectNone() { signalsGrid()->clearSelection(); }

void CanReceiveTab::cut()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model || activeGrid() != signalsGrid())
        return;
    SetupUndoScope scope(*model, zarn::translate(u"Cut Signals"));
    // Copying has to come first, because the deletion removes the rows that copyText() reads. Both
    // stand inside one scope labelled for the cut.
    copy();
    deleteSelection();
}

void CanReceiveTab::copy()
{
    if (!setupModel() || activeGrid() != signalsGrid())
        return;
    putTextOnClipboard(copyText());
}

void CanReceiveTab::paste() {}

bool CanReceiveTab::deleteSelection()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model || activeGrid() != signalsGrid())
        return false;
    SetupUndoScope scope(*model, zarn::translate(u"Delete Signals"));
    deleteSignals();
    // True says that the command was taken up here, not that something went: a selection of
    // predefined signals alone gives true as well.
    return true;
}

bool CanReceiveTab::canCut() { return activeGrid() == signalsGrid(); }
bool CanReceiveTab::canCopy() { return activeGrid() == signalsGrid(); }
bool CanReceiveTab::canPaste() { return false; }
bool CanReceiveTab::canDelete() { return activeGrid() == signalsGrid(); }
bool CanReceiveTab::canSelectAll() { return true; }
bool CanReceiveTab::canSelectNone() { return true; }

// Selects the row of the channel behind an item, changing the port first if needed. False when the
// item has no listed channel, when the channel belongs to no port, or when its row is hidden by
// the proxy.
bool CanReceiveTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    channels::ChannelFilterModel* list = channelList_.get();
    Channel* channel = list != nullptr ? list->findByItem(item) : nullptr;
    if (channel == nullptr || channel->canPort() < 0)
        return false;
    if (channel->canPort() != portIndex()) {
        portPanel_->setPortIndex(channel->canPort());
        // Rebuilt at once and not left to the deferred refresh, since the searches below read the
        // rows of the new port.
        rebuildSignalList();
        refreshPortSection();
    }
    const zarn::Model* view = signalsGrid()->model();
    const std::vector<can::CanSetupSignal>& rows = signals_.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].isForChannel(*channel))
            continue;
        if (view != nullptr && !view->mapFromBase(zarn::ModelIndex(int(i), 0)).isValid())
            continue;
        selectGridRow(*signalsGrid(), int(i));
        return true;
    }
    // Only one of the two models holds rows at a time, so this second search matters for an OBD-II
    // port and finds nothing for an ordinary one.
    const zarn::Model* obdiiView = obdiiGrid()->model();
    const std::vector<can::CanSetupSignal>& obdiiRows = obdii_.rows();
    for (size_t i = 0; i < obdiiRows.size(); ++i) {
        if (!obdiiRows[i].isForChannel(*channel))
            continue;
        if (obdiiView != nullptr && !obdiiView->mapFromBase(zarn::ModelIndex(int(i), 0)).isValid())
            continue;
        selectGridRow(*obdiiGrid(), int(i));
        return true;
    }
    return false;
}

// --- switches ---

void CanReceiveTab::onShowPredefinedToggled()
{
    // An enabled proxy hides the predefined rows, so the box and the proxies have opposite states.
    const bool hide = !showPredefined_->GetValue();
    signalsProxy_.setEnabled(hide);
    obdiiProxy_.setEnabled(hide);
    signalsProxy_.refilter();
    obdiiProxy_.refilter();
}

void CanReceiveTab::applyHexSetting()
{
    // The shared setting is the source and the box only follows it, so a box that was clicked
    // without effect is put right here too.
    const bool hex = frame::hexCanIdsShown();
    hexBox_->SetValue(hex);
    signals_.setCanIdFlags(hex ? 0 : 2);
    signalsGrid()->refreshAll();
}

void CanReceiveTab::onHexClicked()
{
    // The main window keeps the setting and tells every window; without its
    // command the box goes back to what the setting says.
    toggleHexCanIds();
    applyHexSetting();
}

// --- imports ---

std::unique_ptr<gw::MenuPopup> CanReceiveTab::makeImportMenu()
{
    auto menu = std::make_unique<gw::MenuPopup>();
    const std::shared_ptr<SetupModel> model = setupModel();
    // The OBD-II entries appear only for a display type that has that mode. Without a setup, the
    // two CAN/DBC entries are left.
    const bool obdii = model && model->displayTypeInfo().hasObdiiMode;
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < 2 || obdii)
            actions_[i]->appendToMenu(menu.get());
    return menu;
}

void CanReceiveTab::onImportButton()
{
    if (!setupModel())
        return;
    const std::unique_ptr<gw::MenuPopup> menu = makeImportMenu();
    // GetRect() is relative to the button's parent, so the parent must open the menu for it to
    // appear at the button's lower edge. The call returns only when the menu has closed, so menu
    // outlives its use.
    const wxRect button = import_->GetRect();
    import_->GetParent()->PopupMenu(menu.get(), button.GetLeft(), button.GetBottom() - 1);
}

namespace {

// A file-open dialog for an existing file: title, the filter's description
// and its patterns, and the folder it starts in.
gw::FileDialogOptions openFileOptions(const zarn::String& title, const zarn::String& description,
                                      const zarn::String& patterns, const zarn::String& folder)
{
    gw::FileDialogOptions options;
    options.message = title;
    // wxWidgets expects the description and the patterns as a pair divided by a bar, as in "Signal
    // Database Files (*.dbc;*.DBC)|*.dbc;*.DBC".
    options.wildcard = description + u"|" + patterns;
    options.filter = patterns;
    options.directory = folder;
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return options;
}

// One remembered folder serves both the CAN/DBC files and the OBD-II databases; scan logs have a
// folder of their own. Empty when no user settings are installed.
zarn::String rememberedImportFolder()
{
    settings::UserSettings* settings = userSettings();
    return settings != nullptr ? settings->dbcFolder() : zarn::String();
}

} // namespace

gw::FileDialogOptions CanReceiveTab::dbcFileDialogOptions()
{
    const zarn::String patterns = bothCases({"*.dbc"});
    return openFileOptions(zarn::translate(u"Import CAN"),
                           zarn::translate(u"Signal Database Files (%0)").arg(patterns).str(), patterns,
                           rememberedImportFolder());
}

gw::FileDialogOptions CanReceiveTab::obdiiDatabaseDialogOptions()
{
    // The description keeps its own spelling; the patterns add the upper case.
    return openFileOptions(zarn::translate(u"Import OBDII DB"),
                           zarn::translate(u"ODBII Database Files (*.obdbc;*.ovkobd)"),
                           bothCases({"*.obdbc", "*.ovkobd"}), rememberedImportFolder());
}

gw::FileDialogOptions CanReceiveTab::obdiiScanDialogOptions()
{
    return openFileOptions(zarn::translate(u"Import OBDII Scan"), zarn::translate(u"OBDII Log Files (*.obdiilog)"),
                           bothCases({"*.obdiilog"}), Display::ObdScanTask::scanFolder());
}

void CanReceiveTab::chooseDbcFile(bool replace)
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0)
        return;
    // The question comes before the file dialog, so a refusal ends the command with nothing
    // changed and an open import dialog left in place.
    if (can::CanPortSettings(*model, port).isObdiiMode() &&
        !question_(zarn::translate(u"This will remove all OBDII channels from this CAN port.\n\nContinue?").str()))
        return;
    if (dbcDialog_)
        dbcDialog_->Destroy();
    dbcDialog_ = nullptr;
    gw::FileDialogOptions options = dbcFileDialogOptions();
    if (!chooser_(options) || options.path.empty())
        return;
    // Remembered only once a file has been chosen. If the dialog gives no folder, the one holding
    // the file is used.
    if (settings::UserSettings* settings = userSettings())
        settings->setDbcFolder(options.directory.empty() ? zarn::parentPath(options.path) : options.directory);
    importDbc(options.path, replace);
}

void CanReceiveTab::importDbc(const zarn::String& path, bool replace)
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0)
        return;
    // Repeated from chooseDbcFile() because this method can also be called with a path directly;
    // at most one CAN/DBC import dialog is kept.
    if (dbcDialog_)
        dbcDialog_->Destroy();
    dbcDialog_ = nullptr;
    auto* dialog = new can::ImportDbcDialog(this, port, model,
                                            replace ? can::ImportDbcDialog::ReplaceMode : can::ImportDbcDialog::ImportMode);
    // The dialog is stored in dbcDialog_ and shown only after the file has loaded. If loading
    // fails, the user is told and the dialog is destroyed, leaving dbcDialog_ null.
    if (gw::reportExceptions(this, [&] { dialog->loadFile(path); })) {
        dialog->Destroy();
        return;
    }
    dbcDialog_ = dialog;
    dialog->Show();
}

void CanReceiveTab::chooseObdiiDatabase() { openObdiiFile(false); }
void CanReceiveTab::chooseObdiiScan() { openObdiiFile(true); }

void CanReceiveTab::openObdiiFile(bool scan)
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0 || !model->displayTypeInfo().hasObdiiMode)
        return;
    if (can::ImportObdiiDialog::checkObdiiPortConflict(port, *model, this))
        return;
    // A dialog already open for this port is brought to the front with its contents, and no file
    // is asked for. One for another port is closed, as the dialog is bound to the port it was made
    // for.
    if (obdiiDialog_ && obdiiDialogPort_ == port) {
        obdiiDialog_->Show();
        obdiiDialog_->Raise();
        return;
    }
    if (obdiiDialog_)
        obdiiDialog_->Destroy();
    obdiiDialog_ = nullptr;
    gw::FileDialogOptions options = scan ? obdiiScanDialogOptions() : obdiiDatabaseDialogOptions();
    // Makes the scan folder with any missing parents, so that the file dialog can start there even
    // before a scan has been saved. With the full flag, an existing folder is not an error.
    if (scan)
        wxFileName::Mkdir(gw::toWx(options.directory), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!chooser_(options) || options.path.empty())
        return;
    if (!scan)
        if (settings::UserSettings* settings = userSettings())
            settings->setDbcFolder(options.directory.empty() ? zarn::parentPath(options.path) : options.directory);
    const auto report = can::ImportObdiiDialog::errorReporter(this);
    const auto factory = can::ImportObdiiDialog::modelFactory();
    std::unique_ptr<can::ImportObdiiModel> read = scan
                                                      ? can::ImportObdiiModel::openScanLog(options.path, port, report, factory)
                                                      : can::ImportObdiiModel::openDatabase(options.path, port, report, factory);
    if (!read)
        return;
    // Checked a second time, because the setup may have changed while the file was being chosen
    // and read.
    if (can::ImportObdiiDialog::checkObdiiPortConflict(port, *model, this))
        return;
    if (obdiiDialog_)
        obdiiDialog_->Destroy();
    auto* dialog = new can::ImportObdiiDialog(this, port, model);
    // The dialog takes over the model that was read. The dialog and its port are recorded
    // together, since the test for an open dialog compares both.
    dialog->setModel(std::move(read));
    obdiiDialog_ = dialog;
    obdiiDialogPort_ = port;
    dialog->Show();
}

} // namespace vantic::cantab
