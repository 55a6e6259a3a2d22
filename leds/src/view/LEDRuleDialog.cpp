/*
 * Edits one LED rule: its name, priority, LED mask and conditions. The widgets are filled from the
 * document by refresh, and each change is written back at once inside an undo scope, so there is
 * no separate apply step. The document's events lead to refresh again, with refreshing_ keeping
 * that from being taken for user input. The selection in the conditions grid decides what the
 * property form shows: one condition's own properties, or a merged set for several.
 */
#include <leds/view/LEDRuleDialog.h>

#include <leds/rules/LEDRuleNames.h>

#include <leds/view/LEDStatesDialog.h>
#include <leds/view/LEDSwatches.h>
#include <leds/view/LEDStatesModelRenderer.h>

#include "DialogParts.h"

#include <channels/model/LEDSetup.h>

#include <setup/displays/LEDLayout.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/PropertyMerger.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace leds {

namespace gw = zarn::gui::wx;
using namespace dialogparts;

namespace {

// Rule names are unique across all groups; the rule itself does not count.
bool ruleNameTaken(const zarn::RCPtr<SetupItem>& rule, const std::u16string& name)
{
    // A rule without a setup has no other rules to clash with, so its name counts as free.
    Setup* setup = rule->setup();
    return setup != nullptr && !isRuleNameFree(*setup, zarn::toUtf8(std::u16string_view(name)), rule.get());
}

const LEDLayout* layoutOf(SetupModel& setup)
{
    // The pointer form of the cast gives null for another kind of LED setup, and build then leaves
    // the mask strip empty.
    const auto* leds = dynamic_cast<const channels::LEDSetup*>(&setup.ledSetup());
    return leds != nullptr ? &leds->description() : nullptr;
}

// The value is read as raw bytes of T's size, so T has to match the type stored under vid. A
// failed read gives the fallback.
template <class T>
T storedOr(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    return item.getValue(vid, &value, sizeof value) ? value : fallback;
}

// A new condition: "<>" against 0, at the end of the rule.
zarn::RCPtr<SetupItem> appendCondition(SetupItem& rule)
{
    const zarn::RCPtr<SetupItem> condition = rule.insertItem(TID_CONDITION, -1);
    // The insertion can fail, and callers have to expect null.
    if (!condition)
        return condition;
    const uint8_t notEqual = 4;
    const double zero = 0.0;
    condition->setValue(VID_COMPARATOR, &notEqual, sizeof notEqual);
    condition->setValue(VID_DOUBLE, &zero, sizeof zero);
    return condition;
}

} // namespace

void dialogparts::refuseName(const zarn::String& message, wxWindow* parent)
{
    if (gw::messageBoxSuppressCount() != 0)
        gw::msgbox::setAutomationLastError(message);
    else
        gw::AppMessageBox(message, wxOK | wxICON_ERROR, parent);
}

LEDRuleDialog::LEDRuleDialog(wxWindow* parent, const zarn::String& title, zarn::RCPtr<SetupItem> rule)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("LEDRuleDialog")), rule_(std::move(rule))
{
    // The conditions' choices (comparators, logic, pattern mode) edit in combos,
    // their LEDs in the pattern picker.
    static const bool choiceEditors = [] {
        // The initialiser of a local static runs once, so only the first dialog registers the
        // editors.
        gw::registerPolicyEditor<uint8_t, zarn::ChoicePolicy<uint8_t>>();
        installLEDModelEditors();
        return true;
    }();
    (void)choiceEditors;
    // Has to exist before build, which hands it to the editor as model, editor factory and
    // renderer source.
    conditions_ = std::make_unique<LEDRuleConditionsModel>(rule_);
    conditions_->statesEditor = [](wxWindow* window, const zarn::RCPtr<SetupItem>& condition) -> wxWindow* {
        return makeLEDPatternEditor(window, condition);
    };
    build();
    bindHelpIds();

    // A long LED bar needs more than the usual width for its strip.
    const wxSize initial = gw::scaleSizeByDpi(this, wxSize(800, 600));
    // The three spacings are the margins left and right of the mask row and the gap between strip
    // and warning. With a strip of 900, a warning of 150 and a spacing of 8, the width is 1074,
    // which then beats the usual one.
    const int stripWidth = mask_->GetMinSize().x + warning_->GetBestSize().x + 3 * gw::standardSpacing();
    SetSize(wxSize(std::max(initial.x, stripWidth), initial.y));
    Layout();
    Centre(wxBOTH);
    // Settings are registered and loaded after the default size is set, so stored values replace
    // the defaults.
    settings_.add(gw::GeometrySetting(u"LEDRuleDialog/geometry", this));
    settings_.add(splitter_->stateSetting(u"LEDRuleDialog/splitter"));
    settings_.add(editor_->stateSetting(u"LEDRuleDialog/conditions"));
    settings_.loadFromApp();
    // Modeless: closing, OK included, ends it for good.
    setDestroyOnClose(true);

    // The first fill happens before the signals are connected, so it cannot reach the setters.
    refresh();
    nameEdit_->editingFinished.connect(this, [this](const zarn::String&) { setName(); });
    priority_->valueChanged.connect(this, [this](int) { setPriority(); });
    mask_->changed.connect(this, [this] { setMask(); });
    editor_->grid()->selectionChanged().connect(this,
                                                [this](const zarn::ModelSelection&) { onConditionSelection(); });
    // Events are accepted only now that all widgets exist, because refresh touches them.
    rule_->addListener(this);
    if (conditions_->rowCount(zarn::ModelIndex::invalid()) > 0)
        editor_->grid()->select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    // Called directly as well, so that the form agrees with the selection even when the rule has
    // no conditions and nothing was selected.
    onConditionSelection();
}

LEDRuleDialog::~LEDRuleDialog()
{
    // Saving comes first, while the splitter and grid can still report their state.
    settings_.saveToApp();
    rule_->removeListener(this);
    // Child windows are destroyed by the base class, after the members of this class are gone. The
    // form and the grid hold plain pointers to models owned here, so they must let go of them now.
    form_->setModel(nullptr);
    if (editor_->grid() != nullptr) {
        editor_->grid()->setEditorFactory(nullptr);
        editor_->grid()->detachModel();
    }
    // The editor goes before the models it was given, and conditions_ goes last.
    editor_.reset();
    merged_.reset();
    conditions_.reset();
}

gw::GenericModelEditor& LEDRuleDialog::conditionsEditor() const noexcept
{
    return *editor_;
}

void LEDRuleDialog::build()
{
    using zarn::translate;
    nameLabel_ = new gw::Label(this, translate(u"Name").str());
    nameEdit_ = new gw::TextEdit(this, zarn::String());
    priorityLabel_ = new gw::Label(this, translate(u"Priority").str());
    priority_ = new gw::SpinBox(this, 0, 65535, 0);
    gw::DragValueController::attach(priorityLabel_, priority_);

    maskDivider_ = new gw::LabelDivider(this, translate(u"LED Mask").str());
    mask_ = new gw::ItemSelectorStrip(this);
    if (const LEDLayout* layout = layoutOf(*rule_->setup())) {
        std::vector<const DisplayLED*> leds;
        // The pointers refer to the layout's own records and are needed only while the strip is
        // being filled.
        for (const DisplayLED& led : layout->leds)
            leds.push_back(&led);
        // Items follow the LED index and not the order of the layout. The index also becomes the
        // item's value, which refresh and setMask use as bit number.
        std::stable_sort(leds.begin(), leds.end(), [](auto* a, auto* b) { return a->index < b->index; });
        // The cell under the pointer tells the LED's long name.
        for (const DisplayLED* led : leds)
            mask_->addItem(gw::ItemSelectorStrip::Item(led->label, led->name, zarn::Variant(int(led->index))));
    }
    warning_ = new gw::IconLabel(this, themedIcon(u"warning.png"), translate(u"LED mask has not been set.").str());

    conditionsDivider_ = new gw::LabelDivider(this, translate(u"Conditions").str());
    splitter_ = new gw::SplitterLayout(this);
    editor_ = std::make_unique<ButtonsModelEditor>();
    // The callbacks capture this, so the editor must not outlive the dialog. The destructor resets
    // it explicitly.
    editor_->add = [this] { addCondition(); };
    editor_->remove = [this] { removeConditions(); };
    // The editor's help button serves as Duplicate here, hence the copy icon.
    editor_->setHelpIcon(themedIcon(u"copy.png"));
    wxBoxSizer* editorSizer = editor_->createGrid(
        this, gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                  gw::GenericModelEditor::kHelpButton | gw::GenericModelEditor::kColumnHeader |
                  gw::GenericModelEditor::kResizableColumns);
    gw::AbstractModelGrid* grid = editor_->grid();
    grid->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    editor_->setModel(conditions_.get());
    editor_->setEditorFactory(conditions_.get());
    editor_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(new LEDRuleConditionsModelRenderer(conditions_.get())));
    const int widths[] = {grid->FromDIP(260)};
    grid->setColumnWidths(widths);
    // If the icon could not be loaded, the button shows its purpose as text.
    if (gw::Button* duplicate = editor_->button(gw::GenericModelEditor::Help)) {
        if (!duplicate->GetBitmap().IsOk())
            duplicate->SetLabel(gw::toWx(zarn::translate(u"Duplicate").str()));
        duplicate->SetToolTip(gw::toWx(zarn::translate(u"Duplicate").str()));
        duplicate->clicked().connect(this, [this] { duplicateCondition(); });
    }
    form_ = new gw::PropertyForm(this);
    form_->SetMinSize(wxSize(FromDIP(100), -1));
    splitter_->split(editorSizer, form_, true);
    splitter_->setPaneSizes(FromDIP(300), -1);
    ok_ = gw::createOkButton(this);
    ok_->SetDefault();

    const int gap = gw::standardSpacing();
    auto* fields = new wxFlexGridSizer(2, gap, gap);
    fields->AddGrowableCol(1);
    fields->Add(nameLabel_, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(nameEdit_, 1, wxEXPAND);
    fields->Add(priorityLabel_, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(priority_, 0);
    auto* maskRow = new wxBoxSizer(wxHORIZONTAL);
    maskRow->Add(mask_, 1, wxEXPAND | wxRIGHT, gap);
    maskRow->Add(warning_, 0, wxALIGN_CENTER_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 0, wxEXPAND | wxALL, gap);
    sizer->Add(maskDivider_, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(maskRow, 0, wxEXPAND | wxALL, gap);
    sizer->Add(conditionsDivider_, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(splitter_, 1, wxEXPAND | wxALL, gap);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);
    splitter_->relayout();
}

void LEDRuleDialog::bindHelpIds()
{
    declareHelp("LEDRuleDialog/nameLabel", nameLabel_);
    declareHelp("LEDRuleDialog/name", nameEdit_);
    declareHelp("LEDRuleDialog/priorityLabel", priorityLabel_);
    declareHelp("LEDRuleDialog/priority", priority_);
    declareHelp("LEDRuleDialog/ledMaskLabel", maskDivider_);
    declareHelp("LEDRuleDialog/ledMask    ", mask_);
    declareHelp("LEDRuleDialog/ledMaskWarning", warning_);
    declareHelp("LEDRuleDialog/conditionsLabel", conditionsDivider_);
    declareHelp("LEDRuleDialog/conditionsGrid", editor_->grid());
    declareHelp("LEDRuleDialog/propertiesForm", form_);
    declareHelp("LEDRuleDialog/ok", ok_);
}

void LEDRuleDialog::refresh()
{
    // The former value is put back at the end, so a nested refresh doesn't clear the flag for the
    // outer one.
    const bool was = refreshing_;
    refreshing_ = true;
    // Once the rule has been removed from the document, the widgets keep their last contents.
    if (rule_->isValid()) {
        nameEdit_->setText(gw::toWx(zarn::String(nameOf(*rule_))));
        priority_->setValue(std::clamp<int>(storedOr<uint16_t>(*rule_, VID_PRIORITY, 0), priority_->minimum(),
                                            priority_->maximum()));
        const uint64_t mask = storedOr<uint64_t>(*rule_, VID_BITMASK_64, 0);
        for (int i = 0; i < mask_->itemCount(); ++i) {
            const int led = mask_->itemAt(i)->value.toInt();
            // Bit n selects the item whose value is n: a mask of 5 selects LEDs 0 and 2. The range
            // test comes first, as shifting a 64-bit value by 64 or more is undefined.
            mask_->setSelected(i, led >= 0 && led < 64 && (mask >> led & 1u) != 0);
        }
        mask_->Refresh();
        // Showing or hiding the label changes the space left for the strip, so the layout is
        // redone below.
        warning_->Show(mask == 0);
        Layout();
    }
    refreshing_ = was;
}

void LEDRuleDialog::setName()
{
    if (refreshing_)
        return;
    const std::u16string name = nameEdit_->text();
    // The rule itself is excluded from the test, so confirming an unchanged name is accepted. A
    // refused name stays in the field, selected for correction, and nothing is stored.
    if (ruleNameTaken(rule_, name)) {
        refuseName(zarn::translate(u"A rule with the name '%1' already exists.").arg(name).str(), this);
        nameEdit_->SelectAll();
        nameEdit_->SetFocus();
        return;
    }
    // Opened after the test, so a refused name leaves no undo step.
    SetupUndoScope scope(rule_, zarn::translate(u"Set Rule Name"));
    rule_->setStringIfChanged(VID_NAME, name);
}

void LEDRuleDialog::setPriority()
{
    if (refreshing_)
        return;
    SetupUndoScope scope(rule_, zarn::translate(u"Set LED Rule Priority"));
    // The spin box is limited to 0 to 65535, so the cast loses nothing.
    rule_->setValueT<uint16_t>(VID_PRIORITY, static_cast<uint16_t>(priority_->value()));
}

void LEDRuleDialog::setMask()
{
    if (refreshing_)
        return;
    // The mask is built from the strip alone and not merged with the stored one, so a bit without
    // an item is cleared. LEDs 0 and 3 give 1 + 8 = 9.
    uint64_t mask = 0;
    for (gw::ItemSelectorStrip::Item* item : mask_->selectedItems()) {
        const int led = item->value.toInt();
        if (led >= 0 && led < 64)
            mask |= uint64_t{1} << led;
    }
    SetupUndoScope scope(rule_, zarn::translate(u"Set LED Rule Mask"));
    rule_->setValueT<uint64_t>(VID_BITMASK_64, mask);
}

void LEDRuleDialog::addCondition()
{
    // The scope joins the insertion and the two default values into one undo step.
    SetupUndoScope scope(rule_, zarn::translate(u"Add LED Rule Condition"));
    appendCondition(*rule_);
}

void LEDRuleDialog::duplicateCondition()
{
    // The source is fetched before the insertion, which could change the grid's selection. Of
    // several selected rows, the first in the list is used.
    const zarn::RCPtr<SetupItem> source = [this]() -> zarn::RCPtr<SetupItem> {
        const std::vector<int> rows = editor_->baseSelection().uniqueRows();
        return rows.empty() ? nullptr : conditions_->itemAt(rows.front());
    }();
    SetupUndoScope scope(rule_, zarn::translate(u"Duplicate LED Rule Condition"));
    const zarn::RCPtr<SetupItem> copy = appendCondition(*rule_);
    // Without a usable source the new condition keeps its defaults, so the button then acts like
    // Add.
    if (copy && source && source->isValid())
        copy->copyFrom(*source);
}

void LEDRuleDialog::removeConditions()
{
    // Collects items and not row numbers, because removing row 1 would turn row 2 into row 1. A
    // condition that covers several selected rows is taken once.
    std::vector<zarn::RCPtr<SetupItem>> chosen;
    for (const int row : editor_->baseSelection().uniqueRows())
        if (const zarn::RCPtr<SetupItem> condition = conditions_->itemAt(row);
            condition && std::find(chosen.begin(), chosen.end(), condition) == chosen.end())
            chosen.push_back(condition);
    if (chosen.empty())
        return;
    // A cell editor that is still open is cancelled, so it cannot write to a condition that is
    // about to go.
    editor_->closeEditor(zarn::CloseEditorAction::Cancel);
    SetupUndoScope scope(rule_, zarn::translate(u"Remove LED Rule Condition(s)"));
    for (const zarn::RCPtr<SetupItem>& condition : chosen)
        if (condition->isValid())
            condition->remove();
}

void LEDRuleDialog::onConditionSelection()
{
    // The form must drop its model before merged_ is destroyed, since it may be showing exactly
    // that one.
    form_->setModel(nullptr);
    merged_.reset();
    std::vector<zarn::RCPtr<SetupItem>> chosen;
    for (const int row : editor_->baseSelection().uniqueRows())
        if (const zarn::RCPtr<SetupItem> condition = conditions_->itemAt(row); condition && condition->isValid())
            chosen.push_back(condition);
    if (chosen.size() == 1) {
        // This model belongs to conditions_, so the form edits the condition directly and nothing
        // needs to be kept here.
        form_->setModel(&conditions_->propertiesFor(chosen.front()));
        return;
    }
    if (chosen.empty())
        return;
    // Commits a pending cell edit first, so that the merged properties start from the current
    // values.
    editor_->closeEditor(zarn::CloseEditorAction::Commit);
    zarn::PropertyMerger merger;
    for (const zarn::RCPtr<SetupItem>& condition : chosen)
        merger.add(conditions_->propertiesFor(condition));
    // Held as a member because the form receives only a plain pointer.
    merged_ = std::make_unique<zarn::PropertyModel>();
    merger.writeTo(*merged_);
    form_->setModel(merged_.get());
}

void LEDRuleDialog::onSetupNodeEvent(const SetupNodeEvent&)
{
    // Reloads all fields whatever the event was about, so changes made elsewhere show up here too.
    refresh();
}

} // namespace leds
