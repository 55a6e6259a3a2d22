#pragma once
// The gauges of the page shown in the editor, in drawing order, by name.
// Read-only: it follows the page and tells which gauge a row names.

#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/gui/wx/core/Panel.h"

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
    // The row names, top to bottom.
    std::vector<wxString> rowNames() const;
    wxTreeCtrl* tree() const noexcept { return tree_; }

private:
    std::shared_ptr<SetupModel> setup_;
    wxTreeCtrl* tree_ = nullptr;
    uint16_t pageId_ = 0;
};
