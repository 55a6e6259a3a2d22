/*
 * Shows the unit preferences as a grid of quantities and units, with a switch for automatic use
 * and a menu of presets. A unit picked in a cell's editor goes straight to its preference, and a
 * preset goes to the model; the dialog keeps no pending edits. The preferences' changed signal
 * leads back to refresh(), which updates the switch and reopens an open cell editor unless the
 * change came from that editor. Column widths and window geometry are loaded at the end of
 * construction and saved once, on closing or destruction.
 */
#include <channels/view/UnitPreferencesDialog.h>

#include <setup/document/SetupModel.h>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/model/GridAxis.h"

#include <algorithm>
#include <string>
#include <vector>

namespace channels {

namespace {

using zarn::String;
using zarn::gui::wx::toWx;

constexpr int kBorder = 5;
constexpr int kApplyId = 5100;
constexpr int kCancelId = 5101;
// The Cancel button sits in the OK and Cancel row.
constexpr int kCancelPlacement = 0x900;
// The window's place and the column widths are stored under these keys; with a changed key the
// values saved so far are no longer found.
const String kGeometryKey = u"UnitPreferencesDialog/geometry";
const String kColumnsKey = u"UnitPreferencesDialog/grid/columns";

zarn::gui::wx::Icon dialogIcon(const char16_t* name)
{
    return zarn::gui::wx::Icon(zarn::findThemedResource(String(name)).source());
}

// Declares the window's help identifier with a plain tip unless a help
// table gave it one.
void declareHelp(const std::string& name, const char16_t* tip, wxWindow* window)
{
    zarn::HelpIdData& record = zarn::gui::wx::helpId(name);
    if (record.tip.empty())
        record.tip = zarn::translate(tip).str();
    zarn::AssignHelpId(record, window);
}

// The grid's column widths as "w1,w2" in pixels.
String columnsText(const zarn::gui::wx::AbstractModelGrid& grid)
{
    std::string text;
    const zarn::gui::GridAxis& axis = grid.columnAxis();
    for (int column = 0; column < axis.count(); ++column) {
        if (column > 0)
            text += ',';
        // The cast drops any fraction, so sizes 120.6 and 80 give "120,80", which applyColumnsText
        // can read back.
        text += std::to_string(static_cast<int>(axis.itemSize(column)));
    }
    return zarn::fromUtf8(text);
}

// Widths beyond the grid's columns, and widths that no screen shows, are
// ignored: the text comes from the user's settings file. The columns share
// the grid's width, so the widths are kept as their proportions.
void applyColumnsText(zarn::gui::wx::AbstractModelGrid& grid, const String& text)
{
    constexpr int kMaxWidth = 10000;
    const std::string utf8 = zarn::toUtf8(text);
    const int columns = grid.columnAxis().count();
    std::vector<int> widths;
    size_t start = 0;
    // With two columns, "120,80" gives "120" from start 0 to end 3, then "80" from start 4 to end
    // 6, and start 7 ends the loop. The <= matters for "120,": start 4 equals the size, so an
    // empty field is seen and the text is refused. Fields past the last column are never read.
    while (start <= utf8.size() && static_cast<int>(widths.size()) < columns) {
        const size_t end = std::min(utf8.find(',', start), utf8.size());
        const std::string field = utf8.substr(start, end - start);
        // Checked before the conversion, so that std::stoi meets digits only and cannot overflow:
        // six digits reach 999999 at most, which the clamp then brings down to 10000. One bad
        // field leaves all the widths as they were.
        if (field.empty() || field.size() > 6 || !std::all_of(field.begin(), field.end(), ::isdigit))
            return;
        widths.push_back(std::clamp(std::stoi(field), 0, kMaxWidth));
        start = end + 1;
    }
    // Too few widths cannot fill the columns, and widths that are all 0 hold no proportions to
    // share the grid's width by.
    if (static_cast<int>(widths.size()) != columns || std::all_of(widths.begin(), widths.end(), [](int w) { return w == 0; }))
        return;
    grid.columnAxis().setItemSizes(widths);
    grid.relayout();
}

} // namespace

// Gives the model's traits a function that makes the unit editor of a row. That function lives
// inside the model's own traits, so it holds the model weakly: a shared pointer there would keep
// the model alive through itself. A null model is ignored.
void installUnitPreferenceEditor(const std::shared_ptr<UnitPreferencesModel>& model)
{
    if (!model)
        return;
    std::weak_ptr<UnitPreferencesModel> weakModel = model;
    model->traits().setUnitEditor([weakModel](const UnitPreferencePtr& row, const zarn::FieldTraitsEditorParams& params,
                                              UnitPreferenceTraits&) -> wxWindow* {
        auto* selector = new qmr::UnitSelector(params.parent, 0, row->units());
        const zarn::RCPtr<SetupItem>& item = row->item();
        // The unit system comes from the setup, which can be reached only through a valid item.
        // Without a setup or a system the selector is left as it was constructed.
        if (SetupModel* setup = item->isValid() ? item->setup() : nullptr)
            if (const std::shared_ptr<zarn::units::UnitSystem> system = setup->unitSystem())
                selector->setUnits(*system);
        // Only units of the row's quantity are offered or taken; a
        // preference always names one.
        selector->setQuantityFilter(row->units().prefix);
        selector->setOfferEmptyEntry(false);
        // The row may go (undo) while its editor is open.
        std::weak_ptr<UnitPreference> weakRow = row;
        selector->unitsChanged.connect([weakModel, weakRow, selector](const zarn::units::UnitID& units) {
            const std::shared_ptr<UnitPreferencesModel> owner = weakModel.lock();
            const std::shared_ptr<UnitPreference> preference = weakRow.lock();
            // The signal can arrive after the model, the row or its item has gone; the choice is
            // then dropped.
            if (!owner || !preference || !preference->item()->isValid())
                return;
            // A cleared field keeps the preference it shows.
            if (units.prefix.empty() && units.mainPart.empty()) {
                selector->showUnits(preference->units());
                return;
            }
            // The change comes from this editor: the dialog leaves it open.
            bool& editing = owner->traits().editing;
            // The earlier value is put back, not plain false, so that a change made within another
            // one does not end the outer one's mark.
            const bool was = editing;
            editing = true;
            try {
                preference->setUnits(units);
            } catch (...) {
                // A failed change must clear the mark too, or later changes from elsewhere would
                // still pass for this editor's own. The exception goes on to the caller.
                editing = was;
                throw;
            }
            editing = was;
        });
        return selector;
    });
}

// Builds the window in an order that matters: the controls, the grid's model and editors, the
// layout, the first refresh, the stored settings, and last the signals. Null preferences throw
// before any control is made.
UnitPreferencesDialog::UnitPreferencesDialog(wxWindow* parent, std::shared_ptr<UnitPreferences> preferences)
    : Dialog(parent, zarn::translate(u"Unit Preferences").str(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("UnitPreferencesDialog")),
      preferences_(std::move(preferences))
{
    if (!preferences_)
        throw zarn::InternalException(String(u"UnitPreferencesDialog: no unit preferences"));
    const std::shared_ptr<UnitPreferencesModel>& model = preferences_->model();

    grid_ = new zarn::gui::wx::ModelGridAuto(this, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
    autoApply_ = new wxCheckBox(this, wxID_ANY, toWx(zarn::translate(u"Auto Apply to Channels").str()));
    presets_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Presets").str(), dialogIcon(u"drop-down.png"));
    // Each change is made, and can be undone, as it is chosen: OK, Escape
    // and the close box all close the window, and none takes one back.
    ok_ = zarn::gui::wx::createOkButton(this);

    installUnitPreferenceEditor(model);
    renderer_ = model->createRenderer();
    grid_->setCellRenderer(renderer_);
    grid_->setModel(model.get());
    grid_->setEditorFactory(model.get());
    // The least width is given for a standard screen and scaled: at 150 percent, 48 becomes 72
    // pixels.
    grid_->setMinColumnWidth(static_cast<float>(zarn::gui::wx::scaleByDpi(this, 48)));
    grid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectSingle);
    // The column titles, following the grid's model and widths.
    if (auto* adapter = dynamic_cast<zarn::gui::wx::HeaderViewGridAdapter*>(zarn::gui::wx::GridHeader::create(*grid_)))
        header_ = adapter->header();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid_, 1, wxEXPAND | wxALL, kBorder);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(autoApply_, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(presets_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    row->Add(ok_, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    SetSizer(top);

    declareHelp("UnitPreferencesDialog/grid", u"The unit each quantity is shown in.", grid_);
    declareHelp("UnitPreferencesDialog/autoApply",
                u"Channels show their values in the preferred units of their quantities.", autoApply_);
    declareHelp("UnitPreferencesDialog/preset", u"Sets every preference to a standard set of units.", presets_);
    // Called by hand because the changed signal is not connected yet; without it the switch would
    // start unticked whatever the preferences say.
    refresh();

    // Never narrower than the row of its switch and buttons.
    SetMinClientSize(top->GetMinSize());
    // Default size and place come before loadFromApp(), so that a stored geometry has the last
    // word. The size in the other order would overwrite what the user left.
    SetSize(zarn::gui::wx::scaleSizeByDpi(this, wxSize(400, 350)));
    Layout();
    CentreOnParent(wxBOTH);
    settings_.add(zarn::gui::wx::GeometrySetting(kGeometryKey, this));
    settings_.addLambda(
        kColumnsKey, [this] { return zarn::Variant(columnsText(*grid_)); },
        [this](const zarn::Variant& value) { applyColumnsText(*grid_, value.toString()); });
    settings_.loadFromApp();

    preferences_->changed.connect(this, [this] { refresh(); });
    presets_->clicked().connect(this, [this] { choosePreset(); });
    autoApply_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { onAutoApplyToggled(event.IsChecked()); });
    // The settings are saved while the window still stands as the user left it. Skip() passes the
    // event on, so that the normal closing still happens.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        saveSettings();
        event.Skip();
    });
}

// Saving here covers a window destroyed without a close event; after one, the call does nothing.
// The grid is a child window and is deleted by the base class after this body, so its widths can
// still be read.
UnitPreferencesDialog::~UnitPreferencesDialog()
{
    saveSettings();
    // The grid may outlive the renderer and editor factory by a moment.
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    grid_->setEditorFactory(nullptr);
}

void UnitPreferencesDialog::saveSettings()
{
    // The flag is set before the write, so the close event and the destructor together save once,
    // even when the write fails.
    if (std::exchange(settingsSaved_, true))
        return;
    settings_.saveToApp();
}

// Builds the menu of presets. Each handler is bound to the id that wxID_ANY produced for its own
// item, so one choice applies one preset. The handlers hold the model weakly and do nothing once
// it is gone.
std::unique_ptr<wxMenu> UnitPreferencesDialog::makePresetMenu()
{
    auto menu = std::make_unique<wxMenu>();
    const std::weak_ptr<UnitPreferencesModel> model = preferences_->model();
    const wxMenuItem* si = menu->Append(wxID_ANY, toWx(zarn::translate(u"SI Units").str()));
    const wxMenuItem* us = menu->Append(wxID_ANY, toWx(zarn::translate(u"US Units").str()));
    menu->Bind(
        wxEVT_MENU,
        [model](wxCommandEvent&) {
            if (const auto owner = model.lock())
                owner->applySiPreset();
        },
        si->GetId());
    menu->Bind(
        wxEVT_MENU,
        [model](wxCommandEvent&) {
            if (const auto owner = model.lock())
                owner->applyUsPreset();
        },
        us->GetId());
    return menu;
}

void UnitPreferencesDialog::choosePreset()
{
    // PopupMenu does not take the menu over and returns when it has closed, so a local owner lives
    // long enough and frees it afterwards.
    const std::unique_ptr<wxMenu> menu = makePresetMenu();
    PopupMenu(menu.get());
}

// Brings the window in line with the preferences after a change from anywhere, such as a preset or
// an undo. An automatic setting that has no value counts as off.
void UnitPreferencesDialog::refresh()
{
    const bool on = preferences_->autoApply().value_or(false);
    // SetValue sends no event: the switch is not written back.
    if (autoApply_->GetValue() != on)
        autoApply_->SetValue(on);
    // The editor that made the change already shows it, and closing it would interrupt the user in
    // the middle of a choice. With no editor open there is nothing to reopen.
    if (preferences_->model()->changeFromEditor() || grid_->editor() == nullptr)
        return;
    wxWindow* focused = wxWindow::FindFocus();
    wxWindow* editor = grid_->editor();
    // Read before the editor closes, because closing moves the focus. The focus may sit in a child
    // of the editor, so that counts as well; otherwise the reopened editor must not take the
    // keyboard.
    const bool focus = focused != nullptr && (focused == editor || editor->IsDescendant(focused));
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    // The change may have removed rows: with 3 rows left, a current row of 3 is past the end and
    // no editor is opened.
    if (grid_->currentRow() >= 0 && grid_->currentRow() < grid_->model()->rowCount() && grid_->currentColumn() >= 0)
        grid_->editCell(grid_->currentRow(), grid_->currentColumn(), focus);
}

void UnitPreferencesDialog::onAutoApplyToggled(bool on)
{
    // The question is asked only when the stored setting goes from off to on; switching off, or on
    // when it is on already, needs no consent. The toolkit has ticked the box by now, so a refusal
    // must untick it, and the preferences stay untouched.
    if (on && !preferences_->autoApply().value_or(false) && !confirmAutoApply()) {
        autoApply_->SetValue(false);
        return;
    }
    preferences_->setAutoApply(on);
    autoApply_->SetValue(on);
}

// Warns about existing gauges in a modal window, so onAutoApplyToggled waits for the answer before
// it writes anything.
bool UnitPreferencesDialog::confirmAutoApply()
{
    zarn::gui::wx::TaskDialogParams description;
    description.title = zarn::translate(u"Confirm").str();
    description.instruction = zarn::translate(u"Automatically apply units?").str();
    description.content = zarn::translate(u"This will not update the scaling / range of any existing gauges\nand they "
                                          u"may not display as expected as a result.")
                              .str();
    description.icon = dialogIcon(u"units.48x48.png");
    description.commandLinks.push_back({kApplyId, zarn::translate(u"Apply").str(), false, 0, dialogIcon(u"tick.png"),
                                        zarn::translate(u"Gauges will need to be manually updated.").str()});
    description.buttons.push_back({kCancelId, zarn::translate(u"Cancel").str(), false, kCancelPlacement, {}, {}});
    zarn::gui::wx::TaskDialog dialog(this, description);
    return dialog.ShowModal() != kCancelId;
}

} // namespace channels
