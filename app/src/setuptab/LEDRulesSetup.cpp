/*
 * Runs the page that edits the LED groups and rules of a setup. setSetup builds a rules model for
 * a display that supports rules and shows it in the tree through a sorting proxy; otherwise model_
 * stays null and the page is empty. Tree rows are view indices and are mapped to model indices
 * before an item is looked up. Adding, removing and duplicating each run in an undo scope, and
 * edit windows are tracked in openDialogs_. A drag goes from dragEnter through dragOver to drop,
 * which acts on the marks that dragOver left in the tree.
 */
#include "setuptab/LEDRulesSetup.h"

#include <cstdint>
#include <limits>
#include <set>

#include <wx/cursor.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <leds/copy/LEDRulesCopyData.h>
#include <leds/rules/LEDRuleNames.h>
#include <leds/rules/LEDRulesModel.h>
#include <leds/view/LEDRulesDialogs.h>

#include <channels/model/LEDSetup.h>

#include <opalite5/Identifiers.h>

#include <setup/displays/LEDLayout.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/gui/wx/grid/GridColumnsSetting.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/resource/AppObject.h"

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

namespace {

// Also shown when the rules item stores no cycle time; it is written only once the value changes.
constexpr uint16_t kDefaultCycleTime = 5000;
constexpr int kNameColumnWidth = 240;
constexpr int kTreeMinHeight = 200;
// The comparator of a new rule's condition: its default test.
constexpr uint8_t kDefaultComparator = 4;

// One maker for the whole program, created at first use with the standard dialogs; a replacement
// reaches all pages.
LEDRulesSetup::DialogMaker& dialogMakerSlot()
{
    static LEDRulesSetup::DialogMaker maker = &leds::makeLEDRulesDialog;
    return maker;
}

gw::Icon panelIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    return zarn::AppObject::instance() != nullptr ? gw::Icon(zarn::findThemedResource(name)) : gw::Icon();
}

std::string nameOf(const zarn::RCPtr<SetupItem>& item)
{
    std::string name;
    if (item)
        item->getUtf8(VID_NAME, name);
    return name;
}

// The window itself counts as within, and a null window, such as no focus at all, gives false.
bool isWithin(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

zarn::RCPtr<SetupGroup> groupsOf(Setup& setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    return root ? root->group(TID_LED_GROUP, 1) : nullptr;
}

} // namespace

void LEDRulesSetup::setDialogMaker(DialogMaker maker)
{
    dialogMakerSlot() = maker ? std::move(maker) : DialogMaker(&leds::makeLEDRulesDialog);
}

const LEDRulesSetup::DialogMaker& LEDRulesSetup::dialogMaker()
{
    return dialogMakerSlot();
}

LEDRulesSetup::LEDRulesSetup(wxWindow* parent) : SetupPanel(parent, "LEDRulesSetup")
{
    cycleTimeLabel_ = new gw::Label(this, zarn::translate(u"Priority Group Cycle Time [ms]"));
    cycleTime_ = new gw::SpinBox(this, 0, 65535, kDefaultCycleTime);
    cycleDrag_ = gw::DragValueController::attach(cycleTimeLabel_, cycleTime_);
    // A drag on the label changes the value many times: one step for all of it.
    gw::DragValueController::dragStarted().connect(this, [this] {
        // The drag signals are shared by all drag controllers, so the test on cycleDrag_ picks out
        // this label. The scope then lives until the drag ends, and the scopes that
        // onCycleTimeChanged opens meanwhile fall within it.
        if (cycleDrag_ != nullptr && cycleDrag_->isDragging() && setup_ && rulesGauge())
            cycleDragStep_ = std::make_unique<SetupUndoScope>(
                SetupModel::UndoScope(*setup_, "Set LED Priority Group Cycle Time"));
    });
    gw::DragValueController::dragFinished().connect(this, [this] { cycleDragStep_.reset(); });
    addGroup_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Add Group"), panelIcon(u"plus.png"));
    addRule_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Add Rule"), panelIcon(u"plus.png"));
    edit_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Edit"), panelIcon(u"pencil.png"));
    remove_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Remove"), panelIcon(u"delete.png"));

    tree_ = new gw::TreeGrid(this);
    tree_->SetMinSize(wxSize(-1, FromDIP(kTreeMinHeight)));
    tree_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    tree_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    tree_->setToggleOnActivate(false);
    if (gw::GridHeader* header = gw::GridHeader::create(*tree_))
        header->connectSort(sort_);
    // Turns the resource name that the model gives under kIconRole into a bitmap. out is emptied
    // first, so a row without an icon stays blank.
    renderer_ = std::make_unique<gw::BitmapGridCellRenderer>(
        [](void*, const gw::GridCellRenderInfo& info, wxBitmap& out) {
            out = wxBitmap();
            zarn::Model* model = info.grid != nullptr ? info.grid->cellModel() : nullptr;
            if (model == nullptr || zarn::AppObject::instance() == nullptr)
                return;
            const zarn::Variant icon = model->value(info.grid->cellIndex(info.row, info.column), zarn::kIconRole);
            const zarn::String name = icon.toString();
            if (!name.empty())
                out = gw::iconBitmap(gw::Icon(zarn::findThemedResource(name)), info.window);
        },
        nullptr);
    tree_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(renderer_.get()));

    gw::setHelpId("LEDRulesSetup/priority_group_cycle_time_label", cycleTimeLabel_);
    gw::setHelpId("LEDRulesSetup/priority_group_cycle_time", cycleTime_);
    gw::setHelpId("LEDRulesSetup/add_group", addGroup_);
    gw::setHelpId("LEDRulesSetup/add_rule", addRule_);
    gw::setHelpId("LEDRulesSetup/edit", edit_);
    gw::setHelpId("LEDRulesSetup/remove", remove_);
    gw::setHelpId("LEDRulesSetup/tree", tree_);

    const int gap = gw::standardSpacing();
    auto* cycleRow = new wxFlexGridSizer(2, 0, gap);
    cycleRow->AddGrowableCol(1);
    cycleRow->Add(cycleTimeLabel_, wxSizerFlags().CentreVertical());
    cycleRow->Add(cycleTime_, wxSizerFlags().CentreVertical());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(addGroup_, wxSizerFlags().CentreVertical());
    buttons->Add(addRule_, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));
    buttons->Add(edit_, wxSizerFlags().CentreVertical().Border(wxLEFT, gap));
    buttons->AddStretchSpacer();
    buttons->Add(remove_, wxSizerFlags().CentreVertical());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(cycleRow, wxSizerFlags().Expand().Border(wxALL, gap));
    sizer->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gap));
    sizer->Add(tree_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gap));
    SetSizer(sizer);

    addGroup_->clicked().connect(this, [this] { onAddGroup(); });
    addRule_->clicked().connect(this, [this] { onAddRule(); });
    edit_->clicked().connect(this, [this] { editCurrent(); });
    remove_->clicked().connect(this, [this] { removeSelected(); });
    tree_->activated().connect(this, [this](zarn::ModelIndex) { editCurrent(); });
    tree_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { updateButtons(); });
    tree_->dragRequested().connect(this, [this](gw::GridCellEvent& event) { onDragBegin(event); });
    tree_->contextMenuAt().connect(this,
                                   [this](zarn::ModelIndex index, wxPoint point) { onTreeContextMenu(index, point); });
    cycleTime_->valueChanged.connect(this, [this](int value) { onCycleTimeChanged(value); });
    updateButtons();
}

LEDRulesSetup::~LEDRulesSetup()
{
    cycleDragStep_.reset();
    if (model_)
        settings().saveToApp();
    unwatch(rulesGauge_);
    // The tree is a child window and is destroyed by the window base class, after this class's
    // members. It must let go of the sort proxy, the model and the renderer here, or it would hold
    // pointers to freed objects.
    tree_->setViewProxy(nullptr);
    tree_->setModel(nullptr);
    tree_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(nullptr));
    sort_.setSorter(nullptr);
    model_.reset();
}

// Built afresh at each call, so it works on the tree's present columns: they are saved before a
// model goes and loaded once a new one is in place.
zarn::SettingsPropertyList LEDRulesSetup::settings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::GridColumnsSetting(tree_, u"LEDRulesSetup/columns"));
    return list;
}

// Users go before what they use: the tree drops the proxy and the model, then the sorter drops the
// model, and only then is it freed.
void LEDRulesSetup::dropModel()
{
    tree_->setViewProxy(nullptr);
    tree_->setModel(nullptr);
    sort_.setSource(nullptr);
    sort_.setSorter(nullptr);
    model_.reset();
}

void LEDRulesSetup::setSetup(std::shared_ptr<Setup> setup)
{
    if (model_)
        settings().saveToApp();
    // The windows edit items of the old setup. Setting the same setup again rebuilds the model but
    // leaves them open.
    if (setup != setup_)
        closeDialogs();
    // An undo scope is opened on a setup and has to end before setup_ is replaced.
    cycleDragStep_.reset();
    unwatch(rulesGauge_);
    dropModel();
    setup_ = std::move(setup);
    updateButtons();
    auto model = std::dynamic_pointer_cast<SetupModel>(setup_);
    const LEDLayout* layout = setup_ ? setup_->displayTypeInfo().leds.get() : nullptr;
    // The page then stays empty, and a null model_ is what the other methods test for it.
    if (!model || layout == nullptr || !layout->supportsLedRules)
        return;
    try {
        model_ = std::make_unique<leds::LEDRulesModel>(model);
        sort_.setSorter(model_.get());
        tree_->setModel(model_.get());
        tree_->setViewProxy(&sort_);
        // The default width comes before loadFromApp below, so that stored column settings are
        // applied on top of it.
        tree_->setColWidth(0, static_cast<float>(FromDIP(kNameColumnWidth)));
        refresh();
        settings().loadFromApp();
    } catch (const zarn::Exception& error) {
        // Takes back whichever of the steps above were done, so a failure ends in the same empty
        // page as an unsupported display.
        dropModel();
        gw::messageBoxOrQueue(error.message(), this);
    }
    updateButtons();
}

// Looked up anew at each call: rulesGauge_ is only the item being watched and may lag behind until
// the next refresh. Null without a setup, or when its LED setup is not a channels::LEDSetup.
zarn::RCPtr<SetupItem> LEDRulesSetup::rulesGauge() const
{
    const auto* leds = setup_ ? dynamic_cast<const channels::LEDSetup*>(&setup_->ledSetup()) : nullptr;
    return leds != nullptr ? leds->ruleSetupItem() : nullptr;
}

void LEDRulesSetup::refresh()
{
    if (!setup_)
        return;
    const Updating updating(*this);
    // Followed, so that undo and edits elsewhere show here too.
    zarn::RCPtr<SetupItem> gauge = rulesGauge();
    // Comes before the null test below, so that a rules item that has gone reaches watch too.
    if (gauge.get() != rulesGauge_.get())
        watch(rulesGauge_, gauge);
    if (!gauge)
        return;
    uint16_t cycle = kDefaultCycleTime;
    if (!gauge->getValueTP<uint16_t>(VID_MILLISECS, &cycle))
        cycle = kDefaultCycleTime;
    cycleTime_->setValue(cycle);
}

void LEDRulesSetup::onCycleTimeChanged(int value)
{
    if (updating_ || !setup_)
        return;
    const zarn::RCPtr<SetupItem> gauge = rulesGauge();
    if (!gauge)
        return;
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Set LED Priority Group Cycle Time");
    // The box runs from 0 to 65535, exactly the range of the stored type, so the cast loses
    // nothing.
    gauge->insertValueT<uint16_t>(VID_MILLISECS, static_cast<uint16_t>(value));
}

void LEDRulesSetup::updateButtons()
{
    remove_->Enable(!tree_->selection().isEmpty());
}

// ---- names ----

bool LEDRulesSetup::isRuleNameFree(Setup& setup, const std::string& name, const SetupItem* excepted)
{
    return leds::isRuleNameFree(setup, name, excepted);
}

bool LEDRulesSetup::isGroupNameFree(Setup& setup, const std::string& name, const SetupItem* excepted)
{
    return leds::isGroupNameFree(setup, name, excepted);
}

// Splits off trailing digits and counts up from them until isFree accepts: Rule 9 tries Rule 10,
// then Rule 11. A name without digits starts at 1, so Rule gives Rule1, and leading zeros are
// lost: Rule 007 gives Rule 8. An empty isFree accepts the first candidate. The loop has no other
// end, so isFree has to accept some name eventually.
std::string LEDRulesSetup::duplicateName(const std::string& name, const std::function<bool(const std::string&)>& isFree)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    std::string prefix = name.substr(0, digits);
    uint64_t n = 1;
    if (digits < name.size()) {
        // A long run of digits saturates instead of wrapping round to a taken small number.
        uint64_t parsed = 0;
        for (size_t i = digits; i < name.size(); ++i) {
            const auto digit = static_cast<uint64_t>(name[i] - '0');
            // The limit is tested before multiplying. With kMax at 18446744073709551615, the
            // digits 1844674407370955161 may still be followed by a 5, which gives kMax itself,
            // while a 6 makes the quotient one smaller and saturates. Once at kMax, parsed stays
            // there for any further digits.
            parsed = parsed > (kMax - digit) / 10 ? kMax : parsed * 10 + digit;
        }
        n = parsed == kMax ? kMax : parsed + 1;
    }
    for (;;) {
        const std::string candidate = prefix + std::to_string(n);
        if (!isFree || isFree(candidate))
            return candidate;
        if (n == kMax) {
            // No higher number: count on after the saturated one.
            prefix = candidate;
            n = 1;
            continue;
        }
        ++n;
    }
}

// Asks until the name is free or the answer is empty, and then returns an empty name. last is both
// the text offered and the place where each answer is kept: after a clash the user edits the
// refused name, and the next call offers the last one typed. isFree is called without a test and
// must not be empty.
std::string LEDRulesSetup::askName(const zarn::String& caption, const zarn::String& prompt, const char16_t* clash,
                                   std::string& last, const std::function<bool(const std::string&)>& isFree)
{
    for (;;) {
        const zarn::String answer =
            gw::msgbox::AppGetTextFromUser(prompt, zarn::fromUtf8(last.c_str()), panelIcon(u"plus.png"), this, caption);
        if (answer.empty())
            return {};
        last = zarn::toUtf8(answer);
        if (isFree(last))
            return last;
        gw::messageBoxOrQueue(zarn::translate(clash).arg(answer), this);
    }
}

// ---- adding ----

void LEDRulesSetup::onAddGroup()
{
    // An empty page (no setup, or a display without rules) adds nothing.
    if (!setup_ || !model_)
        return;
    const std::string name =
        askName(zarn::translate(u"Add Group"), zarn::translate(u"Group Name"), u"A group named \"%0\" already exists.",
                lastGroupName_, [this](const std::string& n) { return isGroupNameFree(*setup_, n, nullptr); });
    if (!name.empty())
        addGroup(name);
}

void LEDRulesSetup::onAddRule()
{
    // An empty page (no setup, or a display without rules) adds nothing.
    if (!setup_ || !model_)
        return;
    const std::string name =
        askName(zarn::translate(u"Add Rule"), zarn::translate(u"Rule Name"), u"A rule named \"%0\" already exists.",
                lastRuleName_, [this](const std::string& n) { return isRuleNameFree(*setup_, n, nullptr); });
    if (!name.empty())
        addRuleToCurrentGroup(name);
}

zarn::RCPtr<SetupItem> LEDRulesSetup::addGroup(const std::string& name)
{
    if (!setup_)
        return nullptr;
    zarn::RCPtr<SetupItem> group;
    {
        // The scope closes before the edit window opens, so what is changed there is not part of
        // this step.
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Add Group");
        if (const zarn::RCPtr<SetupGroup> groups = groupsOf(*setup_))
            group = groups->append();
        if (group)
            group->setUtf8(VID_NAME, name.c_str());
    }
    if (group) {
        showAdded(group);
        editGroup(group);
    }
    return group;
}

zarn::RCPtr<SetupItem> LEDRulesSetup::addRuleToCurrentGroup(const std::string& name)
{
    if (!setup_)
        return nullptr;
    // A selected rule stands for its group. With nothing selected the first group takes the rule;
    // with no group at all nothing is added.
    zarn::RCPtr<SetupItem> group = currentItem();
    if (group && group->tid() == TID_LED_RULE)
        group = group->parentItem();
    if (!group || group->tid() != TID_LED_GROUP) {
        const zarn::RCPtr<SetupGroup> groups = groupsOf(*setup_);
        group = groups ? groups->item(0) : nullptr;
    }
    if (!group)
        return nullptr;
    return addRule(name, group);
}

zarn::RCPtr<SetupItem> LEDRulesSetup::addRule(const std::string& name, const zarn::RCPtr<SetupItem>& group)
{
    if (!setup_ || !group)
        return nullptr;
    zarn::RCPtr<SetupItem> rule;
    {
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Add Rule");
        rule = group->appendChild(TID_LED_RULE);
        if (rule) {
            rule->setUtf8(VID_NAME, name.c_str());
            // Within the same scope, so that one undo takes away the rule and its condition
            // together.
            addDefaultCondition(rule);
        }
    }
    if (rule) {
        showAdded(rule);
        editRule(rule);
    }
    return rule;
}

void LEDRulesSetup::showAdded(const zarn::RCPtr<SetupItem>& item)
{
    if (!setup_ || !model_)
        return;
    // Delivers pending notifications first, so that the model can have a row for the new item when
    // it is looked up.
    setup_->flushNodeNotifications();
    const zarn::ModelIndex index = model_->indexForItem(item, 0);
    if (!index.isValid())
        return;
    // The page's keys go to the new row: a key pressed once its window
    // closes acts on the row, never on the Add button a second time.
    tree_->setBaseSelection(zarn::ModelSelection(index));
    tree_->ensureBaseIndexVisible(index);
    if (wxWindow* rows = tree_->viewport())
        rows->SetFocus();
}

void LEDRulesSetup::addDefaultCondition(const zarn::RCPtr<SetupItem>& rule)
{
    if (!rule)
        return;
    const zarn::RCPtr<SetupItem> condition = rule->appendChild(TID_CONDITION);
    if (!condition)
        return;
    condition->insertValueT<uint8_t>(VID_COMPARATOR, kDefaultComparator);
    condition->insertValueT<double>(VID_DOUBLE, 0.0);
}

// ---- editing ----

zarn::RCPtr<SetupItem> LEDRulesSetup::itemOfBaseIndex(const zarn::ModelIndex& index) const
{
    // Takes an index of the model, not of the tree: a tree row must pass through mapFromView
    // first, or sorting would lead to another item.
    return model_ && index.isValid() ? model_->itemForIndex(index) : nullptr;
}

zarn::RCPtr<SetupItem> LEDRulesSetup::currentItem() const
{
    if (!model_)
        return nullptr;
    // secondarySelection already holds model indices and wins over the current row, which is a
    // view row and needs mapping. With several items selected the first counts.
    const zarn::ModelSelection& base = tree_->secondarySelection();
    if (!base.isEmpty())
        return itemOfBaseIndex(base.first());
    if (tree_->currentRow() < 0)
        return nullptr;
    return itemOfBaseIndex(tree_->mapFromView(tree_->index(tree_->currentRow(), 0)));
}

void LEDRulesSetup::editCurrent()
{
    const zarn::RCPtr<SetupItem> item = currentItem();
    if (!item || !item->isValid())
        return;
    if (item->tid() == TID_LED_GROUP)
        editGroup(item);
    else if (item->tid() == TID_LED_RULE)
        editRule(item);
}

void LEDRulesSetup::editGroup(const zarn::RCPtr<SetupItem>& group)
{
    editItem(group, zarn::translate(u"Edit Group"));
}

void LEDRulesSetup::editRule(const zarn::RCPtr<SetupItem>& rule)
{
    editItem(rule, zarn::translate(u"Edit Rule"));
}

// An entry goes when its item has left the setup or its window is gone or going. The weak
// reference turns null by itself when a window is destroyed. A window still open is only forgotten
// here, not closed.
void LEDRulesSetup::pruneDialogs()
{
    std::erase_if(openDialogs_, [](const auto& entry) {
        return !entry.first || !entry.first->isValid() || !entry.second || entry.second->IsBeingDeleted();
    });
}

std::vector<wxWindow*> LEDRulesSetup::openDialogs()
{
    pruneDialogs();
    std::vector<wxWindow*> dialogs;
    for (const auto& entry : openDialogs_)
        dialogs.push_back(entry.second.get());
    return dialogs;
}

void LEDRulesSetup::closeDialogs()
{
    // Destroying a top-level window may take effect only later, so one already on its way out is
    // skipped and not destroyed twice.
    for (auto& entry : openDialogs_)
        if (wxWindow* dialog = entry.second.get(); dialog != nullptr && !dialog->IsBeingDeleted())
            dialog->Destroy();
    openDialogs_.clear();
}

void LEDRulesSetup::editItem(const zarn::RCPtr<SetupItem>& item, const zarn::String& title)
{
    if (!item || !item->isValid())
        return;
    // Needed before the loop: afterwards every entry has a live window, so dialog is used there
    // without a null test.
    pruneDialogs();
    for (const auto& entry : openDialogs_) {
        if (entry.first.get() != item.get())
            continue;
        wxWindow* dialog = entry.second.get();
        dialog->Show();
        dialog->Raise();
        // GTK's request yields to the running event loop: none, no request.
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(dialog); top != nullptr && wxEventLoopBase::GetActive())
            top->RequestUserAttention();
        return;
    }
    const DialogMaker& maker = dialogMaker();
    wxWindow* dialog = maker ? maker(this, item, title) : nullptr;
    if (dialog == nullptr)
        return;
    dialog->Show();
    // The window opened for the item takes the keys typed next.
    dialog->Raise();
    openDialogs_.emplace_back(item, wxWeakRef<wxWindow>(dialog));
}

void LEDRulesSetup::removeSelected()
{
    if (!setup_ || !model_)
        return;
    // Collected first and removed afterwards, since removing items changes the tree and with it
    // the selection being walked.
    std::vector<zarn::RCPtr<SetupItem>> doomed;
    for (const zarn::ModelIndex& index : tree_->secondarySelection()) {
        const zarn::RCPtr<SetupItem> item = itemOfBaseIndex(index);
        if (!item || item->isPredefined())
            continue;
        // Several indices can lead to one item, for instance one for each column; it is taken
        // once.
        bool seen = false;
        for (const auto& taken : doomed)
            seen = seen || taken.get() == item.get();
        if (!seen)
            doomed.push_back(item);
    }
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Remove LED Rules/Groups");
    for (const auto& item : doomed)
        // A rule whose group went before it went with the group.
        if (item->isValid())
            item->remove();
}

// The copy takes the rule's name with the next free number: a copy of Rule 3 becomes Rule 5 when
// Rule 4 is taken. Returns null for a rule that has left the setup or has no parent.
zarn::RCPtr<SetupItem> LEDRulesSetup::duplicateRule(const zarn::RCPtr<SetupItem>& rule)
{
    if (!setup_ || !rule || !rule->isValid())
        return nullptr;
    const zarn::RCPtr<SetupItem> group = rule->parentItem();
    if (!group)
        return nullptr;
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Duplicate LED Rule");
    Setup& setup = *setup_;
    const std::string name =
        duplicateName(nameOf(rule), [&setup](const std::string& n) { return isRuleNameFree(setup, n, nullptr); });
    return rule->duplicate(name);
}

std::unique_ptr<wxMenu> LEDRulesSetup::contextMenuFor(const zarn::ModelIndex& index)
{
    const zarn::RCPtr<SetupItem> item = itemOfBaseIndex(index);
    if (!item || item->tid() != TID_LED_RULE)
        return nullptr;
    auto menu = std::make_unique<gw::MenuPopup>();
    // The action holds the item and not the index, which could point elsewhere once rows change;
    // duplicateRule tests that the item is still valid.
    menu->appendItem(gw::toWx(zarn::translate(u"Duplicate").str()), [this, item] { duplicateRule(item); });
    return menu;
}

void LEDRulesSetup::onTreeContextMenu(const zarn::ModelIndex& index, const wxPoint& point)
{
    // PopupMenu returns once the menu is closed, so the menu may end with this block. The point
    // comes in screen coordinates, and PopupMenu wants those of the panel.
    if (const std::unique_ptr<wxMenu> menu = contextMenuFor(index))
        PopupMenu(menu.get(), ScreenToClient(point));
}

// ---- commands ----

bool LEDRulesSetup::isFocusInTree() const
{
    // The focus may sit on a child of the tree such as its viewport, so the parents are searched.
    // With the focus in the cycle time box, for example, the can... tests below say no.
    return isWithin(wxWindow::FindFocus(), tree_);
}

bool LEDRulesSetup::canSelectAll()
{
    return isFocusInTree();
}

bool LEDRulesSetup::canSelectNone()
{
    return isFocusInTree();
}

bool LEDRulesSetup::canCopy()
{
    return isFocusInTree() && !tree_->selection().isEmpty();
}

bool LEDRulesSetup::canPaste()
{
    return isFocusInTree();
}

bool LEDRulesSetup::canDelete()
{
    return isFocusInTree() && !tree_->selection().isEmpty();
}

void LEDRulesSetup::selectAll()
{
    if (!isFocusInTree() || !model_)
        return;
    // Only the top level is selected, that is the groups; their rules are not selected one by one.
    zarn::ModelSelection groups;
    const int count = model_->rowCount(zarn::modelRoot());
    for (int row = 0; row < count; ++row)
        groups.add(model_->index(row, 0, zarn::modelRoot()));
    tree_->setBaseSelection(groups);
}

void LEDRulesSetup::selectNone()
{
    if (isFocusInTree())
        tree_->clearSelection();
}

void LEDRulesSetup::copy()
{
    if (!model_ || tree_->secondarySelection().isEmpty())
        return;
    leds::LEDRulesCopyData data(model_.get());
    data.copySelection(tree_->secondarySelection());
    data.writeToClipboard();
}

void LEDRulesSetup::paste()
{
    if (!model_)
        return;
    leds::LEDRulesCopyData data(model_.get());
    if (!data.readFromClipboard())
        return;
    // With nothing selected the data gets an invalid index as its place. What was pasted becomes
    // the selection; if nothing was, the old one stays.
    const zarn::ModelSelection& base = tree_->secondarySelection();
    const zarn::ModelSelection pasted = data.paste(base.isEmpty() ? zarn::ModelIndex::invalid() : base.first());
    if (!pasted.isEmpty())
        tree_->setBaseSelection(pasted);
}

bool LEDRulesSetup::deleteSelection()
{
    removeSelected();
    return true;
}

// ---- dragging ----

void LEDRulesSetup::onDragBegin(gw::GridCellEvent& event)
{
    const wxMouseEvent* mouse = event.mouse;
    // The drag needs to know which button is held: with several down, left wins over middle and
    // middle over right, and with none there is no drag.
    const int button = mouse == nullptr  ? 0
                       : mouse->LeftIsDown()   ? wxMOUSE_BTN_LEFT
                       : mouse->MiddleIsDown() ? wxMOUSE_BTN_MIDDLE
                       : mouse->RightIsDown()  ? wxMOUSE_BTN_RIGHT
                                               : 0;
    if (button == 0)
        return;
    // Positions come in the coordinates of the window that saw the press.
    const wxWindow* seen = dynamic_cast<const wxWindow*>(mouse->GetEventObject());
    if (seen == nullptr)
        seen = tree_->viewport();
    gw::startDrag(this, button, (seen != nullptr ? seen : tree_)->ClientToScreen(mouse->GetPosition()), this);
}

bool LEDRulesSetup::overThisPanel(const wxPoint& screenPoint) const
{
    // A drag begun elsewhere is refused even over this panel, because what a drop moves is this
    // tree's own selection.
    return gw::DragEventHandler::instance().source() == this &&
           isWithin(gw::DragEventHandler::windowAt(screenPoint), this);
}

void LEDRulesSetup::showCursor(int cursor)
{
    cursor_ = cursor;
    if (wxWindow* window = gw::DragEventHandler::instance().captureWindow())
        window->SetCursor(wxCursor(static_cast<wxStockCursor>(cursor)));
}

void LEDRulesSetup::dragEnter(const wxPoint& point)
{
    // Taken at the start of the drag: drop moves dragged_ and does not ask the tree for its
    // selection again.
    dragged_ = tree_->secondarySelection();
    dragKind_ = 0;
    std::set<uint16_t> kinds;
    bool firstGroup = false;
    for (const zarn::ModelIndex& index : dragged_) {
        const zarn::RCPtr<SetupItem> item = itemOfBaseIndex(index);
        if (!item)
            continue;
        kinds.insert(item->tid());
        firstGroup = firstGroup || (item->tid() == TID_LED_GROUP && item->index() == 0);
    }
    // dragKind_ stays 0, which dragOver refuses everywhere, for a mix of rules and groups and
    // whenever the first group, index 0, is among them. Two rules give TID_LED_RULE.
    if (kinds.size() == 1 && !firstGroup)
        dragKind_ = *kinds.begin();
    dragOver(point);
}

void LEDRulesSetup::dragOver(const wxPoint& point)
{
    bool possible = false;
    if (dragKind_ != 0 && model_ && tree_->viewport() != nullptr && overThisPanel(point)) {
        const wxPoint client = tree_->viewport()->ScreenToClient(point);
        const zarn::ModelIndex under = tree_->indexAtClient(client.x, client.y);
        const zarn::ModelIndex row = under.row() >= 0
                                         ? zarn::ModelIndex(under.row(), static_cast<int>(zarn::ModelIndex::kNoColumn))
                                         : zarn::ModelIndex::invalid();
        const zarn::RCPtr<SetupItem> item = row.isValid() ? itemOfBaseIndex(tree_->mapFromView(row)) : nullptr;
        if (item) {
            const wxRect rect = tree_->rowRect(row.row());
            const int t = rect.y;
            const int h = rect.height;
            const int y = client.y;
            const uint16_t kind = item->tid();
            // A rule goes into a group only over the middle of its row. For a row at 100 with
            // height 30 the bounds are 110 and 119, both excluded, so y from 111 to 118 counts.
            if (kind == TID_LED_GROUP && dragKind_ == TID_LED_RULE && t + h / 3 < y && y < t + h - h / 3 - 1) {
                tree_->setDropInsertion(zarn::ModelIndex::invalid(), 0);
                tree_->setDropHighlight(row);
                possible = true;
            } else if (kind == dragKind_ && !(kind == TID_LED_GROUP && item->index() == 0)) {
                // Same kind on both sides: the dragged items go beside this row. For a row at 100
                // with height 30, y below 115 inserts above it and the rest below it. A group
                // cannot be placed beside the first group, on either side. The highlight is
                // cleared so that only one kind of mark is left for drop.
                tree_->setDropHighlight(zarn::ModelIndex::invalid());
                tree_->setDropInsertion(row, y < t + h / 2 ? 1 : 0);
                possible = true;
            }
        }
    }
    if (possible) {
        showCursor(wxCURSOR_RIGHT_ARROW);
    } else {
        tree_->clearDropIndicators();
        showCursor(wxCURSOR_NO_ENTRY);
    }
}

bool LEDRulesSetup::drop(bool cancelled, const wxPoint& point)
{
    // The marks left by dragOver are the only record of where to drop, so they are read before
    // being cleared. Without a mark nothing is moved.
    const zarn::ModelIndex insertion = tree_->dropInsertion();
    const bool above = tree_->dropInsertAbove() != 0;
    const zarn::ModelIndex into = tree_->dropHighlight();
    tree_->clearDropIndicators();
    if (cancelled || !model_ || !overThisPanel(point))
        return false;
    int mode = leds::LEDRulesModel::kDropBefore;
    zarn::ModelIndex target;
    if (insertion.isValid() && insertion.row() >= 0) {
        mode = above ? leds::LEDRulesModel::kDropBefore : leds::LEDRulesModel::kDropAfter;
        target = tree_->mapFromView(insertion);
    } else if (into.isValid() && into.row() >= 0) {
        mode = leds::LEDRulesModel::kDropInto;
        target = tree_->mapFromView(into);
    } else {
        return false;
    }
    zarn::ModelSelection result;
    if (!model_->insertSelection(mode, target, dragged_, &result))
        return false;
    tree_->setBaseSelection(result);
    return true;
}

void LEDRulesSetup::dragLeave()
{
    tree_->clearDropIndicators();
    // dragKind_ is left alone; the next dragEnter sets it again.
    dragged_.clear();
    showCursor(wxCURSOR_ARROW);
}

} // namespace vantic::setuptab
