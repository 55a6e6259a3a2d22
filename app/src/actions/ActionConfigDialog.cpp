// Configure > Keyboard Shortcuts.

#include "actions/ActionConfigDialog.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "actions/ActionGridCellRenderPolicy.h"
#include "actions/ActionSchemesConfigDialog.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/model/ModelSelection.h"

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr char kShortcutsDialogName[] = "ShortcutsDialog";

gw::Icon shortcutsIcon(const char16_t* name) { return gw::Icon(zarn::findThemedResource(String(name)).source()); }

String shortcutsText(const char16_t* text) { return zarn::translate(text).str(); }

// A grid of whole rows, one at a time, with column headers.
gw::ModelGrid* makeShortcutsGrid(wxWindow* parent)
{
    auto* grid = new gw::ModelGrid(parent, wxHSCROLL | wxVSCROLL);
    grid->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    grid->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    return grid;
}

// Gives -1 for an empty selection. Callers still compare the row with the current row count before
// they index with it.
int shortcutsSelectedRow(const gw::AbstractModelGrid* grid)
{
    const zarn::ModelSelection& selection = grid->selection();
    return selection.isEmpty() ? -1 : selection.first().row();
}

void shortcutsSelectRow(gw::AbstractModelGrid* grid, int row)
{
    grid->select(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
    grid->selectionDone();
}

// Records the first key that is not a modifier and ends the capture box.
struct KeySequenceCapture {
    // Must be set before the filter is installed, because the first accepted key ends this box.
    wxDialog* box = nullptr;
    wxAcceleratorEntry shortcut;
    bool captured = false;

    // Static, with the capture passed as a plain pointer, so that it can be registered as a
    // function and object pair. Each path returns -1, which is wxEventFilter's Event_Skip: normal
    // handling continues.
    static int filter(void* object, wxEvent& event)
    {
        auto* self = static_cast<KeySequenceCapture*>(object);
        if (event.GetEventType() != wxEVT_KEY_DOWN || self->captured)
            return -1;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        const int code = key.GetKeyCode();
        // A modifier pressed alone does not end the capture. For Ctrl+K the Ctrl key-down is
        // passed over, and the K key-down is recorded with Ctrl read from the event's state.
        if (code == WXK_SHIFT || code == WXK_ALT || code == WXK_CONTROL)
            return -1;
        // The flags add up bit by bit: Ctrl (2) with Shift (4) gives 6.
        int flags = 0;
        if (key.AltDown())
            flags |= wxACCEL_ALT;
        if (key.ControlDown())
            flags |= wxACCEL_CTRL;
        if (key.ShiftDown())
            flags |= wxACCEL_SHIFT;
        // The meta key, as scheme files number it.
        if (key.MetaDown())
            flags |= 8;
        // The -1 is only a placeholder for the command id; onSetup() takes just the flags and the
        // key code from this entry.
        self->shortcut.Set(flags, code, -1, nullptr);
        self->captured = true;
        self->box->EndModal(wxID_OK);
        // Never consumed: the key goes on as it would.
        return -1;
    }
};

} // namespace

// The Cancel answer matters to callers that ask a question: onSetup() goes on only after wxID_YES,
// so a held-back conflict question leaves both actions as they were.
int askUnlessSuppressed(const String& text, long style, wxWindow* parent)
{
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return wxID_CANCEL;
    }
    return gw::AppMessageBox(text, style, parent);
}

// Works on the shortcuts held by groupModel_; the table's actions are not given them before
// onAffirmative(). The controls are made first, then the handlers are connected, and the first
// selection and the scheme list come last, because both run handlers that use nearly all the
// controls.
ActionConfigDialog::ActionConfigDialog(wxWindow* parent, IActionTable& table)
    : gw::Dialog(parent, shortcutsText(u"Configure Keyboard Shortcuts"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, kShortcutsDialogName),
      table_(table),
      groupModel_(std::make_unique<ActionGroupModel>(table)),
      custom_(shortcutsText(u"Custom")),
      default_(shortcutsText(u"Default"))
{
    // Set before fillSchemes() at the end, which picks the combo entry by this name.
    groupModel_->setCurrentSchemeName(table.actionSchemeName());
    const int border = wxSizerFlags::GetDefaultBorder();

    schemeCombo_ = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
    configureSchemes_ = new wxButton(this, wxID_ANY, gw::toWx(shortcutsText(u"Confi&gure Schemes...")));

    splitter_ = new gw::Splitter(this);
    auto* groupsPane = new gw::Panel(splitter_);
    groupsPane->SetName("panel");
    auto* actionsPane = new gw::Panel(splitter_);
    actionsPane->SetName("panel");
    groupsGrid_ = makeShortcutsGrid(groupsPane);
    actionsGrid_ = makeShortcutsGrid(actionsPane);
    for (auto [pane, grid] : {std::pair<wxWindow*, wxWindow*>{groupsPane, groupsGrid_}, {actionsPane, actionsGrid_}}) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, wxSizerFlags(1).Expand());
        pane->SetSizer(sizer);
    }
    gw::GridHeader::create(*groupsGrid_);
    gw::GridHeader::create(*actionsGrid_);
    actionsGrid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(new ActionGridCellRenderer()));
    // The grid gets a plain pointer; groupModel_ stays the owner, and the destructor detaches it.
    groupsGrid_->setModel(groupModel_.get());
    splitter_->setPanes(groupsPane, actionsPane, 1);
    splitter_->setSizes(FromDIP(150), -1);
    splitter_->SetMinSize(wxSize(-1, FromDIP(100)));

    shortcutLabel_ = new gw::Label(this, String());
    wxFont bold = shortcutLabel_->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    shortcutLabel_->SetFont(bold);
    setup_ = new wxButton(this, wxID_ANY, gw::toWx(shortcutsText(u"&Setup...")));
    clear_ = new wxButton(this, wxID_ANY, gw::toWx(shortcutsText(u"C&lear")));
    // Both act on a selected action, so they stay disabled until onActionSelected() finds one.
    setup_->Disable();
    clear_->Disable();
    ok_ = new gw::Button(this, wxID_OK, shortcutsText(u"&Ok"), shortcutsIcon(u"tick.png"));
    cancel_ = new gw::Button(this, wxID_CANCEL, shortcutsText(u"&Cancel"), shortcutsIcon(u"cross.png"));

    auto* schemeRow = new wxBoxSizer(wxHORIZONTAL);
    schemeRow->Add(schemeCombo_, wxSizerFlags(1).CentreVertical());
    schemeRow->AddSpacer(border);
    schemeRow->Add(configureSchemes_, wxSizerFlags(0).CentreVertical());
    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
    commandRow->Add(new wxStaticText(this, wxID_ANY, gw::toWx(shortcutsText(u"Keyboard Command:"))),
                    wxSizerFlags(0).CentreVertical());
    commandRow->AddSpacer(border);
    commandRow->Add(shortcutLabel_, wxSizerFlags(1).CentreVertical());
    commandRow->AddSpacer(border);
    commandRow->Add(setup_, wxSizerFlags(0).CentreVertical());
    commandRow->AddSpacer(border);
    commandRow->Add(clear_, wxSizerFlags(0).CentreVertical());
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(ok_);
    buttonRow->AddSpacer(border);
    buttonRow->Add(cancel_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Adds a full-width row with a border on all sides but the bottom, so that neighbouring rows
    // are one border apart. Only the splitter is given a proportion and takes up extra height.
    const auto item = [&](wxWindow* window, int proportion = 0) {
        sizer->Add(window, wxSizerFlags(proportion).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    };
    item(new gw::LabelDivider(this, shortcutsText(u"Scheme")));
    sizer->Add(schemeRow, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    item(new gw::LabelDivider(this, String()));
    item(splitter_, 1);
    item(new gw::LabelDivider(this, shortcutsText(u"Configure")));
    sizer->Add(commandRow, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    item(new gw::LabelDivider(this, String()));
    sizer->Add(buttonRow, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizer(sizer);

    groupsGrid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onGroupSelected(); });
    actionsGrid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onActionSelected(); });
    // Choosing the entry already shown does nothing, so a scheme is not loaded again over edits
    // made since.
    schemeCombo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (event.GetInt() != shownIndex_) {
            shownIndex_ = event.GetInt();
            onSchemeSelected(shownIndex_);
        }
    });
    configureSchemes_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onConfigureSchemes(); });
    setup_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onSetup(); });
    clear_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onClear(); });
    actionsGrid_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the grid's own size handling run as well.
        event.Skip();
        layoutColumns();
    });

    SetMinSize(FromDIP(wxSize(300, 150)));
    SetSize(FromDIP(wxSize(700, 600)));
    CentreOnParent(wxBOTH);

    if (groupModel_->rowCount() > 0)
        shortcutsSelectRow(groupsGrid_, 0);
    // Covers the case where selecting the row did not already lead here. If it did, the group
    // equals shownGroup_ and the call returns at once.
    onGroupSelected();
    fillSchemes();
}

// The models are members and are destroyed before the base class deletes the child windows. The
// grids therefore let go of them here, or they would outlive the models they point to.
ActionConfigDialog::~ActionConfigDialog()
{
    actionsGrid_->setModel(nullptr);
    groupsGrid_->setModel(nullptr);
}

// Splits the actions grid 70 to 30 with a floor of 48 DIP for each column. At 100% scaling a width
// of 500 gives 350 and 150; a width of 100 gives 70 and 48, which is wider than the grid. The
// groups grid has one column over its full width.
void ActionConfigDialog::layoutColumns()
{
    const int width = actionsGrid_->GetClientSize().x;
    const int least = FromDIP(48);
    const int first = std::max(least, width * 7 / 10);
    const int widths[] = {first, std::max(least, width - first)};
    actionsGrid_->setColumnWidths(widths);
    const int groupWidths[] = {std::max(least, groupsGrid_->GetClientSize().x)};
    groupsGrid_->setColumnWidths(groupWidths);
}

// The pointer is borrowed from groupModel_, which owns the groups.
ActionGroup* ActionConfigDialog::selectedGroup() const
{
    const int row = shortcutsSelectedRow(groupsGrid_);
    if (row < 0 || row >= groupModel_->rowCount())
        return nullptr;
    return groupModel_->rows()[static_cast<std::size_t>(row)].get();
}

// Looks the row up in shownGroup_, the group whose model the grid holds, and not in
// selectedGroup(), which may already have moved on while a group change is being handled. The
// result points into the group's own rows, so writing through it edits the working shortcut.
ActionInfo* ActionConfigDialog::selectedAction() const
{
    if (shownGroup_ == nullptr)
        return nullptr;
    const int row = shortcutsSelectedRow(actionsGrid_);
    auto& rows = shownGroup_->actions().rows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(row)];
}

// Rebuilds schemes_ and the combo together, since they share an order: entry 0 is Custom, entry 1
// is Default, and scheme row n is entry n + 2. Runs at construction and again after the schemes
// dialog.
void ActionConfigDialog::fillSchemes()
{
    schemes_.clear();
    schemeCombo_->Clear();
    // Forgetting the shown entry makes showSchemeText() treat any entry it finds as a change, so a
    // named scheme is read from its file again.
    shownIndex_ = -1;
    schemeCombo_->Append(gw::toWx(custom_));
    schemeCombo_->Append(gw::toWx(default_));
    const std::vector<ActionScheme> found = listActionSchemes();
    for (const ActionScheme& scheme : found) {
        schemes_.rows().push_back(scheme);
        const int row = schemes_.rowCount() - 1;
        // Announced row by row, after the row is in place, so that a view on the model can follow.
        schemes_.notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    }
    for (const ActionScheme& scheme : found)
        schemeCombo_->Append(gw::toWx(scheme.name));
    // A named scheme wins. Without a name, the entry is Default if the working shortcuts are the
    // default ones and Custom otherwise.
    if (!groupModel_->currentSchemeName().empty())
        showSchemeText(groupModel_->currentSchemeName());
    else
        showSchemeText(groupModel_->isDefault() ? default_ : custom_);
}

void ActionConfigDialog::showSchemeText(const String& text)
{
    // The match is case-sensitive. With no match the index is wxNOT_FOUND (-1), which clears the
    // combo's selection.
    const int index = schemeCombo_->FindString(gw::toWx(text), true);
    schemeCombo_->SetSelection(index);
    // SetSelection() sends no combo event, so the change is handled here by hand. shownIndex_ is
    // updated before the call, as in the combo's own handler.
    if (index != shownIndex_) {
        shownIndex_ = index;
        onSchemeSelected(index);
    }
}

// Entry 0 (Custom) and -1 (none) load nothing and keep the working shortcuts; onSetup() relies on
// this. Entry 1 restores the defaults, and entry 3, for example, loads row 1 of schemes_.
void ActionConfigDialog::onSchemeSelected(int index)
{
    if (index == 1) {
        groupModel_->resetToDefaults();
    } else if (index >= 2 && index - 2 < schemes_.rowCount()) {
        const ActionScheme scheme = schemes_.rows()[static_cast<std::size_t>(index - 2)];
        try {
            groupModel_->loadScheme(scheme.path);
            // Reached only when the load succeeded, so a failed scheme never becomes the current
            // name.
            groupModel_->setCurrentSchemeName(scheme.name);
        } catch (const zarn::Exception& e) {
            // The model is unchanged: a file is read whole before it applies.
            askUnlessSuppressed(zarn::translate(u"Failed to open scheme: %1").arg(e.message()),
                                wxOK | wxICON_WARNING, this);
        }
    }
    // Done for every entry, also after a failed load, so the grid and the shortcut label match the
    // model.
    refreshActions();
    Refresh();
}

// Swaps the actions grid over to the selected group's rows and selects the first one.
void ActionConfigDialog::onGroupSelected()
{
    ActionGroup* group = selectedGroup();
    if (group == shownGroup_)
        return;
    // Set before the grid gets the new model, so that a selection handler run by the steps below
    // looks in the new group.
    shownGroup_ = group;
    actionsGrid_->setModel(group != nullptr ? &group->actions() : nullptr);
    layoutColumns();
    if (group != nullptr && group->actions().rowCount() > 0)
        shortcutsSelectRow(actionsGrid_, 0);
    // Called directly as well, because an empty group or no group selects no row, and the buttons
    // and the label must still be brought up to date.
    onActionSelected();
}

void ActionConfigDialog::onActionSelected()
{
    const ActionInfo* row = selectedAction();
    setup_->Enable(row != nullptr);
    clear_->Enable(row != nullptr);
    shortcutLabel_->SetLabel(gw::toWx(row != nullptr ? shortcutText(row->shortcut) : String()));
    // The label's text may have changed length, so the row is laid out again.
    Layout();
}

// Empties the working shortcut only; the action itself keeps its old one until OK.
void ActionConfigDialog::onClear()
{
    ActionInfo* row = selectedAction();
    if (row == nullptr)
        return;
    row->shortcut = wxAcceleratorEntry();
    refreshActions();
}

void ActionConfigDialog::refreshActions()
{
    // The row is read before the repaint and selected again after it, provided the shown group
    // still has that many rows.
    const int row = shortcutsSelectedRow(actionsGrid_);
    actionsGrid_->Refresh();
    if (row >= 0 && shownGroup_ != nullptr && row < shownGroup_->actions().rowCount())
        shortcutsSelectRow(actionsGrid_, row);
    onActionSelected();
}

// Runs a modal box while an application-wide event filter waits for a key, then settles a conflict
// with another action, and only then writes the shortcut. Each early return leaves the working
// shortcuts unchanged.
void ActionConfigDialog::onSetup()
{
    ActionInfo* row = selectedAction();
    if (row == nullptr)
        return;
    gw::Dialog box(this, shortcutsText(u"Waiting For Key Sequence"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* label = new gw::IconLabel(&box, shortcutsIcon(u"info.png"),
                                    shortcutsText(u"Press the key sequence you require for the selected action."));
    // The program's button-text colour, which follows the dark theme.
    label->SetForegroundColour(gw::systemColour(gw::SystemColour::ButtonText));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, wxSizerFlags(0).Expand().Border(wxALL, 5));
    box.SetSizerAndFit(sizer);
    box.CentreOnParent(wxBOTH);

    // Lives on the stack, so the filter holding its address must be removed before this method
    // returns. Removal names the same object and function pair that was added.
    KeySequenceCapture capture;
    capture.box = &box;
    gw::App* app = gw::App::instance();
    if (app != nullptr)
        app->addEventFilter(&capture, &KeySequenceCapture::filter);
    // Set only while the box runs, so that captureDialog() never hands out a box that is gone.
    capture_ = &box;
    const int answer = box.ShowModal();
    capture_ = nullptr;
    if (app != nullptr)
        app->removeEventFilter(&capture, &KeySequenceCapture::filter);
    // Closing the box in some other way gives no wxID_OK, and nothing is changed.
    if (answer != wxID_OK || !capture.captured)
        return;

    String groupName;
    if (ActionInfo* conflict = groupModel_->findShortcut(capture.shortcut, &groupName)) {
        // The label is a menu text: "&Open\tCtrl+O" is shown in the question as "Open".
        const String label = conflict->action != nullptr
                                 ? gw::fromWx(wxStripMenuCodes(gw::toWx(conflict->action->label())))
                                 : String();
        const String question =
            zarn::translate(
                u"The shortcut \"%1\" is in use by the action: %2 > %3.\n\nClear the existing entry and set up this item?")
                .arg(shortcutText(capture.shortcut))
                .arg(groupName)
                .arg(label);
        // Anything but Yes, including the Cancel of a held-back box, keeps the existing entry.
        if (askUnlessSuppressed(question, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxID_YES)
            return;
        // Cleared first, so that the two actions do not both hold the shortcut.
        conflict->shortcut = wxAcceleratorEntry();
    }
    // The capture's own id is left behind: the row keeps its command.
    row->shortcut.Set(capture.shortcut.GetFlags(), capture.shortcut.GetKeyCode(), row->shortcut.GetCommand());
    // Moves the combo from, say, entry 2 to entry 0, which loads nothing, so the shortcut just
    // written survives.
    showSchemeText(custom_);
    // Without this, the next fillSchemes() would find the old scheme's name, load its file and
    // overwrite the new shortcut.
    groupModel_->setCurrentSchemeName(String());
    refreshActions();
}

// The dialog works on this dialog's own scheme list and group model. The list is read again
// however it was closed, because the installed schemes may have changed.
void ActionConfigDialog::onConfigureSchemes()
{
    ActionSchemesConfigDialog dialog(this, schemes_, *groupModel_);
    dialog.ShowModal();
    fillSchemes();
}

void ActionConfigDialog::onAffirmative()
{
    // A second OK while the dialog is already closing must not apply and save again.
    if (isEnding())
        return;
    // Applied before saving, so the actions have their new shortcuts even when the file cannot be
    // written. The refresh follows so that the action handler sees the new values.
    groupModel_->apply();
    gw::ActionHandler::instance().refresh();
    try {
        groupModel_->saveUserActions();
    } catch (const zarn::Exception& e) {
        // The shortcuts hold for this run; the user is told they were not kept.
        askUnlessSuppressed(zarn::translate(u"Failed to save the keyboard shortcuts: %1").arg(e.message()),
                            wxOK | wxICON_WARNING, this);
    }
    // The dialog is modeless, so it ends by destroying itself and not with EndModal(). This
    // happens after a failed save too.
    Destroy();
}

// Skips apply() and the save, so the working shortcuts vanish with groupModel_ and the actions
// keep what they had.
void ActionConfigDialog::onEscape()
{
    Destroy();
}
