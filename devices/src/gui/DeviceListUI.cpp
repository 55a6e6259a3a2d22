#include "devices/gui/DeviceListUI.h"

#include <algorithm>

#include <wx/activityindicator.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "devices/gui/DeviceRowRenderer.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/resource/AppObject.h"

namespace Display {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon deviceListIcon(const zarn::String& name)
{
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(name).source(), name);
}

// The window and each of its parents up to and including its top-level one.
void layoutUpToTopLevel(wxWindow* from)
{
    for (wxWindow* window = from; window != nullptr; window = window->GetParent()) {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}

} // namespace

DeviceListUI::DeviceListUI(wxWindow* parent, DeviceModel* model) : Panel(parent, wxS("DeviceListUI")), model_(model)
{
    errorLine_ = new gw::IconLabel(this, deviceListIcon(u"warning.png"), u" ");
    errorLine_->SetForegroundColour(*wxRED);
    errorLine_->Hide();

    list_ = new gw::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    auto* renderer = new DeviceRowRenderer(model_.get());
    renderer_ = zarn::RCPtr<gw::GridCellRenderer>(renderer);
    list_->setCellRenderer(renderer_);
    list_->setRowHeightFromFont(false);
    list_->setRowHeight(static_cast<float>(renderer->bestHeight(list_, 0, 0)));
    list_->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    // Before the grid's own connections: the flag is up while it adjusts.
    model_->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { rowsChanging_ = true; });
    model_->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) {
        rowsChanging_ = true;
        // Once the grid has its rows too.
        CallAfter(&DeviceListUI::fitRows);
    });
    list_->setModel(model_.get());

    refreshButton_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Refresh"), deviceListIcon(u"refresh.png"));
    busy_ = new wxActivityIndicator(this, wxID_ANY);
    const int side = refreshButton_->GetBestSize().y * 9 / 10;
    busy_->SetMinSize(wxSize(side, side));

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(busy_, wxSizerFlags().CentreVertical().Border(wxRIGHT));
    bottom->Add(refreshButton_, wxSizerFlags());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(errorLine_, wxSizerFlags().Expand().Border(wxBOTTOM));
    sizer->Add(list_, wxSizerFlags(1).Expand());
    sizer->Add(bottom, wxSizerFlags().Expand().Border(wxTOP));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, wxSizerFlags(1).Expand().Border());
    SetSizer(outer);

    zarn::AssignHelpId(gw::helpId("DeviceList/error"), errorLine_);
    zarn::AssignHelpId(gw::helpId("DeviceList/list"), list_);
    zarn::AssignHelpId(gw::helpId("DeviceList/refresh"), refreshButton_);

    refreshButton_->clicked().connect(this, [this] {
        if (model_)
            model_->refresh();
    });
    model_->updatingChanged.connect(this, [this](bool) { onUpdate(); });
    list_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onListSelection(); });
    list_->activated().connect(this, [this](zarn::ModelIndex) { activated.emit(); });
    timer_ = gw::AnimTimer::instance();
    timer_->tick().connect(this, &DeviceListUI::onTick);

    onUpdate();
    model_->refresh();
}

DeviceListUI::~DeviceListUI()
{
    if (timer_)
        timer_->tick().disconnectReceiver(this);
    if (!model_)
        return;
    model_->rowsRemoved.disconnectReceiver(this);
    model_->rowsInserted.disconnectReceiver(this);
    model_->updatingChanged.disconnectReceiver(this);
}

std::shared_ptr<DriverFactory> DeviceListUI::selectedDevice() const
{
    if (!model_)
        return nullptr;
    const zarn::ModelSelection selection = list_->selectionIn(model_.get());
    for (const zarn::ModelIndex& index : selection)
        if (index.row() >= 0 && index.row() < model_->rowCount(zarn::ModelIndex::invalid()))
            return model_->factoryAt(index.row());
    return nullptr;
}

bool DeviceListUI::hasSelection() const { return selectedDevice() != nullptr; }

void DeviceListUI::onListSelection()
{
    if (!rowsChanging_ && model_) {
        chosen_.clear();
        for (const zarn::ModelIndex& index : list_->selectionIn(model_.get()))
            if (index.row() >= 0 && index.row() < model_->rowCount(zarn::ModelIndex::invalid()))
                chosen_.push_back(model_->factoryAt(index.row()));
    }
    selectionChanged.emit();
}

void DeviceListUI::onUpdate()
{
    if (!model_)
        return;
    const bool updating = model_->isUpdating();
    if (updating)
        busy_->Start();
    else
        busy_->Stop();
    if (!updating) {
        const Error& error = model_->lastError();
        if (error.ok()) {
            errorLine_->label()->SetLabel(wxS(" "));
            showError(false);
        } else {
            errorLine_->label()->SetLabel(gw::toWx(error.displayText()));
            showError(true);
        }
    }
    // The displays chosen before keep their selection where they still are.
    rowsChanging_ = false;
    zarn::ModelSelection selection;
    for (int row = 0; row < model_->rowCount(zarn::ModelIndex::invalid()); ++row) {
        const auto& factory = model_->factoryAt(row);
        if (factory && factory->isValid() && std::find(chosen_.begin(), chosen_.end(), factory) != chosen_.end()) {
            selection = zarn::ModelSelection(zarn::ModelIndex(row, 0));
            break;
        }
    }
    if (selection.isEmpty())
        selection = model_->defaultSelection();
    const std::vector<std::shared_ptr<DriverFactory>> keep = chosen_;
    list_->select(selection);
    // Falling back is the list's doing, not the user's: the choice stays.
    chosen_ = keep;
    list_->Refresh();
    // After the window that holds the list has taken its first size.
    CallAfter(&DeviceListUI::fitRows);
}

void DeviceListUI::fitRows()
{
    if (!model_)
        return;
    int widest = 0;
    for (int row = 0; row < model_->rowCount(zarn::ModelIndex::invalid()); ++row)
        if (const auto& factory = model_->factoryAt(row); factory && factory->isValid())
            widest = std::max(widest, DeviceRowRenderer::rowWidth(list_, *factory));
    // The list's border and scroll bar come on top of the row.
    const int least = widest + list_->GetSize().x - list_->viewport()->GetClientSize().x;
    if (widest == 0 || least <= list_->GetMinSize().x)
        return;
    list_->SetMinSize(wxSize(least, -1));
    wxWindow* top = wxGetTopLevelParent(this);
    const int missing = least - list_->GetSize().x;
    if (top != nullptr && missing > 0) {
        // Wider, never narrower, and not past the screen; it grows to both
        // sides, so that a window placed over its parent stays centred there.
        const int display = wxDisplay::GetFromWindow(top);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const wxRect was = top->GetScreenRect();
        const int width = std::min(was.width + missing, std::max(area.width, was.width));
        int x = was.x - (width - was.width) / 2;
        x = std::max(area.x, std::min(x, area.GetRight() + 1 - width));
        top->SetSize(x, was.y, width, was.height);
    }
    layoutUpToTopLevel(this);
}

void DeviceListUI::showError(bool shown)
{
    if (errorLine_->IsShown() == shown && !shown)
        return;
    errorLine_->Show(shown);
    layoutUpToTopLevel(this);
}

void DeviceListUI::onTick()
{
    if (!model_ || !IsShownOnScreen())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDiscovery_ <= kDiscoveryInterval)
        return;
    lastDiscovery_ = now;
    if (Detector* detector = model_->detector())
        detector->requestDiscovery();
}

} // namespace Display
