/*
 * Puts the three CAN pages under one tab control and passes the setup, page keys and reveal
 * requests on to them. Each setup decides which pages its display can use, and the receive page is
 * the one that stays, so a selection always has somewhere to go. Saved keys and reveals leave
 * hidden pages out, so neither can bring up a page the display has no use for.
 */
#include "can/CanTab.h"

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include <utility>

#include <wx/sizer.h>

#include "can/CanReceiveTab.h"
#include "can/CanRequestTab.h"
#include "can/CanTransmitTab.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/tabs/TabControl.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

CanTab::CanTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanTab"))
{
    tabs_ = new gw::TabControl(this, gw::TabControl::kPlainBar);
    receiveTab_ = new CanReceiveTab(tabs_->pagePanel());
    requestTab_ = new CanRequestTab(tabs_->pagePanel());
    transmitTab_ = new CanTransmitTab(tabs_->pagePanel());
    // The order here is the tab order, and pages() and navigateTo() repeat it by hand; a new page
    // needs an entry in all three.
    const std::pair<wxWindow*, const char16_t*> labels[] = {
        {receiveTab_, u"CAN Receive"}, {requestTab_, u"CAN Request"}, {transmitTab_, u"CAN Transmit"}};
    for (const auto& [page, label] : labels) {
        gw::ClientTabInfo info;
        info.title = zarn::translate(label);
        info.closable = false;
        tabs_->appendPage(page, info);
    }
    tabs_->setSelection(0);
    // Until a setup says the display has CAN requests.
    tabs_->setPageHidden(gw::TabKey::window(requestTab_), true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 1, wxEXPAND);
    SetSizer(sizer);
}

// Both key lookups walk this list, so a page and its key are paired in one place.
std::array<CanTab::Page, 3> CanTab::pages() const
{
    return {Page{receiveTab_, kReceiveKey}, Page{requestTab_, kRequestKey}, Page{transmitTab_, kTransmitKey}};
}

can::CanPortPanel* CanTab::portPanel() const noexcept { return receiveTab_->portPanel(); }

// The selection moves before the page is hidden, while the control still has a shown page to
// compare with.
void CanTab::setPageHidden(wxWindow* page, bool hidden)
{
    const gw::TabKey key = gw::TabKey::window(page);
    // The shown page going away leaves the receive page shown.
    if (hidden && tabs_->currentPageKey() == key)
        tabs_->selectPage(receiveTab_);
    tabs_->setPageHidden(key, hidden);
}

void CanTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    receiveTab_->setSetup(setup);
    requestTab_->setSetup(setup);
    transmitTab_->setSetup(setup);
    // Without a setup the pages keep what the last one allowed.
    if (!setup)
        return;
    // Both flags are applied for every setup, so a page hidden for one display comes back with the
    // next that supports it.
    const DisplayTypeInfo& display = setup->displayTypeInfo();
    setPageHidden(requestTab_, !display.hasCanRequest);
    setPageHidden(transmitTab_, !display.hasCanTransmit);
}

zarn::String CanTab::currentPageKey()
{
    const gw::TabKey current = tabs_->currentPageKey();
    for (const Page& page : pages())
        if (current == gw::TabKey::window(page.window))
            return zarn::String(page.key);
    return {};
}

bool CanTab::showPageByKey(const zarn::String& key)
{
    // A known key of a hidden page ends the search with false, as does an unknown key after the
    // loop; the shown page then stays.
    for (const Page& page : pages())
        if (key == page.key)
            return !tabs_->isPageHidden(gw::TabKey::window(page.window)) && tabs_->selectPage(page.window);
    return false;
}

bool CanTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    const std::pair<wxWindow*, panels::AppPanel*> order[] = {
        {receiveTab_, receiveTab_}, {requestTab_, requestTab_}, {transmitTab_, transmitTab_}};
    for (const auto& [window, panel] : order) {
        // A hidden page has nothing the display can use.
        if (window != receiveTab_ && tabs_->isPageHidden(gw::TabKey::window(window)))
            continue;
        // The page selects the item itself first, and its tab comes forward only when that worked.
        if (panel->navigateTo(item)) {
            tabs_->selectPage(window);
            return true;
        }
    }
    return false;
}

} // namespace vantic::cantab
