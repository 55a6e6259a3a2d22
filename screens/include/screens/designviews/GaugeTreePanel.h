#pragma once
// The gauges of the page shown in the editor, in drawing order, by name,
// groups with their members. It follows the page, shows the page's selected
// gauges as its selected rows and tells when the user picks other rows.

#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <wx/treebase.h>

class Gauge;
class SetupModel;
class wxTreeCtrl;

class GaugeTreePanel : public zarn::gui::wx::Panel {
public:
    explicit GaugeTreePanel(wxWindow* parent);

    void setSetup(std::shared_ptr<SetupModel> setup);
    // Fills the tree with the gauges of the page; an unknown page leaves it empty.
    void showPage(uint16_t pageId);
    uint16_t pageId() const noexcept { return pageId_; }
    // Reads the page again.
    void reload();
    // The names of the top-level rows, top to bottom.
    std::vector<wxString> rowNames() const;
    wxTreeCtrl* tree() const noexcept { return tree_; }
    // The gauge a row names; null for none or when it went.
    Gauge* gaugeOf(const wxTreeItemId& row) const;
    // The row of a gauge; not ok when it has none.
    wxTreeItemId rowOf(const Gauge* gauge) const;
    // Selects the rows of the gauges, and no others, without telling.
    void showSelection(const std::vector<std::shared_ptr<Gauge>>& gauges);
    // The gauges of the selected rows, top to bottom.
    std::vector<std::shared_ptr<Gauge>> selectedGauges() const;

    // The user changed the selected rows.
    zarn::Signal<> selectionChosen;

private:
    void appendRows(const wxTreeItemId& parent, const std::vector<std::shared_ptr<Gauge>>& gauges);
    // The tree asks for the width its names need, so a pane beside it does
    // not squeeze them.
    void fitToNames();
    void onSelectionChanged(wxTreeEvent& event);

    // What the rows show, depth first: to tell whether a reload changes them.
    struct ShownRow {
        const Gauge* gauge = nullptr;
        int depth = 0;
        zarn::String name;
        friend bool operator==(const ShownRow&, const ShownRow&) = default;
    };
    std::vector<ShownRow> shown_;
    bool syncing_ = false;
    std::shared_ptr<SetupModel> setup_;
    wxTreeCtrl* tree_ = nullptr;
    uint16_t pageId_ = 0;
};
