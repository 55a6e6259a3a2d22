#include "panels/dragging/DockPalette.h"

#include "panels/docking/DockComponent.h"
#include "zarn/gui/wx/core/App.h"

namespace vantic::panels {

namespace {

namespace zw = zarn::gui::wx;

} // namespace

DockPalette::DockPalette()
    : background(zw::SystemColour::ButtonFace), outline(zw::SystemColour::ButtonShadow),
      inactiveTop(zarn::String(u"Named/LightGray")), inactiveBottom(zarn::String(u"Named/White")),
      topLine(zw::SystemColour::Window), activeFill(zarn::String(u"Named/White")),
      activeAccent(wxColour(255, 200, 60)), activeEdge(wxColour(230, 139, 44)), text(zw::SystemColour::ButtonText),
      inactiveText(zw::SystemColour::ButtonText)
{
}

wxColour DockPalette::activeFillShown() const
{
    return zw::isDarkTheme() ? zw::systemColour(zw::SystemColour::Window) : activeFill.colour();
}

wxColour DockPalette::inactiveTopShown() const
{
    return zw::isDarkTheme() ? zw::systemColour(zw::SystemColour::ButtonFace).ChangeLightness(120)
                             : inactiveTop.colour();
}

wxColour DockPalette::inactiveBottomShown() const
{
    return zw::isDarkTheme() ? zw::systemColour(zw::SystemColour::ButtonFace) : inactiveBottom.colour();
}

const DockPalette& DockPalette::instance()
{
    static const DockPalette palette;
    return palette;
}

const DockPalette& DockComponent::palette()
{
    return DockPalette::instance();
}

} // namespace vantic::panels
