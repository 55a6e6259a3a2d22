/*
 * Two dialogs work on one LED rule group: the first edits its name and its set of screen pages,
 * the second is a modal picker for choosing those pages. The group item holds the truth: refresh
 * copies name and pages from it into the controls, and user edits go back through setName and
 * setScreens inside an undo scope. The flag refreshing_ tells the two directions apart, so that
 * filling the controls writes nothing. The picker filters the screen model it shares with the
 * group dialog through a proxy, so its grid rows must be mapped to source rows before a page
 * number is read.
 */
#include <leds/view/LEDRuleGroupDialog.h>

#include <leds/rules/LEDRuleNames.h>

#include "DialogParts.h"

#include <leds/rules/LEDRulesModel.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibraryModelRenderer.h>
#include <screens/library/ScreenLibraryPageEntry.h>
#include <screens/library/ScreenLibrarySourceSetup.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <functional>
#include <limits>
#include <string>

namespace leds {

namespace gw = zarn::gui::wx;
using namespace dialogparts;

namespace {

// Unscaled height; screensGridLook scales it to the DPI of the grid it is given.
constexpr int kRowHeight = 40;

// The hook is one object for the whole program, built on first use; returning a reference lets the
// same function serve for setting and for calling it.
std::function<void(ScreensPickerDialog&)>& pickerHook()
{
    static std::function<void(ScreensPickerDialog&)> hook;
    return hook;
}

// A group that belongs to no setup has nothing to clash with, so every name counts as free for it.
bool groupNameTaken(const zarn::RCPtr<SetupItem>& group, const std::u16string& name)
{
    Setup* setup = group->setup();
    return setup != nullptr && !isGroupNameFree(*setup, zarn::toUtf8(std::u16string_view(name)), group.get());
}

void screensGridLook(gw::AbstractModelGrid& grid)
{
    grid.setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(new ScreenLibraryModelRenderer(&grid)));
    grid.setRowHeightFromFont(false);
    grid.setRowHeight(float(gw::scaleByDpi(&grid, kRowHeight)));
}

} // namespace

// The set is sorted and free of duplicates, so equal sets always give the same text, which
// setScreens relies on when it compares with the stored value. Pages 7 and 3 give {pages: [3,7]},
// an empty set gives {pages: []}.
std::string LEDRuleGroupDialog::screensJson(const std::set<uint16_t>& pages)
{
    std::string text = "{pages: [";
    bool first = true;
    for (const uint16_t page : pages) {
        if (!first)
            text += ',';
        first = false;
        text += std::to_string(page);
    }
    return text + "]}";
}

// Replaces the hook for all later pickers; an empty function switches it off, since editScreens
// tests it before the call.
void LEDRuleGroupDialog::setPickerHook(std::function<void(ScreensPickerDialog&)> hook)
{
    pickerHook() = std::move(hook);
}

// The group must be non-null and belong to a setup, because the setup is dereferenced at once to
// build the screen sources. Controls are filled before the name handler and the node listener are
// attached, so construction itself never writes to the group.
LEDRuleGroupDialog::LEDRuleGroupDialog(wxWindow* parent, const zarn::String& title, zarn::RCPtr<SetupItem> group)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("LEDRuleGroupDialog")),
      group_(std::move(group))
{
    using zarn::translate;
    const std::shared_ptr<Setup> setup = group_->setup()->shared_from_this();
    allSource_ = std::make_shared<ScreenLibrarySourceSetup>(gw::CacheContext::instance(), setup);
    allSource_->load();
    groupSource_ = std::make_shared<ScreenLibrarySourceSetupSelection>(gw::CacheContext::instance(), setup);
    // Shared because each picker holds a reference to this model too; the group's own model below
    // stays with this dialog alone.
    allScreens_ = std::make_shared<ScreenLibraryModel>(allSource_);
    groupScreens_ = std::make_unique<ScreenLibraryModel>(groupSource_);

    nameLabel_ = new gw::Label(this, translate(u"Name").str());
    nameEdit_ = new gw::TextEdit(this, zarn::String());
    editor_ = std::make_unique<ButtonsModelEditor>();
    editor_->add = [this] { editScreens(); };
    editor_->remove = [this] { removeScreens(); };
    editor_->setAddRemoveIcons(themedIcon(u"pencil.png"), themedIcon(u"delete.png"));
    wxBoxSizer* editorSizer =
        editor_->createGrid(this, gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton);
    if (gw::Button* edit = editor_->button(gw::GenericModelEditor::Add)) {
        edit->SetToolTip(gw::toWx(translate(u"Select Screens").str()));
        // Without its picture the button must not read "Add".
        if (!edit->GetBitmap().IsOk())
            edit->SetLabel(gw::toWx(translate(u"Edit").str()));
    }
    gw::AbstractModelGrid* grid = editor_->grid();
    grid->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    screensGridLook(*grid);
    // The editor gets a plain pointer, so groupScreens_ has to outlive its use there; the
    // destructor detaches the grid first for that reason.
    editor_->setModel(groupScreens_.get());
    screensLabel_ = new gw::Label(this, translate(u"Screens").str());
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    ok_->SetDefault();

    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, gap);
    buttons->Add(cancel_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(nameLabel_, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(nameEdit_, 0, wxEXPAND | wxALL, gap);
    sizer->Add(screensLabel_, 0, wxLEFT | wxRIGHT, gap);
    sizer->Add(editorSizer, 1, wxEXPAND | wxALL, gap);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    declareHelp("LEDRuleGroupDialog/nameLabel", nameLabel_);
    declareHelp("LEDRuleGroupDialog/name", nameEdit_);
    declareHelp("LEDRuleGroupDialog/screensLabel", screensLabel_);
    declareHelp("LEDRuleGroupDialog/screensGrid", grid);
    declareHelp("LEDRuleGroupDialog/ok", ok_);
    declareHelp("LEDRuleGroupDialog/cancel", cancel_);

    SetSize(gw::scaleSizeByDpi(this, wxSize(400, 500)));
    Layout();
    Centre(wxBOTH);
    // Stored geometry is loaded after the default size and centring, so that it wins over them.
    settings_.add(gw::GeometrySetting(u"LEDRuleGroupDialog/geometry", this));
    settings_.loadFromApp();
    // Modeless: OK and Cancel end it for good.
    setDestroyOnClose(true);

    refresh();
    // Stays 0 when the group stores no such value, which leaves the group editable. Any other
    // value locks both the name and the screen list, and the name handler is not even connected.
    uint8_t predefined = 0;
    group_->getValue(VID_PREDEFINED, &predefined, sizeof predefined);
    if (predefined != 0) {
        nameEdit_->Enable(false);
        editor_->setAddEnabled(false);
        editor_->setRemoveEnabled(false);
        editor_->updateButtons();
    } else {
        nameEdit_->editingFinished.connect(this, [this](const zarn::String&) { setName(); });
    }
    // Registered last, when all that refresh touches exists; the destructor must undo it.
    group_->addListener(this);
}

// Listening stops first, so no node event can reach a half-dismantled dialog. Then the teardown
// runs from user to used: the grid lets go of its model, the editor goes, then the models, and
// finally the sources they read from.
LEDRuleGroupDialog::~LEDRuleGroupDialog()
{
    settings_.saveToApp();
    group_->removeListener(this);
    if (gw::AbstractModelGrid* grid = editor_->grid())
        grid->detachModel();
    editor_.reset();
    groupScreens_.reset();
    allScreens_.reset();
    groupSource_.reset();
    allSource_.reset();
}

// The reference is good only as long as the dialog lives, since the destructor resets editor_.
gw::GenericModelEditor& LEDRuleGroupDialog::screensEditor() const noexcept
{
    return *editor_;
}

// An invalid group leaves the controls as they were. The former flag value is restored rather than
// cleared, so a nested refresh does not end the protection of the outer one.
void LEDRuleGroupDialog::refresh()
{
    if (!group_->isValid())
        return;
    const bool was = refreshing_;
    refreshing_ = true;
    nameEdit_->setText(gw::toWx(zarn::String(nameOf(*group_))));
    setScreens(LEDRulesModel::pagesOf(group_));
    refreshing_ = was;
}

// The event's details are ignored: whatever changed, name and pages are both read again.
void LEDRuleGroupDialog::onSetupNodeEvent(const SetupNodeEvent&)
{
    refresh();
}

// A refused name stays in the field, selected and focused for correction, while the group keeps
// its old one.
void LEDRuleGroupDialog::setName()
{
    if (refreshing_)
        return;
    const std::u16string name = nameEdit_->text();
    if (groupNameTaken(group_, name)) {
        refuseName(zarn::translate(u"A group with the name '%1' already exists.").arg(name).str(), this);
        nameEdit_->SelectAll();
        nameEdit_->SetFocus();
        return;
    }
    SetupUndoScope scope(group_, zarn::translate(u"Set LED Group Name"));
    group_->setStringIfChanged(VID_NAME, name);
}

// Serves both directions. The shown list is always updated; the group is written only outside a
// refresh. If that write raises a node event, refresh comes back here with the flag set and stops
// at the first return, so there is no loop.
void LEDRuleGroupDialog::setScreens(const std::set<uint16_t>& pages)
{
    pages_ = pages;
    // The source needs the new pages before the model is told to reset, or the model would read
    // the old ones again.
    groupSource_->setPages(pages_);
    groupScreens_->onSourceReset();
    if (refreshing_)
        return;
    const std::string text = screensJson(pages_);
    std::string stored;
    // Equal text returns before the undo scope is opened, so choosing the same pages adds no undo
    // step.
    if (group_->getUtf8(VID_CONNECTOR_JSON, stored) && stored == text)
        return;
    SetupUndoScope scope(group_, zarn::translate(u"Set LED Group Screens"));
    group_->setUtf8(VID_CONNECTOR_JSON, text.c_str());
}

void LEDRuleGroupDialog::editScreens()
{
    std::set<uint16_t> pages = pages_;
    // ShowModal runs its own event loop, in which the picker may be destroyed; the weak reference
    // then turns null, and each later use tests it.
    wxWeakRef<ScreensPickerDialog> picker = new ScreensPickerDialog(this, allScreens_);
    picker->setSelectedPages(pages);
    // The hook sees the picker with its pages already selected but before the modal loop starts,
    // the last moment to reach it from outside.
    if (pickerHook())
        pickerHook()(*picker);
    const int answer = picker->ShowModal();
    if (picker && answer == wxID_OK)
        pages = picker->selectedPages();
    // An unchanged set keeps the stored text as it was, in whatever form.
    if (pages != pages_)
        setScreens(pages);
    if (picker)
        picker->Destroy();
}

void LEDRuleGroupDialog::removeScreens()
{
    // Pages are collected in a copy because setScreens resets the model, after which the selected
    // row numbers would no longer fit. With pages 3, 7 and 9 and the row of page 7 selected, 3 and
    // 9 are written.
    std::set<uint16_t> pages = pages_;
    for (const int row : editor_->baseSelection().uniqueRows())
        if (const std::shared_ptr<ScreenLibraryItem> item = groupScreens_->item(row))
            pages.erase(item->pageNumber());
    setScreens(pages);
}

// Connects the grid, the proxy and the two check boxes. The model is shared with the caller and is
// only read here.
ScreensPickerDialog::ScreensPickerDialog(wxWindow* parent, std::shared_ptr<ScreenLibraryModel> screens)
    : Dialog(parent, zarn::translate(u"Select Screens").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
             wxEmptyString),
      screens_(std::move(screens))
{
    using zarn::translate;
    showUnused_ = new gw::CheckBox(this, translate(u"Show Unused Screens").str());
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    screensGridLook(*grid_);
    proxy_.setSource(screens_.get());
    grid_->setModel(&proxy_);
    selectAll_ = new gw::CheckBox(this, translate(u"Select All").str(), wxCHK_3STATE);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    ok_->SetDefault();

    const int gap = gw::standardSpacing();
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(selectAll_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(ok_, 0, wxRIGHT, gap);
    bottom->Add(cancel_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(showUnused_, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, gap);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    SetSize(gw::scaleSizeByDpi(this, wxSize(400, 600)));
    Layout();
    Centre(wxBOTH);
    settings_.add(gw::GeometrySetting(u"ScreensPickerDialog/geometry", this));
    settings_.addLambda(
        u"ScreensPickerDialog/showUnused", [this] { return zarn::Variant(showUnused_->GetValue()); },
        [this](const zarn::Variant& value) { showUnused_->SetValue(value.toBool()); });
    // The stored check mark arrives before the handlers are connected, so applyShowUnused is
    // called by hand at the end to bring the filter in line with it.
    settings_.loadFromApp();

    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { updateSelectAll(); });
    selectAll_->clicked.connect(this, [this](bool) { toggleSelectAll(); });
    showUnused_->clicked.connect(this, [this](bool) { applyShowUnused(); });
    proxy_.setFilter([this](const zarn::Model*, int row) { return hidesRow(row); });
    applyShowUnused();
}

// Child windows are deleted by the base class, after proxy_ and the other members are gone. The
// grid therefore has to drop the proxy here, and the proxy its source.
ScreensPickerDialog::~ScreensPickerDialog()
{
    settings_.saveToApp();
    grid_->detachModel();
    proxy_.setSource(nullptr);
}

// Takes a source row, not a grid row. Row 0 stays visible whether used or not; other rows are
// hidden when they have no item or their page is unused.
bool ScreensPickerDialog::hidesRow(int row) const
{
    if (row == 0)
        return false;
    const std::shared_ptr<ScreenLibraryItem> item = screens_->item(row);
    return !item || !item->pageEntry().used;
}

// Walks the rows the proxy shows at this moment and selects those whose page is in the set; a page
// without such a row is passed over.
void ScreensPickerDialog::setSelectedPages(const std::set<uint16_t>& pages)
{
    zarn::ModelSelection selection;
    const int rows = proxy_.rowCount(zarn::ModelIndex::invalid());
    for (int row = 0; row < rows; ++row) {
        const zarn::ModelIndex source = proxy_.mapToSource(zarn::ModelIndex(row, 0));
        const std::shared_ptr<ScreenLibraryItem> item = source.isValid() ? screens_->item(source.row()) : nullptr;
        if (item && pages.count(item->pageNumber()) != 0)
            selection.add(zarn::ModelIndex(row, std::numeric_limits<int>::max()));
    }
    grid_->select(std::move(selection));
    updateSelectAll();
}

// The reverse of setSelectedPages: grid rows are mapped back to source rows, and rows without a
// valid source or item add nothing.
std::set<uint16_t> ScreensPickerDialog::selectedPages() const
{
    std::set<uint16_t> pages;
    for (const int row : grid_->selection().uniqueRows()) {
        const zarn::ModelIndex source = proxy_.mapToSource(zarn::ModelIndex(row, 0));
        if (!source.isValid())
            continue;
        if (const std::shared_ptr<ScreenLibraryItem> item = screens_->item(source.row()))
            pages.insert(item->pageNumber());
    }
    return pages;
}

// Derives the three-state box from the counts: of 12 visible rows, 12 chosen gives checked, 0
// unchecked and 5 undetermined.
void ScreensPickerDialog::updateSelectAll()
{
    const size_t visible = static_cast<size_t>(proxy_.rowCount(zarn::ModelIndex::invalid()));
    const size_t chosen = grid_->selection().uniqueRows().size();
    if (chosen == visible)
        selectAll_->Set3StateValue(wxCHK_CHECKED);
    else if (chosen == 0)
        selectAll_->Set3StateValue(wxCHK_UNCHECKED);
    else
        selectAll_->Set3StateValue(wxCHK_UNDETERMINED);
}

// Decides by the grid's selection, not by the state the click gave the box. With 5 of 12 rows
// chosen a click clears them, and the next one selects all 12; updateSelectAll then corrects the
// box.
void ScreensPickerDialog::toggleSelectAll()
{
    zarn::ModelSelection selection;
    if (grid_->selection().uniqueRows().empty()) {
        const int rows = proxy_.rowCount(zarn::ModelIndex::invalid());
        for (int row = 0; row < rows; ++row)
            selection.add(zarn::ModelIndex(row, std::numeric_limits<int>::max()));
    }
    grid_->select(std::move(selection));
    updateSelectAll();
}

void ScreensPickerDialog::applyShowUnused()
{
    // The filter hides unused screens, so it is on exactly when the box is off. The number of
    // visible rows may change with it, hence the new count below.
    proxy_.setEnabled(!showUnused_->GetValue());
    updateSelectAll();
}

} // namespace leds
