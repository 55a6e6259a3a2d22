#include "panels/docked/DockedWindowPanel.h"

#include <wx/dcbuffer.h>

#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowInfo.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/base/ScopedFlag.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

namespace {

// The frame outside a main dock panel, and the panel's colour until its
// background is set.
const gw::SmartColour& frameBorderInactiveColour()
{
    static const gw::SmartColour colour(zarn::String(u"Preferences/FrameBorderInactive"));
    return colour;
}

const gw::SmartColour& frameMdiBackgroundColour()
{
    static const gw::SmartColour colour(zarn::String(u"Preferences/FrameMdiBackground"));
    return colour;
}

} // namespace

DockedWindowPanel::DockedWindowPanel(wxWindow* parent, DockedWindow* owner)
    : Panel(parent, "zarnpanel", wxNO_BORDER | wxCLIP_CHILDREN), owner_(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    setBackgroundColour(frameMdiBackgroundColour());
    // The panel paints its frame itself: the Panel's own erase and paint go.
    Unbind(wxEVT_ERASE_BACKGROUND, &Panel::onEraseBackground, static_cast<Panel*>(this));
    Unbind(wxEVT_PAINT, &Panel::onPaint, static_cast<Panel*>(this));
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &DockedWindowPanel::onPaint, this);
    Bind(wxEVT_CONTEXT_MENU, &DockedWindowPanel::onContextMenu, this);
}

DockedWindowPanel::~DockedWindowPanel()
{
    if (destroyCallback_)
        destroyCallback_();
}

void DockedWindowPanel::setShowBorder(bool on)
{
    showBorder_ = on;
    updateBackground();
    Refresh();
}

void DockedWindowPanel::updateBackground()
{
    setBackgroundColour(backgroundColour_);
}

wxColour DockedWindowPanel::frameColour() const
{
    const MainDockPanel* main = owner_ != nullptr ? owner_->getMainDockPanel() : nullptr;
    const wxColour around = main != nullptr ? main->GetBackgroundColour() : frameBorderInactiveColour().colour();
    if (!showBorder_)
        return around;
    return owner_ != nullptr && owner_->isActive() ? backgroundColour_.colour() : around;
}

void DockedWindowPanel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour colour = frameColour();
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

void DockedWindowPanel::onContextMenu(wxContextMenuEvent& event)
{
    DockedWindowInfo* active = owner_ != nullptr ? owner_->tabs().active().get() : nullptr;
    if (handingOver_ || active == nullptr) {
        event.Skip();
        return;
    }
    const zarn::ScopedFlag handingOver(handingOver_);
    const DockedWindowInfoPtr keep(active);
    keep->handleContextMenu(event);
}

void DockedWindowPanel::setSize(const wxSize& size)
{
    if (owner_ == nullptr)
        return;
    const DockLayout& layout = owner_->dockLayout();
    placeComponent(layout.horz.position, layout.vert.position, size.x, size.y);
}

void DockedWindowPanel::setPosition(const wxPoint& position)
{
    if (owner_ == nullptr)
        return;
    const DockLayout& layout = owner_->dockLayout();
    placeComponent(position.x, position.y, layout.horz.size, layout.vert.size);
}

void DockedWindowPanel::placeComponent(int x, int y, int width, int height)
{
    DockLayout& layout = owner_->dockLayout();
    if (const DockComponent* container = owner_->parent()) {
        const auto fraction = [](int32_t at, int32_t extent) {
            return extent > 1 ? static_cast<double>(at) / static_cast<double>(extent - 1) : 0.0;
        };
        const int32_t w = container->dockLayout().horz.size, h = container->dockLayout().vert.size;
        layout.horz.frac1 = fraction(layout.horz.position, w);
        layout.horz.frac2 = fraction(layout.horz.position + layout.horz.size - 1, w);
        layout.vert.frac1 = fraction(layout.vert.position, h);
        layout.vert.frac2 = fraction(layout.vert.position + layout.vert.size - 1, h);
    }
    owner_->setRect(x, y, width, height, 0);
    owner_->layout();
}

} // namespace vantic::panels
