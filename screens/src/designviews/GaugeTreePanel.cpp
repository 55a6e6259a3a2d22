#include "screens/designviews/GaugeTreePanel.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/core/StringWx.h"

GaugeTreePanel::GaugeTreePanel(wxWindow* parent) : Panel(parent, wxS("GaugeTreePanel"), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_SINGLE | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tree_, 1, wxEXPAND);
    SetSizer(sizer);
}

void GaugeTreePanel::setSetup(std::shared_ptr<SetupModel> setup)
{
    setup_ = std::move(setup);
    Screen* screen = setup_ ? dynamic_cast<Screen*>(&setup_->screen()) : nullptr;
    pageId_ = 0;
    showPage(screen != nullptr && !screen->pageIds().empty() ? screen->pageIds().front() : 0);
}

void GaugeTreePanel::showPage(uint16_t pageId)
{
    pageId_ = pageId;
    reload();
}

void GaugeTreePanel::reload()
{
    tree_->DeleteAllItems();
    const wxTreeItemId root = tree_->AddRoot(wxS(""));
    Screen* screen = setup_ ? dynamic_cast<Screen*>(&setup_->screen()) : nullptr;
    ScreenPage* page = screen != nullptr ? screen->page(pageId_) : nullptr;
    if (page == nullptr)
        return;
    for (const auto& gauge : page->gaugeModel())
        if (gauge)
            tree_->AppendItem(root, zarn::gui::wx::toWx(gauge->name()));
}

std::vector<wxString> GaugeTreePanel::rowNames() const
{
    std::vector<wxString> names;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree_->GetRootItem();
    if (!root.IsOk())
        return names;
    for (wxTreeItemId item = tree_->GetFirstChild(root, cookie); item.IsOk(); item = tree_->GetNextChild(root, cookie))
        names.push_back(tree_->GetItemText(item));
    return names;
}
