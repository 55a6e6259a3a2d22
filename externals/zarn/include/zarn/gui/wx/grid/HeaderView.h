#pragma once
// The column header of the library's grids: a ZarnWxHeaderCtrl whose items are
// a model's column headings. It shows one sort mark, cycles it on clicks when
// asked to, can keep the last column filling the width, shows each column's
// tooltip and reports resizes, clicks and sort changes through signals.

#include <map>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/ZarnWxHeaderCtrl.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelSortPolicy.h"

namespace zarn::gui::wx {

// Both number their marks 0 none, 1 ascending, 2 descending; anything else is none.
ModelSortMode toModelSortMode(ZarnWxHeaderSort sort) noexcept;
ZarnWxHeaderSort toHeaderSort(ModelSortMode mode) noexcept;

class HeaderView : public ZarnWxHeaderCtrl, public GuardedObject {
public:
    // The two numbers are not used.
    explicit HeaderView(wxWindow* parent, int = 0, int = 0);
    ~HeaderView() override;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // Follows the model's column headings; null or a dead model removes every item.
    void setModel(Model* model);
    Model* model() const noexcept { return model_.get(); }

    // Every repaint request first brings the items up to the model's headings.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void refreshItems();

    // Marks one column (clearing the others) and announces it; nothing when
    // the column has that mark already.
    void setSortIndicator(int column, ZarnWxHeaderSort sort);
    void setSortIndicator(int column, ModelSortMode mode) { setSortIndicator(column, toHeaderSort(mode)); }
    // The mark a column takes on its first click; ascending when none is set.
    void setInitialSortOrder(int column, ModelSortMode order);
    ModelSortMode initialSortOrder(int column) const;
    void setColumnWidth(int column, int width);
    void enableClickSorting() noexcept { clickSorting_ = true; }
    // Gives the last column what the others leave of the client width (at least 1).
    void fitLastColumn();
    bool isTracking() const noexcept { return tracking_; }

    bool stretchLastColumn = false;
    // The only column whose clicks sort; -1: every column.
    int sortableColumn = -1;

    Signal<int, int> columnResized;
    Signal<int> columnClicked;
    Signal<int> columnRightClicked;
    Signal<int, ZarnWxHeaderSort> sortChanged;
    Signal<int, ModelSortMode> sortModeChanged;

private:
    void announceSort(int column, ZarnWxHeaderSort sort);
    void onSize(wxSizeEvent& event);
    void onBeginTrack(ZarnWxHeaderEvent& event);
    void onTrack(ZarnWxHeaderEvent& event);
    void onEndTrack(ZarnWxHeaderEvent& event);
    void onClick(ZarnWxHeaderEvent& event);
    void onRightClick(ZarnWxHeaderEvent& event);
    void onMotion(wxMouseEvent& event);

    GuardedPtr<Model> model_;
    SignalConnection modelConnection_;
    bool tracking_ = false;
    bool clickSorting_ = false;
    bool settingWidth_ = false;
    std::map<int, ModelSortMode> initialSortOrders_;
};

} // namespace zarn::gui::wx
