#pragma once
// The gauge palette above the screen editor: one square cell per gauge kind
// the setup's display supports, each with the kind's small icon. A selected
// cell is the kind the canvas places on the next click; a double click adds
// one at once; a cell dragged onto the canvas carries the text the canvas
// takes as a new gauge of that kind.

#include <cstdint>
#include <memory>

#include <wx/cursor.h>
#include <wx/dataobj.h>

#include "design/GaugeListModel.h"
#include "panels/AppPanel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/OwningWindowRef.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/model/ModelProxyReflow.h"

class wxFrame;

namespace zarn::gui::wx {
class GridCellRenderer;
class ModelGrid;
struct GridCellEvent;
} // namespace zarn::gui::wx

namespace vantic::design {

class GaugeListPanel : public panels::AppPanel,
                       public zarn::gui::wx::IDragHandler,
                       public zarn::gui::wx::IDragSource {
public:
    explicit GaugeListPanel(wxWindow* parent);
    ~GaugeListPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // Columns for the width (at least one); answers the height the rows need.
    int layoutForWidth(int width);
    // The kind of the first selected cell; 0 for none.
    uint16_t currentTypeCode() const;
    void clearGridSelection();
    // The text a drag of the kind carries.
    static wxString dragText(uint16_t code);

    int cellSize() const noexcept { return cellSize_; }
    GaugeListModel& model() noexcept { return model_; }
    const zarn::ModelProxyReflow& reflow() const noexcept { return reflow_; }
    zarn::gui::wx::ModelGrid* grid() const noexcept { return grid_; }
    // The cell of the row in the grid's viewport.
    wxRect cellRect(int row) const;
    // The stock cursor last shown for a drag (wxCURSOR_NONE before any).
    wxStockCursor dragCursor() const noexcept { return cursor_; }

    // IDragHandler.
    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;
    // IDragSource.
    wxDataObject* dataObject() override { return dragData_.get(); }
    void sourceFinished(bool failed) override;

    // The selected cell became a kind.
    zarn::Signal<uint16_t> kindSelected;
    zarn::Signal<> cellSelectionChanged;
    // A cell was double-clicked.
    zarn::Signal<uint16_t> kindActivated;

private:
    void onGridSelectionChanged();
    void onDragRequested(zarn::gui::wx::GridCellEvent& event);
    uint16_t typeCodeAt(const zarn::ModelIndex& gridIndex) const;
    void showCursor(wxStockCursor cursor);
    void closeDragFrame();

    GaugeListModel model_;
    zarn::ModelProxyReflow reflow_;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    zarn::RCPtr<zarn::gui::wx::GridCellRenderer> renderer_;
    int cellSize_ = 32;
    std::unique_ptr<wxTextDataObject> dragData_;
    zarn::gui::wx::OwningWindowRef<wxFrame> dragFrame_;
    wxStockCursor cursor_ = wxCURSOR_NONE;
};

} // namespace vantic::design
