/*
 * Lists the gauges of one screen page as a tree, with the members of a group nested under it, and
 * passes the user's selection on. setSetup picks the first page, showPage empties the tree, and
 * reload fills it when the rows it would show differ from the last ones. Selection runs both ways:
 * showSelection marks the rows of given gauges silently, while a user's choice emits
 * selectionChosen, after which selectedGauges tells what is chosen. The syncing_ flag keeps the
 * two apart.
 */
#include "screens/designviews/GaugeTreePanel.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace {

// What a row names: the gauge, watched, so that a row outliving it is harmless.
class GaugeTreeRow : public wxTreeItemData {
public:
    explicit GaugeTreeRow(Gauge* gauge) : gauge_(gauge) {}
    Gauge* gauge() const { return gauge_.get(); }

private:
    zarn::GuardedPtr<Gauge> gauge_;
};

// Changes made by the program itself: no selection events leave the panel.
class GaugeTreeSyncing {
public:
    // Keeps the former value, so a scope nested in another does not switch events back on when it
    // ends first.
    explicit GaugeTreeSyncing(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    GaugeTreeSyncing(const GaugeTreeSyncing&) = delete;
    GaugeTreeSyncing& operator=(const GaugeTreeSyncing&) = delete;
    ~GaugeTreeSyncing() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

} // namespace

GaugeTreePanel::GaugeTreePanel(wxWindow* parent) : Panel(parent, wxS("GaugeTreePanel"), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_HAS_BUTTONS | wxTR_MULTIPLE |
                               wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE);
    // Every row counts for the width the names need, not only the last ones.
    tree_->SetQuickBestSize(false);
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &GaugeTreePanel::onSelectionChanged, this);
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
    // Another page or setup: its gauges are built from scratch.
    {
        GaugeTreeSyncing syncing(syncing_);
        // Leaves the tree without a root, which makes reload rebuild even if the new rows equal
        // shown_.
        tree_->DeleteAllItems();
    }
    reload();
}

void GaugeTreePanel::reload()
{
    Screen* screen = setup_ ? dynamic_cast<Screen*>(&setup_->screen()) : nullptr;
    ScreenPage* page = screen != nullptr ? screen->page(pageId_) : nullptr;
    // The page says it changed on every step of a drag: rebuild only when the rows would differ.
    std::vector<ShownRow> wanted;
    if (page != nullptr) {
        // An explicit stack walks the gauges depth first. Pushing in reverse makes them come off
        // in order: A, a group G of B and C, then D give A 0, G 0, B 1, C 1, D 0, the number being
        // the depth.
        std::vector<std::pair<const Gauge*, int>> pending;
        const auto& top = page->gaugeModel().gauges();
        for (auto it = top.rbegin(); it != top.rend(); ++it)
            pending.emplace_back(it->get(), 0);
        while (!pending.empty()) {
            const auto [gauge, depth] = pending.back();
            pending.pop_back();
            if (gauge == nullptr)
                continue;
            // The depth is recorded because moving a gauge into the group just above it changes
            // neither the order nor the names, only the nesting.
            wanted.push_back({gauge, depth, gauge->name()});
            if (const GaugeGroup* group = const_cast<Gauge*>(gauge)->asGroup())
                for (auto it = group->members().rbegin(); it != group->members().rend(); ++it)
                    pending.emplace_back(it->get(), depth + 1);
        }
    }
    // The root test matters for an empty page: wanted and shown_ can both be empty while the tree
    // has no root yet.
    if (tree_->GetRootItem().IsOk() && wanted == shown_)
        return;
    GaugeTreeSyncing syncing(syncing_);
    tree_->DeleteAllItems();
    const wxTreeItemId root = tree_->AddRoot(wxS(""));
    shown_ = std::move(wanted);
    if (page != nullptr)
        appendRows(root, page->gaugeModel().gauges());
    fitToNames();
}

void GaugeTreePanel::fitToNames()
{
    // The control caches its best size, so the cached one must be dropped before the width for the
    // new names is asked for.
    tree_->InvalidateBestSize();
    const int width = tree_->GetBestSize().x;
    // An unchanged width ends here and spares the parent a new layout.
    if (width == GetMinSize().x)
        return;
    SetMinSize(wxSize(width, -1));
    PostSizeEventToParent();
}

void GaugeTreePanel::appendRows(const wxTreeItemId& parent, const std::vector<std::shared_ptr<Gauge>>& gauges)
{
    for (const auto& gauge : gauges) {
        if (!gauge)
            continue;
        // The tree control takes ownership of the row data and deletes it with the item.
        const wxTreeItemId row =
            tree_->AppendItem(parent, zarn::gui::wx::toWx(gauge->name()), -1, -1, new GaugeTreeRow(gauge.get()));
        if (GaugeGroup* group = gauge->asGroup()) {
            appendRows(row, group->members());
            // Expanded only after its members are added, since an item without children has
            // nothing to expand.
            tree_->Expand(row);
        }
    }
}

Gauge* GaugeTreePanel::gaugeOf(const wxTreeItemId& row) const
{
    if (!row.IsOk())
        return nullptr;
    const auto* data = dynamic_cast<const GaugeTreeRow*>(tree_->GetItemData(row));
    return data != nullptr ? data->gauge() : nullptr;
}

wxTreeItemId GaugeTreePanel::rowOf(const Gauge* gauge) const
{
    const wxTreeItemId root = tree_->GetRootItem();
    if (gauge == nullptr || !root.IsOk())
        return {};
    // Depth first, as the rows are drawn.
    std::vector<wxTreeItemId> pending{root};
    while (!pending.empty()) {
        const wxTreeItemId at = pending.back();
        pending.pop_back();
        // The hidden root carries no data, so gaugeOf gives null there and cannot match the gauge,
        // which is known not to be null.
        if (gaugeOf(at) == gauge)
            return at;
        wxTreeItemIdValue cookie;
        std::vector<wxTreeItemId> children;
        for (wxTreeItemId child = tree_->GetFirstChild(at, cookie); child.IsOk();
             child = tree_->GetNextChild(at, cookie))
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return {};
}

void GaugeTreePanel::showSelection(const std::vector<std::shared_ptr<Gauge>>& gauges)
{
    GaugeTreeSyncing syncing(syncing_);
    tree_->UnselectAll();
    // A gauge that has no row in the tree, for instance one from another page, is passed over.
    for (const auto& gauge : gauges)
        if (const wxTreeItemId row = rowOf(gauge.get()); row.IsOk()) {
            tree_->SelectItem(row, true);
            tree_->EnsureVisible(row);
        }
}

std::vector<std::shared_ptr<Gauge>> GaugeTreePanel::selectedGauges() const
{
    std::vector<std::shared_ptr<Gauge>> gauges;
    wxArrayTreeItemIds rows;
    tree_->GetSelections(rows);
    // Rows whose gauge has been destroyed give null and drop out. shared_from_this needs the gauge
    // to be owned by a shared_ptr, as those handed to appendRows are.
    for (const wxTreeItemId row : rows)
        if (Gauge* gauge = gaugeOf(row))
            gauges.push_back(gauge->shared_from_this());
    return gauges;
}

void GaugeTreePanel::onSelectionChanged(wxTreeEvent& event)
{
    event.Skip();
    if (!syncing_)
        selectionChosen.emit();
}

// Gives the top level only: the members of a group are not included.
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
