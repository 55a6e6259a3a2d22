/*
 * Builds and runs the page for the request items of the CAN port chosen in the port panel: a grid
 * to edit them, their transmit delay and the hexadecimal switch. Notifications from the setup's
 * root item go to changes_, and the idle update event runs the work that has gathered there,
 * through rebuildRows and refreshDelayControls. Commands change the setup first and then call
 * refresh at once, because the row lookups that follow need the new rows. An open cell editor is
 * committed before a button's command or a change of setup touches the rows it belongs to.
 */
#include "can/CanRequestTab.h"

#include "can/CanPageSupport.h"
#include "frame/HexCanIdsSetting.h"

#include <can/view/CanPortPanel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <algorithm>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

namespace {

// Saved layouts are found by these keys, so a renamed key loses the layout a user has stored.
constexpr char16_t kRequestsStateKey[] = u"CanRequestTab/items";
constexpr char16_t kSplitterStateKey[] = u"CanRequestTab/splitter/outer";
constexpr int kRequestsPane = 1200;
// Add and Remove below the grid, a sortable header, resizable columns and
// typing that starts an edit.
constexpr int kRequestEditorOptions =
    gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
    gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy |
    gw::GenericModelEditor::kResizableColumns | gw::GenericModelEditor::kTypingEdits |
    gw::GenericModelEditor::kButtonsBelow;
// Pins the combined flags: adding an option above, or a changed flag value in GenericModelEditor,
// stops the build here until the number is revised.
static_assert(kRequestEditorOptions == 0x1C63);
// The largest value a uint16_t holds. It limits the edit field and is applied again before the
// narrowing cast: 70000 becomes 65535, where the cast alone would wrap it to 4464.
constexpr uint64_t kMaxDelay = 0xFFFF;

} // namespace

// The order matters: the controls come first, then the model with its default column widths, then
// the connections. The stored layout is loaded after the defaults so that they do not overwrite
// it, and the idle event is bound last, when everything refresh uses exists.
CanRequestTab::CanRequestTab(wxWindow* parent)
    : AppPanel(parent, 0, wxS("CanRequestTab")), changes_(editor_, [this] { rebuildRows(); },
                                                          [this] { refreshDelayControls(); })
{
    splitter_ = new gw::SplitterLayout(this);
    requestsPane_ = new gw::Panel(this, wxS("requests"));
    portPanel_ = new can::CanPortPanel(requestsPane_);
    hexBox_ = new gw::CheckBox(requestsPane_, zarn::translate(u"Show CAN IDs in Hexadecimal"));
    // Only a starting value; applyHexSetting replaces it with the real setting before the
    // constructor ends.
    hexBox_->SetValue(true);
    gridPane_ = new gw::Panel(requestsPane_, wxS("grid"));
    wxBoxSizer* grid = editor_.createGrid(gridPane_, kRequestEditorOptions);
    setUpCanGrid(*requestsGrid(), true);
    clear_ = new gw::Button(gridPane_, wxID_ANY, zarn::translate(u"Clear Port").str(), canPageIcon(u"cross.png"));
    delayLabel_ = new gw::Label(gridPane_, zarn::translate(u"Transmit Delay [s]").str());
    delayEdit_ = new gw::UIntEdit(gridPane_, 0, kMaxDelay, 0, 10);
    const int gap = gw::standardSpacing();
    if (wxSizer* buttons = editor_.buttonSizer()) {
        // Positions 0 to 4 put these ahead of whatever the sizer already holds, so the row begins
        // with clear, gap, label, gap, edit.
        buttons->Insert(0, clear_, 0, wxALIGN_CENTER_VERTICAL);
        buttons->Insert(1, gap, 0);
        buttons->Insert(2, delayLabel_, 0, wxALIGN_CENTER_VERTICAL);
        buttons->Insert(3, gap, 0);
        buttons->Insert(4, delayEdit_, 0, wxALIGN_CENTER_VERTICAL);
    }
    // The keyboard takes the row from the left, as it reads.
    if (wxWindow* first = editor_.button(gw::GenericModelEditor::Add))
        for (wxWindow* before : {static_cast<wxWindow*>(clear_), static_cast<wxWindow*>(delayLabel_),
                                 static_cast<wxWindow*>(delayEdit_)})
            before->MoveBeforeInTabOrder(first);
    gridPane_->SetSizer(grid);
    auto* hexRow = new wxBoxSizer(wxHORIZONTAL);
    hexRow->AddSpacer(gap);
    hexRow->Add(hexBox_, 0, wxALIGN_CENTER_VERTICAL);
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(portPanel_, 0, wxEXPAND);
    paneSizer->Add(hexRow, 0, wxEXPAND | wxTOP, gap);
    paneSizer->Add(gridPane_, 1, wxEXPAND | wxTOP, gap);
    requestsPane_->SetSizer(paneSizer);
    // What is right of the page's work stays empty.
    rest_ = new gw::Panel(this, wxS("rest"));
    // Nothing there to use: Tab passes it by.
    rest_->setFocusPolicy(1);
    splitter_->split(requestsPane_, rest_);
    splitter_->setPaneSizes(gw::scaleByDpi(this, kRequestsPane), -1);
    splitter_->relayout();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND | wxALL, gap);
    SetSizer(sizer);
    bindHelpIds();

    // requests_ is both the grid's model and its editor factory, so cells and their editors work
    // on the same rows.
    requests_.setOwner(this);
    renderer_ = requests_.createRenderer<can::CanRequestModel>();
    editor_.setCellRenderer(renderer_);
    editor_.setEditorFactory(&requests_);
    editor_.setModel(&requests_);
    requests_.traits().setDefaultColumnWidths(*requestsGrid());

    portPanel_->portChanged.connect(this, [this](int) { onPortChanged(); });
    // An open cell editor commits before a button acts.
    addButton()->clicked().connect(this, [this] {
        editor_.closeEditor(zarn::CloseEditorAction::Commit);
        insertRequest();
    });
    removeButton()->clicked().connect(this, [this] {
        editor_.closeEditor(zarn::CloseEditorAction::Commit);
        deleteRequests();
    });
    clear_->clicked().connect(this, [this] {
        editor_.closeEditor(zarn::CloseEditorAction::Commit);
        clearPort();
    });
    // Exceptions from the write are reported here and do not travel on into the edit control's
    // notification.
    delayEdit_->valueChanged.connect(this, [this](uint64_t value) {
        gw::reportExceptions(this, [&] { writeTransmitDelay(uint16_t(std::min(value, kMaxDelay))); });
    });
    hexBox_->clicked.connect(this, [this](bool) { onHexClicked(); });
    frame::hexCanIdsChanged().connect(this, [this](bool) { applyHexSetting(); });

    Layout();
    layoutSettings().loadFromApp();
    applyHexSetting();
    refreshDelayControls();
    // wxWidgets can be set to send update events only to windows that ask for them with this
    // style. Without it the page could miss those events, and noted changes would wait for the
    // next command.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &CanRequestTab::onUpdateUi, this);
}

// The members go before the base class destroys the child windows, so links between the two are
// cut here by hand. Detaching comes first, so that the setup no longer notifies a page being torn
// down, and the layout is saved while the splitter and grid still exist.
CanRequestTab::~CanRequestTab()
{
    detach();
    layoutSettings().saveToApp();
    // The grid is a window that goes after the model: it lets go first.
    requestsGrid()->detachModel();
    editor_.setCellRenderer({});
}

void CanRequestTab::bindHelpIds()
{
    bindCanHelp("CanRequestTab/hexadecimalIds", hexBox_);
    bindCanHelp("CanRequestTab/signalsGrid", requestsGrid());
    bindCanHelp("CanRequestTab/txDelayLabel", delayLabel_);
    bindCanHelp("CanRequestTab/txDelayEdit", delayEdit_);
    bindCanHelp("CanRequestTab/clearButton", clear_);
    bindCanHelp("CanRequestTab/deleteSignalButton", removeButton());
    bindCanHelp("CanRequestTab/insertSignalButton", addButton());
}

// Used for both loading and saving, so a setting added here takes part in both.
zarn::SettingsPropertyList CanRequestTab::layoutSettings()
{
    zarn::SettingsPropertyList list;
    list.add(splitter_->stateSetting(kSplitterStateKey));
    list.add(editor_.stateSetting(kRequestsStateKey));
    return list;
}

// --- the setup ---

std::shared_ptr<SetupModel> CanRequestTab::setupModel() const
{
    // Null when there is no setup or it is not a SetupModel; callers have to test for it.
    return std::dynamic_pointer_cast<SetupModel>(setup());
}

// Goes through listened_ and not setupModel(), because in setSetup the base class already has the
// new setup by now and the listener must leave the old root. A second call does nothing.
void CanRequestTab::detach()
{
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
}

// The old rows and noted changes are dropped before the new root is listened to, so that no
// pending work of the old setup runs against the new one. With a null setup the page stays
// detached and rebuildRows returns early, leaving the cleared rows.
void CanRequestTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    portPanel_->setSetupModel(nullptr);
    detach();
    requests_.clear();
    changes_.clear();
    if (const std::shared_ptr<SetupModel> model = setupModel()) {
        portPanel_->setSetupModel(model);
        listened_ = model->rootItem();
        if (listened_)
            listened_->addListener(this);
    }
    rebuildRows();
    refreshDelayControls();
    Layout();
}

bool CanRequestTab::navigateTo(const zarn::RCPtr<SetupItem>&) { return false; }

// --- change tracking and the deferred refresh ---

void CanRequestTab::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // The page rebuilds nothing in the middle of a setup change; the event is handed over and the
    // work waits for refresh.
    changes_.note(event, false, requests_.traits().inUpdate);
}

void CanRequestTab::onUpdateUi(wxUpdateUIEvent& event)
{
    // Lets other handlers see the event too.
    event.Skip();
    refresh();
}

void CanRequestTab::refresh() { changes_.run(); }

void CanRequestTab::rebuildRows()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    // Taken before the rows are replaced, since a row number may mean another request afterwards.
    // If the request was in row 3 and one above it has gone, rowOf finds it in row 2.
    const can::CanRequestItem remembered = currentRequest();
    // Rows are matched by their channel.
    const std::vector<can::CanRequestItem> collected = collectPortRows<can::CanRequestItem>(
        *model, portPanel_->portIndex(), &can::CanRequestItem::fromChannel,
        [](const can::CanRequestItem& request) { return request.hasLiveChannel(); });
    showGridRows(
        editor_, requests_.rows(), collected, remembered,
        [](const can::CanRequestItem& a, const can::CanRequestItem& b) { return a.channel() == b.channel(); },
        [this](const std::vector<can::CanRequestItem>& rows) { requests_.setRequests(rows); },
        [this](const can::CanRequestItem& request) { return requests_.rowOf(request); });
}

// Showing the port's delay must not count as an edit. While updating_ is set, writeTransmitDelay
// returns at once, so a value change raised by setValue is not written back to the setup.
void CanRequestTab::refreshDelayControls()
{
    if (updating_)
        return;
    updating_ = true;
    const SetupItem* port = setupModel() ? portPanel_->portItem().get() : nullptr;
    if (port != nullptr)
        delayEdit_->setValue(can::CanRequestItem::transmitDelay(port));
    // The delay can be edited only while the rows hold a startup request, so the rows must be
    // current before this runs.
    const bool startup = requests_.hasStartupRequest();
    delayLabel_->Enable(startup);
    delayEdit_->Enable(startup);
    updating_ = false;
}

void CanRequestTab::writeTransmitDelay(uint16_t delay)
{
    if (updating_ || !setupModel() || !portPanel_->portItem())
        return;
    // Its own named step: the delay undoes like every other edit of the page.
    can::CanRequestItem::setTransmitDelay(portPanel_->portItem(), delay);
    refresh();
}

void CanRequestTab::onPortChanged()
{
    // The rows go first, because refreshDelayControls asks them for a startup request.
    rebuildRows();
    refreshDelayControls();
}

// --- commands ---

void CanRequestTab::insertRequest()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portPanel_->portIndex();
    if (!model || port < 0)
        return;
    // If create throws, the error is reported and the command ends with the selection as it was.
    can::CanRequestItem made;
    if (gw::reportExceptions(this, [&] { made = can::CanRequestItem::create(*model, currentRequest(), port); }))
        return;
    // Brings the new request into the rows before it is looked up. When no row shows it, the
    // selection is cleared and does not stay on a different request.
    refresh();
    const int row = requests_.rowOf(made);
    if (row >= 0)
        selectGridRow(*requestsGrid(), row);
    else
        requestsGrid()->clearSelection();
    requestsGrid()->refreshAll();
}

void CanRequestTab::deleteRequests()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    // The row number is kept so that the selection lands on what moves up. With five rows and rows
    // 2 and 3 deleted, row 2 is then the former row 4; with rows 3 and 4 deleted, only three rows
    // remain and no row is selected.
    const int remembered = firstSelectedRow(editor_.baseSelection());
    const std::vector<can::CanRequestItem> selected = selectedRequests();
    if (!selected.empty()) {
        // Groups the removals into one undo step. The scope ends before refresh, so the rows are
        // read after the step is complete.
        SetupUndoScope scope(*model, zarn::translate(u"Delete CAN items"));
        for (can::CanRequestItem request : selected) {
            changes_.markRebuild();
            request.remove();
        }
    }
    refresh();
    if (remembered >= 0 && remembered < requests_.rowCount()) {
        selectGridRow(*requestsGrid(), remembered);
        requestsGrid()->refreshAll();
    }
}

void CanRequestTab::clearPort()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    // An empty port returns here, before an undo scope is opened for nothing.
    if (!model || requests_.rowCount() == 0)
        return;
    {
        SetupUndoScope scope(*model,
                             zarn::translate(u"Delete all CAN Request items on %0").arg(portPanel_->portText()).str());
        // A copy, because each removal changes the setup these rows are collected from.
        const std::vector<can::CanRequestItem> rows = requests_.rows();
        for (can::CanRequestItem request : rows) {
            changes_.markRebuild();
            request.remove();
        }
    }
    refresh();
}

// --- the hexadecimal setting ---

void CanRequestTab::applyHexSetting()
{
    // Reads the setting and not the box, so the box and the identifier column agree whether the
    // change came from this page or from elsewhere.
    const bool hex = frame::hexCanIdsShown();
    hexBox_->SetValue(hex);
    requests_.setCanIdFlags(hex ? 0 : 2);
    requests_.notifySelectionReset();
    requestsGrid()->refreshAll();
}

void CanRequestTab::onHexClicked()
{
    // The main window keeps the setting and tells every window; without its
    // command the box goes back to what the setting says.
    toggleHexCanIds();
    applyHexSetting();
}

// --- the grid ---

gw::AbstractModelGrid* CanRequestTab::requestsGrid() const { return editor_.grid(); }
gw::Button* CanRequestTab::addButton() const { return editor_.button(gw::GenericModelEditor::Add); }
gw::Button* CanRequestTab::removeButton() const { return editor_.button(gw::GenericModelEditor::Remove); }

// Gives a default item when nothing is selected. The grid can be sorted, so the row comes from the
// base selection, whose numbers index requests_.rows(); the range check covers a selection that no
// longer fits the rows.
can::CanRequestItem CanRequestTab::currentRequest() const
{
    const int row = firstSelectedRow(editor_.baseSelection());
    if (row < 0 || row >= requests_.rowCount())
        return {};
    return requests_.rows()[size_t(row)];
}

std::vector<can::CanRequestItem> CanRequestTab::selectedRequests() const
{
    std::vector<can::CanRequestItem> found;
    // Each row counts once however many of its cells are selected, so deleteRequests does not
    // remove a request twice.
    for (const int row : editor_.baseSelection().uniqueRows())
        if (row >= 0 && row < requests_.rowCount())
            found.push_back(requests_.rows()[size_t(row)]);
    return found;
}

} // namespace vantic::cantab
