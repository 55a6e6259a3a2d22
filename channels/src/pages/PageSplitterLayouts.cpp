/*
 * Wraps a page's content in two nested splitters and keeps their state in the application settings
 * under keys that start with the page's name. The constructor loads that state and the destructor
 * saves it, so both layouts must still exist when the destructor runs.
 */
#include <channels/pages/PageSplitterLayouts.h>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/settings/SettingsProperty.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

zarn::SettingsPropertyList settingsOf(const zarn::String& page, gw::SplitterLayout& main, gw::SplitterLayout& inputs)
{
    zarn::SettingsPropertyList list;
    list.add(main.stateSetting(page + zarn::String(u"/splitter/main")));
    list.add(inputs.stateSetting(page + zarn::String(u"/splitter/inputs")));
    return list;
}

} // namespace

PageSplitterLayouts::PageSplitterLayouts(wxWindow* page, wxSizer* content, const char16_t* pageName)
    : pageName_(pageName)
{
    // The inner splitter comes first because the outer one takes it as a pane.
    inputs_ = new gw::SplitterLayout(page);
    inputs_->split(content, new gw::Panel(page), false);
    inputs_->setPaneSizes(gw::scaleByDpi(page, 120), -1);
    main_ = new gw::SplitterLayout(page);
    main_->split(inputs_, new gw::Panel(page), true);
    main_->setPaneSizes(3 * page->GetTextExtent(wxS("9999999999999999999")).GetWidth() + 24, -1);
    // Loaded last, so that a stored state is applied over the default sizes.
    settingsOf(pageName_, *main_, *inputs_).loadFromApp();
}

PageSplitterLayouts::~PageSplitterLayouts()
{
    settingsOf(pageName_, *main_, *inputs_).saveToApp();
}

} // namespace channels
