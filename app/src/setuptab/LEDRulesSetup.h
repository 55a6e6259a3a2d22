#pragma once
// The rule-based half of the LED page: the setup's LED groups with their
// rules in a tree, the priority group cycle time, and the commands that add,
// edit, remove, duplicate, copy, paste and move groups and rules. Every edit
// is one undo step; the tree follows the store through its model, the cycle
// time through the rules gauge it is kept on.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/weakref.h>

#include <setup/document/SetupUndoScope.h>

#include "setuptab/SetupPanel.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/settings/SettingsProperty.h"

class wxMenu;

namespace leds {
class LEDRulesModel;
}

namespace zarn::gui::wx {
class BitmapGridCellRenderer;
class Button;
class DragValueController;
class GridCellEvent;
class Label;
class SpinBox;
class TreeGrid;
} // namespace zarn::gui::wx

namespace vantic::setuptab {

class LEDRulesSetup : public SetupPanel, public zarn::gui::wx::IDragHandler, public zarn::gui::wx::IDragSource {
public:
    // Makes the modeless dialog that edits a group or a rule, parented to
    // the panel and titled as asked; null makes none. The LED group and rule
    // dialogs unless another maker is set; setting none brings them back.
    using DialogMaker =
        std::function<wxWindow*(wxWindow* parent, const zarn::RCPtr<SetupItem>& item, const zarn::String& title)>;
    static void setDialogMaker(DialogMaker maker);
    static const DialogMaker& dialogMaker();

    explicit LEDRulesSetup(wxWindow* parent);
    ~LEDRulesSetup() override;

    // SetupPanel
    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;
    void selectAll() override;
    void selectNone() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    bool canCut() override { return false; }
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override;
    bool canSelectNone() override;

    // Rule names are unique across all groups; groups among themselves. The
    // excepted item (null for none) does not count as holding the name.
    static bool isRuleNameFree(Setup& setup, const std::string& name, const SetupItem* excepted);
    static bool isGroupNameFree(Setup& setup, const std::string& name, const SetupItem* excepted);
    // The name a duplicate of a rule named so takes: its trailing number one
    // up (1 appended when it has none), then on while isFree refuses.
    static std::string duplicateName(const std::string& name, const std::function<bool(const std::string&)>& isFree);

    // The page 0 gauge of the display's rules gauge kind; null without one.
    zarn::RCPtr<SetupItem> rulesGauge() const;

    // Ask a name until it is free or the user gives none; then add it.
    void onAddGroup();
    void onAddRule();
    // Each one step; then the new item's dialog opens.
    zarn::RCPtr<SetupItem> addGroup(const std::string& name);
    zarn::RCPtr<SetupItem> addRuleToCurrentGroup(const std::string& name);
    zarn::RCPtr<SetupItem> addRule(const std::string& name, const zarn::RCPtr<SetupItem>& group);
    static void addDefaultCondition(const zarn::RCPtr<SetupItem>& rule);

    // The current row's group or rule in its dialog; an open one is raised.
    void editCurrent();
    void editGroup(const zarn::RCPtr<SetupItem>& group);
    void editRule(const zarn::RCPtr<SetupItem>& rule);
    // The selected items but the predefined ones, in one step.
    void removeSelected();
    // A copy of the rule at the end of its group under duplicateName; null
    // when the rule has no group.
    zarn::RCPtr<SetupItem> duplicateRule(const zarn::RCPtr<SetupItem>& rule);
    // The tree's menu for the row of that base index: "Duplicate" for a
    // rule; null, and no menu shown, for anything else.
    std::unique_ptr<wxMenu> contextMenuFor(const zarn::ModelIndex& index);

    // Whether the keyboard focus is the tree or inside it.
    bool isFocusInTree() const;
    // The item of the tree's current row (its first selected one); null for none.
    zarn::RCPtr<SetupItem> currentItem() const;
    zarn::RCPtr<SetupItem> itemOfBaseIndex(const zarn::ModelIndex& index) const;

    // Dragging rows inside the tree; positions in screen coordinates.
    void dragEnter(const wxPoint& point);
    void dragOver(const wxPoint& point);
    void dragLeave();
    // IDragHandler
    void dragStarted(const wxPoint& point) override { dragEnter(point); }
    void dragMoved(const wxPoint& point) override { dragOver(point); }
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool, const wxPoint&) override { dragLeave(); }
    bool startsImmediately(const wxPoint&) override { return true; }
    // IDragSource
    void sourceFinished(bool) override {}

    // What the panel shows.
    leds::LEDRulesModel* model() const noexcept { return model_.get(); }
    zarn::gui::wx::TreeGrid* tree() const noexcept { return tree_; }
    zarn::ModelProxySort& sortProxy() noexcept { return sort_; }
    zarn::gui::wx::SpinBox* cycleTimeBox() const noexcept { return cycleTime_; }
    zarn::gui::wx::Label* cycleTimeLabel() const noexcept { return cycleTimeLabel_; }
    zarn::gui::wx::Button* addGroupButton() const noexcept { return addGroup_; }
    zarn::gui::wx::Button* addRuleButton() const noexcept { return addRule_; }
    zarn::gui::wx::Button* editButton() const noexcept { return edit_; }
    zarn::gui::wx::Button* removeButton() const noexcept { return remove_; }
    uint16_t dragKind() const noexcept { return dragKind_; }
    // The dialogs still open, pruned first.
    std::vector<wxWindow*> openDialogs();
    // The stock cursor the drag showed last (wxCURSOR_NONE before any).
    int dragCursor() const noexcept { return cursor_; }

private:
    void onCycleTimeChanged(int value);
    void updateButtons();
    void onDragBegin(zarn::gui::wx::GridCellEvent& event);
    void onTreeContextMenu(const zarn::ModelIndex& index, const wxPoint& point);
    void editItem(const zarn::RCPtr<SetupItem>& item, const zarn::String& title);
    // Selects the item's row, shown, with the page's keyboard on it.
    void showAdded(const zarn::RCPtr<SetupItem>& item);
    void pruneDialogs();
    void closeDialogs();
    void dropModel();
    bool overThisPanel(const wxPoint& screenPoint) const;
    void showCursor(int cursor);
    // Asks for a name until isFree takes it; empty when the user gave none.
    std::string askName(const zarn::String& caption, const zarn::String& prompt, const char16_t* clash,
                        std::string& last, const std::function<bool(const std::string&)>& isFree);
    zarn::SettingsPropertyList settings();

    std::unique_ptr<leds::LEDRulesModel> model_;
    zarn::ModelProxySort sort_;
    zarn::gui::wx::Label* cycleTimeLabel_ = nullptr;
    zarn::gui::wx::SpinBox* cycleTime_ = nullptr;
    // Owned by the label.
    zarn::gui::wx::DragValueController* cycleDrag_ = nullptr;
    // Open while the label is dragged.
    std::unique_ptr<SetupUndoScope> cycleDragStep_;
    zarn::gui::wx::Button* addGroup_ = nullptr;
    zarn::gui::wx::Button* addRule_ = nullptr;
    zarn::gui::wx::Button* edit_ = nullptr;
    zarn::gui::wx::Button* remove_ = nullptr;
    zarn::gui::wx::TreeGrid* tree_ = nullptr;
    std::unique_ptr<zarn::gui::wx::BitmapGridCellRenderer> renderer_;
    zarn::RCPtr<SetupItem> rulesGauge_;
    zarn::ModelSelection dragged_;
    uint16_t dragKind_ = 0;
    int cursor_ = 0;
    std::vector<std::pair<zarn::RCPtr<SetupItem>, wxWeakRef<wxWindow>>> openDialogs_;
    std::string lastGroupName_;
    std::string lastRuleName_;
};

} // namespace vantic::setuptab
