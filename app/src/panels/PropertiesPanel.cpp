#include "panels/PropertiesPanel.h"

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "panels/ActiveAppPanel.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/properties/PropertyGrid.h"
#include "zarn/gui/wx/properties/PropertyGridCellRenderer.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/property/PropertyModel.h"

namespace vantic::panels {

namespace {

PropertiesPanel* thePropertiesPanel = nullptr;

} // namespace

PropertiesPanel::PropertiesPanel(wxWindow* parent) : AppPanel(parent, wxBORDER_THEME, wxS("PropertiesPanel"))
{
    grid_ = new zarn::gui::wx::PropertyGridPanel(this, wxBORDER_NONE);
    grid_->grid().setCellRenderer(zarn::RCPtr<zarn::gui::wx::GridCellRenderer>(
        new zarn::PropertyGridCellRenderer));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);
    updateDelegate_.connect(this, &PropertiesPanel::followActivePanel);
    if (thePropertiesPanel == nullptr)
        thePropertiesPanel = this;
}

PropertiesPanel::~PropertiesPanel()
{
    if (auto* app = zarn::gui::wx::App::instance())
        app->focusChanged().disconnectReceiver(this);
    if (thePropertiesPanel == this)
        thePropertiesPanel = nullptr;
    destroyedConnection_.disconnect();
    // The grid lets go of the model before the model goes.
    setModel(nullptr);
}

PropertiesPanel* PropertiesPanel::instance() noexcept
{
    return thePropertiesPanel;
}

void PropertiesPanel::SetFocus()
{
    grid_->grid().SetFocus();
}

bool PropertiesPanel::contains(const wxWindow* window) const
{
    for (; window != nullptr; window = window->GetParent()) {
        if (window == this)
            return true;
    }
    return false;
}

void PropertiesPanel::onFocusChanged(wxWindow*, wxWindow* current)
{
    // Clicking into the grid or one of its editors keeps what is shown.
    if (current == nullptr || contains(current))
        return;
    if (current == followed_.get() || updatePending_)
        return;
    auto* app = zarn::gui::wx::App::instance();
    if (app == nullptr)
        return;
    // Deferred: focus moves in bursts, and the rebuild must not run inside
    // the focus event.
    updatePending_ = true;
    if (!app->postToMainThread(updateDelegate_))
        updatePending_ = false;
}

void PropertiesPanel::followActivePanel()
{
    updatePending_ = false;
    AppPanel* active = getActiveAppPanel();
    if (active == nullptr || contains(active) || active == followed_.get())
        return;
    showPropertiesOf(*active);
    destroyedConnection_.disconnect();
    destroyedConnection_ = active->destroyed.connect(this, &PropertiesPanel::forgetFollowed);
}

void PropertiesPanel::showPropertiesOf(AppPanel& panel)
{
    wxWindowUpdateLocker frozen(grid_);
    zarn::RefCountedGuardedPtr<zarn::PropertyModel> fresh(new zarn::PropertyModel);
    panel.defineProperties(*fresh);
    setModel(fresh.get());
    followed_ = &panel;
}

void PropertiesPanel::setModel(zarn::PropertyModel* model)
{
    zarn::gui::wx::PropertyGrid& grid = grid_->grid();
    grid.closeEditor(zarn::CloseEditorAction::Cancel);
    if (model == nullptr) {
        grid.detachModel();
        grid.setEditorFactory(nullptr);
        model_.reset();
        grid_->refresh();
        return;
    }
    grid.setModel(model);
    model_ = model;
    grid.setEditorFactory(model);
    grid_->refresh();
    grid_->restoreExpanded();
    grid.select(zarn::ModelSelection());
}

void PropertiesPanel::forgetFollowed(AppPanel* panel)
{
    if (panel != nullptr && panel != followed_.get())
        return;
    followed_ = nullptr;
    destroyedConnection_ = zarn::SignalConnection();
    if (model_)
        setModel(nullptr);
}

PropertiesPanel* createPropertiesPanel(wxWindow* parent)
{
    PropertiesPanel* panel = PropertiesPanel::instance();
    if (panel == nullptr)
        return new PropertiesPanel(parent);
    moveToParent(panel, parent);
    return panel;
}

void registerPropertiesPanelClass()
{
    const zarn::gui::wx::WindowFactory factory = [](wxWindow* parent) -> wxWindow* {
        return createPropertiesPanel(parent);
    };
    zarn::gui::wx::registerWindowClass(u"PropertiesPanel", u"PropertiesPanel", factory);
    zarn::gui::wx::registerWindowClass<PropertiesPanel>(u"PropertiesPanel", factory);
}

} // namespace vantic::panels
