#pragma once
// The channel list that the channel tabs share: the unified channels of the
// open setup that pass the owner's filter, in a sortable one-column grid
// whose names are edited in place, with "Show Predefined" and buttons that
// add and remove channels. Rows copy their names, drag as a channel list and
// are found by typing.

#include <channels/model/ChannelFilterModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/model/ModelProxyGet.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dataobj.h>

class Channel;
class Setup;
class SetupItem;

namespace zarn {
class ModelEditorFactory;
}

namespace zarn::gui::wx {
class Button;
class CheckBox;
class HeaderView;
class IconLabel;
class MenuPopup;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace channels {

class ChannelListPanel : public zarn::gui::wx::Panel {
public:
    using ViewProxy = zarn::ModelProxyGet<ChannelFilterModel>;

    // Filter flags 0 stand for 16 (user channels).
    ChannelListPanel(wxWindow* parent, uint32_t filterFlags);
    ~ChannelListPanel() override;

    // --- set by the owner ---
    // The add button then makes the display's default channel kind.
    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    void setNewChannelKind(int kind) noexcept { newChannelKind_ = kind; }
    int newChannelKind() const noexcept { return newChannelKind_; }
    // Presents the rows; null for the panel's own. Not owned: the owner keeps
    // it as long as the panel.
    void setViewProxy(ViewProxy* proxy);
    // Cell editors; null for the unified channel model's name editor. Not owned.
    void setEditorFactory(zarn::ModelEditorFactory* factory);
    void setCellRenderer(zarn::RCPtr<zarn::gui::wx::GridCellRenderer> renderer);
    void setEmptyText(const zarn::String& text);
    void setColumnProportions(const std::vector<float>& proportions);
    void hideShowPredefined();

    // --- state ---
    ChannelFilterModel* model() const noexcept { return model_.get(); }
    uint32_t filterFlags() const noexcept { return filterFlags_; }

    // The row of the channel standing for the item, selected and scrolled to;
    // false without a model or such a row.
    bool selectItem(const zarn::RCPtr<SetupItem>& item);
    // The channel of the one selected row; empty for none or several.
    zarn::GuardedPtr<Channel> getSelectedChannel() const;
    // In ascending row order of the model.
    std::vector<zarn::GuardedPtr<Channel>> selectedChannels() const;
    void selectChannels(const std::vector<zarn::GuardedPtr<Channel>>& channels);
    // The grid's selection in the model's terms.
    zarn::ModelSelection selection() const;

    // --- operations ---
    void rebind();
    void updateButtons();
    void addChannel();
    // Refusals (a predefined channel) are shown and change nothing.
    void removeSelected();
    // The names of the selected rows, one a line, as plain text on the clipboard.
    void copyNames();
    // The menu of a right click on the model row; made, not shown.
    std::unique_ptr<zarn::gui::wx::MenuPopup> createContextMenu(const zarn::ModelIndex& index);
    void onGridContextMenu(const zarn::ModelIndex& index);
    // The selected rows' channels as a channel list for a drag.
    std::unique_ptr<wxDataObject> createDragData() const;

    // --- parts ---
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::HeaderView* header() const noexcept { return header_; }
    zarn::ModelProxySort& sortProxy() noexcept { return sortProxy_; }
    zarn::gui::wx::CheckBox* showPredefinedBox() const noexcept { return showPredefined_; }
    zarn::gui::wx::Button* addButton() const noexcept { return addButton_; }
    zarn::gui::wx::Button* removeButton() const noexcept { return removeButton_; }
    zarn::gui::wx::IconLabel* emptyLabel() const noexcept { return emptyLabel_; }
    zarn::gui::wx::GridKbdFindController& findController() noexcept { return findController_; }

    // Bound to a model or unbound (empty then).
    zarn::Signal<zarn::GuardedPtr<ChannelFilterModel>> modelChanged;
    zarn::Signal<const zarn::ModelSelection&> selectionChanged;
    // Posted to the GUI thread's queue: the grid scrolls to its current row
    // once re-sorted rows are in place.
    zarn::Signal<> ensureVisibleRequest;
    // "Show in CAN tab" chosen for the channel's setup item; the window that
    // has a CAN tab connects it.
    zarn::Signal<const zarn::RCPtr<SetupItem>&> showInCanTabRequested;

private:
    ViewProxy& viewProxy() noexcept { return ownerProxy_ != nullptr ? *ownerProxy_ : ownProxy_; }
    void selectInGrid(const zarn::ModelSelection& selection);
    void onGridSelectionChanged();
    void onDragRequested();
    void postEnsureVisible();
    void restoreSelectionLater();
    void onGridPressed();
    void connectModel();

    std::shared_ptr<Setup> setup_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> model_;
    uint32_t filterFlags_;
    int newChannelKind_ = 7;
    ViewProxy* ownerProxy_ = nullptr;
    zarn::ModelEditorFactory* editorFactory_ = nullptr;
    zarn::RCPtr<zarn::gui::wx::GridCellRenderer> cellRenderer_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::HeaderView* header_ = nullptr;
    ViewProxy ownProxy_;
    zarn::ModelProxySort sortProxy_;
    std::unique_ptr<zarn::ModelSortPolicy> sorter_;
    zarn::gui::wx::GridKbdFindController findController_;
    zarn::gui::wx::CheckBox* showPredefined_ = nullptr;
    zarn::gui::wx::Button* addButton_ = nullptr;
    zarn::gui::wx::Button* removeButton_ = nullptr;
    zarn::gui::wx::IconLabel* emptyLabel_ = nullptr;
    zarn::SignalConnection rowsInserted_;
    zarn::SignalConnection rowsRemoved_;
    zarn::SignalConnection aboutToReset_;
    zarn::SignalConnection modelReset_;
    zarn::SignalConnection rowsChanged_;
    // The channels selected before the rows changed, selected again after.
    std::vector<zarn::GuardedPtr<Channel>> keptSelection_;
    bool holdingSelection_ = false;
    bool restorePending_ = false;
    // Counts the restores asked for; a click since then cancels the one pending.
    unsigned restoreGeneration_ = 0;
};

} // namespace channels
