#include "can/CanTab.h"

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "can/CanReceiveTab.h"
#include "can/CanTransmitTab.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/tabs/TabControl.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

CanTab::CanTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanTab"))
{
    tabs_ = new gw::TabControl(this, gw::TabControl::kPlainBar);
    receiveTab_ = new CanReceiveTab(tabs_->pagePanel());
    transmitTab_ = new CanTransmitTab(tabs_->pagePanel());
    gw::ClientTabInfo receive;
    receive.title = zarn::translate(u"CAN Receive");
    receive.closable = false;
    tabs_->appendPage(receiveTab_, receive);
    gw::ClientTabInfo transmit;
    transmit.title = zarn::translate(u"CAN Transmit");
    transmit.closable = false;
    tabs_->appendPage(transmitTab_, transmit);
    tabs_->setSelection(0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 1, wxEXPAND);
    SetSizer(sizer);
}

can::CanPortPanel* CanTab::portPanel() const noexcept { return receiveTab_->portPanel(); }

void CanTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    receiveTab_->setSetup(setup);
    transmitTab_->setSetup(setup);
    // Without a setup the pages keep what the last one allowed.
    if (!setup)
        return;
    const gw::TabKey transmit = gw::TabKey::window(transmitTab_);
    const bool hide = !setup->displayTypeInfo().hasCanTransmit;
    if (hide && tabs_->currentPageKey() == transmit)
        tabs_->selectPage(receiveTab_);
    tabs_->setPageHidden(transmit, hide);
}

zarn::String CanTab::currentPageKey()
{
    const gw::TabKey current = tabs_->currentPageKey();
    if (current == gw::TabKey::window(receiveTab_))
        return zarn::String(kReceiveKey);
    if (current == gw::TabKey::window(transmitTab_))
        return zarn::String(kTransmitKey);
    return {};
}

bool CanTab::showPageByKey(const zarn::String& key)
{
    wxWindow* page = nullptr;
    if (key == kReceiveKey)
        page = receiveTab_;
    else if (key == kTransmitKey)
        page = transmitTab_;
    if (page == nullptr || tabs_->isPageHidden(gw::TabKey::window(page)))
        return false;
    return tabs_->selectPage(page);
}

bool CanTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    if (receiveTab_->navigateTo(item)) {
        tabs_->selectPage(receiveTab_);
        return true;
    }
    if (!tabs_->isPageHidden(gw::TabKey::window(transmitTab_)) && transmitTab_->navigateTo(item)) {
        tabs_->selectPage(transmitTab_);
        return true;
    }
    return false;
}

} // namespace vantic::cantab
