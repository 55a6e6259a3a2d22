/*
 * Lets the user choose a colour map, either a built-in style or a gradient preset stored in the
 * setup document, adjust its range, and create, rename, delete or edit presets. value_ is the
 * working map; the range handlers that change it are silenced by updating_ while code fills the
 * fields. Preset changes are written to the document at once, inside undo scopes, and
 * presetsModified_ records them, so cancelling rolls back to the undo position saved at
 * construction. After a preset is added, renamed or deleted, the list is refreshed before setValue
 * looks up the row to select.
 */
#include <screens/colours/ColourMapPickerDialog.h>

#include <screens/colours/ColourMapEditorDialog.h>
#include <screens/colours/ColourMapPreviewPanel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/command/UndoHandler.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

namespace gw = zarn::gui::wx;

namespace {

constexpr long kPickerDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxCLOSE_BOX;
// The reference of a colour-map node that names its gradient item.
constexpr uint16_t kPresetReference = 65;

// Numbered above wxID_HIGHEST so that they cannot clash with the stock wxWidgets ids.
enum : int { kNewPresetId = wxID_HIGHEST + 1, kDeletePresetId, kRenamePresetId };

zarn::String presetHolderName(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(std::move(name));
}

} // namespace

ColourMapPresetModelTraits::ColourMapPresetModelTraits()
{
    Column name;
    name.headerText = zarn::translate(u"Preset").str();
    name.textFn = [](const ColourMapPreset& row) { return row.displayName(); };
    columns.push_back(std::move(name));
}

ColourMapPickerDialog::ColourMapPickerDialog(wxWindow* parent, std::shared_ptr<SetupModel> setup)
    : Dialog(parent, zarn::translate(u"Configure Colour Map"), kPickerDialogStyle, wxS("ColourMapPickerDialog")),
      setup_(std::move(setup))
{
    askText = [this](const zarn::String& prompt, const zarn::String& initial) {
        return gw::msgbox::AppGetTextFromUser(prompt, initial,
                                              gw::Icon(zarn::findThemedResource(zarn::String(u"label.png"))), this);
    };
    // No is the default button, so a stray Enter neither deletes a preset nor discards changes.
    ask = [this](const zarn::String& question) {
        return gw::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    };

    auto* options = new gw::LabelDivider(this, zarn::translate(u"Options"));
    auto* presetLabel = new gw::Label(this, zarn::translate(u"Preset"));
    presetList_ = new gw::ModelComboBox(this);
    useRange_ = new gw::CheckBox(this, zarn::translate(u"Use Range from Preset"));
    auto* startLabel = new gw::Label(this, zarn::translate(u"Start Value"));
    start_ = new gw::DoubleEdit(this, 0.0);
    auto* endLabel = new gw::Label(this, zarn::translate(u"End Value"));
    end_ = new gw::DoubleEdit(this, 100.0);
    auto* preview = new gw::LabelDivider(this, zarn::translate(u"Preview"));
    gradient_ = new ColourMapPreviewPanel(this, wxBORDER_THEME);
    gradient_->SetMinSize(wxSize(-1, gw::scaleByDpi(this, 48)));
    edit_ = new gw::Button(this, zarn::translate(u"Edit..."));
    presetMenu_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Preset"),
                                 gw::Icon(zarn::findThemedResource(zarn::String(u"drop-down.png"))));
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);

    gw::setHelpId("ColourMapPickerDialog/optionsBox", options);
    gw::setHelpId("ColourMapPickerDialog/presetLabel", presetLabel);
    gw::setHelpId("ColourMapPickerDialog/preset", presetList_);
    gw::setHelpId("ColourMapPickerDialog/useRangeFromPreset", useRange_);
    gw::setHelpId("ColourMapPickerDialog/startLabel", startLabel);
    gw::setHelpId("ColourMapPickerDialog/start", start_);
    gw::setHelpId("ColourMapPickerDialog/endLabel", endLabel);
    gw::setHelpId("ColourMapPickerDialog/end", end_);
    gw::setHelpId("ColourMapPickerDialog/previewBox", preview);
    gw::setHelpId("ColourMapPickerDialog/gradient", gradient_);
    gw::setHelpId("ColourMapPickerDialog/edit", edit_);
    gw::setHelpId("ColourMapPickerDialog/presetMenuButton", presetMenu_);
    gw::setHelpId("ColourMapPickerDialog/ok", ok_);
    gw::setHelpId("ColourMapPickerDialog/cancel", cancel_);

    const int gap = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    grid->Add(presetLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(presetList_, 0, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(useRange_, 0, wxEXPAND);
    grid->Add(startLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(start_, 0, wxEXPAND);
    grid->Add(endLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(end_, 0, wxEXPAND);
    auto* editRow = new wxBoxSizer(wxHORIZONTAL);
    editRow->Add(edit_, 0, wxRIGHT, gap);
    editRow->Add(presetMenu_, 0);
    editRow->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ok_, 0, wxRIGHT, gap);
    buttons->Add(cancel_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(options, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(preview, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(gradient_, 1, wxEXPAND | wxBOTTOM, gap);
    column->Add(editRow, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizerAndFit(sizer);
    SetSize(wxSize(std::max(GetSize().x, FromDIP(360)), GetSize().y));
    ok_->SetDefault();
    CentreOnParent();

    // The list is filled and attached before the handlers are connected, so setting it up does not
    // run onPresetSelected on a value_ not yet given.
    fillPresets();
    presetList_->setModel(&presets_);

    presetList_->currentChanged().connect(this, [this](zarn::ModelIndex) { onPresetSelected(); });
    start_->valueChanged.connect(this, [this](double) { onRangeEdited(); });
    end_->valueChanged.connect(this, [this](double) { onRangeEdited(); });
    useRange_->clicked.connect(this, [this](bool on) { onCheckBox(on); });
    edit_->clicked().connect(this, [this] { editMap(); });
    presetMenu_->clicked().connect(this, [this] { showPresetMenu(); });

    // The undo position to return to if the user cancels after changing presets; it has to be read
    // before the dialog makes its first change.
    if (setup_ && setup_->undoHandler())
        savedUndoPosition_ = setup_->undoHandler()->position();
}

ColourMapPickerDialog::~ColourMapPickerDialog()
{
    // The editor's callbacks capture this dialog, so the editor must not outlive it. The guarded
    // pointer is null if the editor was closed and destroyed earlier.
    if (ColourMapEditorDialog* open = editor_.get())
        open->Destroy();
}

zarn::RCPtr<SetupItem> ColourMapPickerDialog::root() const
{
    return setup_ ? setup_->rootItem() : nullptr;
}

// Presets are looked up by name on each call and no item is cached, so the old name of a deleted
// or renamed preset gives null. Without a setup or a root item the answer is null too.
zarn::RCPtr<SetupItem> ColourMapPickerDialog::presetItem(const zarn::String& name) const
{
    const zarn::RCPtr<SetupItem> top = root();
    return top ? top->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, name.c_str()) : nullptr;
}

// Built-in styles come first with an empty item, then one row per gradient in the document with
// its item set; onPresetSelected tells the two kinds apart by that item. The rows are rebuilt from
// scratch, so a caller must select a row again afterwards, as renamePreset and deletePreset do
// with setValue.
void ColourMapPickerDialog::fillPresets()
{
    presets_.clear();
    for (ColourMapStyle style = colourmapstyle::None; style <= colourmapstyle::Custom; ++style)
        presets_.append(ColourMapPreset{style, {}});
    if (const zarn::RCPtr<SetupItem> top = root()) {
        const int count = top->itemCount(TID_COLOUR_GRADIENT);
        for (int i = 0; i < count; ++i)
            if (zarn::RCPtr<SetupItem> item = top->item(TID_COLOUR_GRADIENT, i))
                presets_.append(ColourMapPreset{colourmapstyle::SharedPreset, item});
    }
}

int ColourMapPickerDialog::presetRow(const ColourMapPreset& key) const
{
    for (int row = 0; row < presets_.rowCount(); ++row) {
        const ColourMapPreset& candidate = presets_.item(row);
        // Items are compared by identity and not by name; built-in styles match because both
        // pointers are null.
        if (candidate.style == key.style && candidate.item.get() == key.item.get())
            return row;
    }
    return -1;
}

// Loads a map into the controls. The fields are filled under updating_, then the matching row is
// selected; a change of row is left to onPresetSelected, which reloads value_ from that row and
// updates the range. If the row is already current no signal can be expected, so updateRange is
// called directly.
void ColourMapPickerDialog::setValue(const ColourMap& map)
{
    value_ = map;
    {
        const bool was = updating_;
        updating_ = true;
        start_->setValue(map.start);
        end_->setValue(map.end);
        useRange_->SetValue(map.usePresetMinMax);
        // Restored and not simply cleared, so a call made while updates are already held off
        // leaves them held off.
        updating_ = was;
    }
    ColourMapPreset key{map.style, {}};
    if (map.style == colourmapstyle::SharedPreset) {
        key.item = presetItem(map.preset);
        // A map naming a preset that is not in the document shows as None in the list.
        if (!key.item)
            key.style = colourmapstyle::None;
    }
    const int row = presetRow(key);
    const zarn::ModelIndex wanted = row >= 0 ? zarn::ModelIndex(row, 0) : zarn::ModelIndex::invalid();
    if (presetList_->currentIndex().row() != wanted.row() || !presetList_->currentIndex().isValid() != !wanted.isValid())
        presetList_->setCurrentIndex(wanted);
    else
        updateRange();
    gradient_->setColourMap(value_);
    updatePreview();
}

// Also called from applyFromEditor, to reload a preset whose row stays selected. With no valid
// row, value_'s colours are kept and just the range controls and the preview are refreshed.
void ColourMapPickerDialog::onPresetSelected()
{
    const zarn::ModelIndex index = presetList_->currentIndex();
    if (index.isValid() && index.row() < presets_.rowCount()) {
        const ColourMapPreset row = presets_.item(index.row());
        if (row.item) {
            // The check box state is the user's choice, so the flag is saved across the load and
            // put back.
            const bool keepRange = value_.usePresetMinMax;
            value_.loadSharedPreset(*row.item);
            value_.usePresetMinMax = keepRange;
        } else {
            value_.setStyle(row.style);
            value_.applyStyle();
        }
    }
    updateRange();
    updatePreview();
}

// Sets the range controls by style and check box. A map that is not a shared preset has no preset
// range to use, so the box is cleared and disabled and the fields are free. For a shared preset
// with the box on, the fields are locked and show the preset's own ends.
void ColourMapPickerDialog::updateRange()
{
    if (value_.style != colourmapstyle::SharedPreset) {
        useRange_->SetValue(false);
        useRange_->Disable();
        value_.usePresetMinMax = false;
        start_->Enable();
        end_->Enable();
        return;
    }
    useRange_->Enable();
    if (useRange_->GetValue()) {
        start_->Disable();
        end_->Disable();
        if (const zarn::RCPtr<SetupItem> item = presetItem(value_.preset)) {
            ColourMap preset;
            preset.loadPreset(*item);
            // Showing the preset's ends must not count as an edit: with updating_ raised,
            // onRangeEdited returns early and value_ keeps its own start and end. An end the
            // preset does not store shows as 0.
            const bool was = updating_;
            updating_ = true;
            start_->setValue(item->hasValue(VID_MIN) ? preset.start : 0.0);
            end_->setValue(item->hasValue(VID_MAX) ? preset.end : 0.0);
            updating_ = was;
        }
    } else {
        start_->Enable();
        end_->Enable();
    }
}

void ColourMapPickerDialog::onCheckBox(bool on)
{
    if (updating_)
        return;
    // updateRange saves and restores this flag, so it is still raised when control comes back and
    // falls at the end of this method.
    updating_ = true;
    value_.usePresetMinMax = on;
    if (on) {
        updateRange();
        start_->Disable();
        end_->Disable();
    } else {
        start_->Enable();
        end_->Enable();
    }
    updating_ = false;
}

void ColourMapPickerDialog::onRangeEdited()
{
    if (updating_)
        return;
    updating_ = true;
    value_.start = start_->getValue();
    value_.end = end_->getValue();
    updating_ = false;
    updatePreview();
}

void ColourMapPickerDialog::updatePreview()
{
    gradient_->setColourMap(value_);
    gradient_->Enable(value_.style != colourmapstyle::None);
}

std::unique_ptr<wxMenu> ColourMapPickerDialog::presetMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kNewPresetId, gw::toWx(zarn::translate(u"New Preset")));
    menu->Append(kDeletePresetId, gw::toWx(zarn::translate(u"Delete Preset")));
    menu->Append(kRenamePresetId, gw::toWx(zarn::translate(u"Rename Preset")));
    // Delete and Rename act on the preset named in value_, so they are offered for a shared preset
    // alone.
    const bool shared = value_.style == colourmapstyle::SharedPreset;
    menu->Enable(kDeletePresetId, shared);
    menu->Enable(kRenamePresetId, shared);
    return menu;
}

void ColourMapPickerDialog::showPresetMenu()
{
    std::unique_ptr<wxMenu> menu = presetMenu();
    const wxRect button = presetMenu_->GetRect();
    const wxPoint at(button.x, button.y + button.height - 1);
    // A callable in choosePresetMenuItem stands in for the popup and returns the chosen id. A menu
    // closed without a choice gives an id that matches no case, so nothing happens.
    const int chosen = choosePresetMenuItem ? choosePresetMenuItem(*menu, at) : GetPopupMenuSelectionFromUser(*menu, at);
    switch (chosen) {
    case kNewPresetId: newPreset(); break;
    case kDeletePresetId: deletePreset(); break;
    case kRenamePresetId: renamePreset(); break;
    default: break;
    }
}

void ColourMapPickerDialog::report(const zarn::String& text)
{
    // While boxes are suppressed, as during automation, the text becomes the
    // automation's last error instead.
    if (gw::messageBoxSuppressCount() > 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_EXCLAMATION, this);
}

void ColourMapPickerDialog::newPreset()
{
    const zarn::RCPtr<SetupItem> top = root();
    if (!top)
        return;
    const zarn::String name = askText(zarn::translate(u"Enter Preset Name"), zarn::String());
    if (name.empty())
        return;
    // Names must be unique because presetItem finds a preset by its name.
    if (presetItem(name)) {
        report(zarn::translate(u"A preset named \"%0\" already exists").arg(name).str());
        return;
    }
    zarn::RCPtr<SetupItem> item;
    {
        // One scope covers the insert, the name and the saved colours, so a single undo removes
        // the whole preset. It closes before the list and controls are refreshed.
        SetupUndoScope scope(*setup_, zarn::translate(u"New Colour Gradient Preset (%0)").arg(name).str());
        presetsModified_ = true;
        item = top->insertItem(TID_COLOUR_GRADIENT, -1);
        if (!item)
            return;
        item->setUtf16(VID_NAME, name.c_str());
        value_.savePreset(*item);
    }
    // The row has to be in the list before setValue runs, which searches the rows for this item in
    // order to select it.
    presets_.append(ColourMapPreset{colourmapstyle::SharedPreset, item});
    ColourMap shared = value_;
    shared.style = colourmapstyle::SharedPreset;
    shared.preset = name;
    setValue(shared);
}

void ColourMapPickerDialog::renamePreset()
{
    const zarn::RCPtr<SetupItem> item = presetItem(value_.preset);
    if (!item)
        return;
    const zarn::String old = value_.preset;
    const zarn::String name = askText(zarn::translate(u"Enter New Preset Name"), old);
    if (name.empty() || name == old)
        return;
    if (presetItem(name)) {
        report(zarn::translate(u"A preset named \"%0\" already exists").arg(name).str());
        return;
    }
    {
        SetupUndoScope scope(*setup_, zarn::translate(u"Rename Colour Gradient Preset (%0)").arg(old).str());
        presetsModified_ = true;
        item->setNameWithLinked(zarn::toUtf8(name));
    }
    // The list is rebuilt before setValue, which looks the item up under its new name and selects
    // its row.
    fillPresets();
    ColourMap shared = value_;
    shared.style = colourmapstyle::SharedPreset;
    shared.preset = name;
    setValue(shared);
}

void ColourMapPickerDialog::deletePreset()
{
    const zarn::RCPtr<SetupItem> item = presetItem(value_.preset);
    if (!item)
        return;
    const zarn::String name = value_.preset;
    const std::vector<zarn::RCPtr<SetupItem>> referrers = item->getReferrers();
    // A single user of the preset can be moved off it below; with two or more the deletion is
    // refused and the message names the holders, one line for each referrer.
    if (referrers.size() >= 2) {
        zarn::String text = zarn::translate(u"Cannot Delete Preset\n\n\"%0\" it is in use by multiple items:\n\n")
                                .arg(name)
                                .str();
        for (const zarn::RCPtr<SetupItem>& record : referrers) {
            const zarn::RCPtr<SetupItem> holder = record->parentItem();
            if (holder)
                text += presetHolderName(*holder);
            text += u"\n";
        }
        report(text);
        return;
    }
    if (ask(zarn::translate(u"Delete Preset \"%0\"?").arg(name).str()) != wxID_YES)
        return;
    ColourMap custom = value_;
    custom.style = colourmapstyle::Custom;
    custom.preset.clear();
    {
        // The holder's new settings and the removal share one scope, so one undo brings back both
        // the preset and the reference to it.
        SetupUndoScope scope(*setup_, zarn::translate(u"Delete Colour Gradient Preset (%0)").arg(name).str());
        presetsModified_ = true;
        if (!referrers.empty()) {
            if (const zarn::RCPtr<SetupItem> holder = referrers.front()->parentItem()) {
                custom.save(*holder);
                // The user must not be left naming the preset that goes: the
                // first preset that stays, else none.
                zarn::RCPtr<SetupItem> fallback;
                const zarn::RCPtr<SetupItem> top = root();
                for (int i = 0; top && i < top->itemCount(TID_COLOUR_GRADIENT); ++i) {
                    zarn::RCPtr<SetupItem> candidate = top->item(TID_COLOUR_GRADIENT, i);
                    if (candidate && candidate.get() != item.get()) {
                        fallback = candidate;
                        break;
                    }
                }
                if (fallback)
                    holder->setReference(kPresetReference, VID_NAME, fallback);
                else if (holder->getReferenceVid(kPresetReference) != 0)
                    holder->removeReference(kPresetReference);
            }
        }
        // Removed last, after the holder's reference has been pointed elsewhere or taken away.
        item->remove();
    }
    fillPresets();
    setValue(custom);
}

// Opens one modeless editor at a time; a second click brings the open one to the front. A shared
// preset is loaded afresh from the document, so the editor works on the stored preset and not on
// range changes made in this dialog; other styles are edited from value_.
void ColourMapPickerDialog::editMap()
{
    if (ColourMapEditorDialog* open = editor_.get()) {
        open->Show();
        open->Raise();
        return;
    }
    auto* editor = new ColourMapEditorDialog(this);
    editor->setDestroyOnClose(true);
    editor_ = zarn::GuardedPtr<ColourMapEditorDialog>(editor);
    ColourMap map;
    editingShared_ = value_.style == colourmapstyle::SharedPreset;
    if (editingShared_) {
        if (const zarn::RCPtr<SetupItem> item = presetItem(value_.preset))
            map.loadPreset(*item);
    } else {
        map = value_;
    }
    editor->setColourMap(map);
    // Captured by value: the callbacks need to know what kind of map this editor was opened on,
    // whatever is selected later.
    const bool wasShared = editingShared_;
    editor->accepted().connect(this, [this, wasShared] {
        // applyFromEditor reads the map through editor_, so it must run before the editor is
        // destroyed and the pointer cleared.
        applyFromEditor(wasShared);
        if (ColourMapEditorDialog* open = editor_.get())
            open->Destroy();
        editor_ = zarn::GuardedPtr<ColourMapEditorDialog>();
    });
    editor->applied.connect(this, [this, wasShared](const ColourMap&) { applyFromEditor(wasShared); });
    editor->Show();
}

void ColourMapPickerDialog::applyFromEditor(bool wasShared)
{
    ColourMapEditorDialog* editor = editor_.get();
    if (!editor)
        return;
    const ColourMap edited = editor->value();
    if (wasShared) {
        // The target is the preset that value_ names now; if it cannot be found, nothing is
        // written.
        const zarn::RCPtr<SetupItem> item = presetItem(value_.preset);
        if (!item)
            return;
        {
            SetupUndoScope scope(*setup_,
                                 zarn::translate(u"Modified Colour Gradient Preset (%0)").arg(value_.preset).str());
            edited.savePreset(*item);
            presetsModified_ = true;
        }
        // The selected row has not changed, so no signal would reload value_; calling the handler
        // directly fetches the colours just saved.
        onPresetSelected();
        return;
    }
    // The editor is modeless, so a shared preset may have been chosen since it opened on another
    // style. The edit is then saved into that preset as well.
    const bool shared = value_.style == colourmapstyle::SharedPreset;
    const zarn::String name = value_.preset;
    if (shared) {
        if (const zarn::RCPtr<SetupItem> item = presetItem(name)) {
            SetupUndoScope scope(*setup_, zarn::translate(u"Modified Colour Gradient Preset (%0)").arg(name).str());
            presetsModified_ = true;
            edited.savePreset(*item);
        }
    }
    value_ = edited;
    if (shared) {
        // The edited map carries the editor's own style, so the shared style and name are put back
        // before setValue looks up the row.
        value_.style = colourmapstyle::SharedPreset;
        value_.preset = name;
    }
    setValue(value_);
}

void ColourMapPickerDialog::onEscape()
{
    // The question comes up only when presets were changed, and an answer other than Yes leaves
    // the dialog open. A style or range picked without touching presets lives in value_ and needs
    // no undo.
    if (presetsModified_) {
        const int answer = ask(zarn::translate(u"Discard Preset Changes?\n\nCancelling this dialog will discard changes "
                                               u"made to presets.\n\nContinue?")
                                   .str());
        if (answer != wxID_YES)
            return;
        if (zarn::UndoHandler* handler = setup_ ? setup_->undoHandler() : nullptr) {
            handler->setPosition(savedUndoPosition_);
            // Discarded, the changes are gone: no Redo brings them back.
            handler->discardRedo();
            if (auto* history = dynamic_cast<zarn::CommandHistory*>(handler))
                history->emitPosition();
        }
    }
    endDialog(wxID_CANCEL);
}
