#include "can/CanTab.h"

#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "can/CanReceiveTab.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/tabs/TabControl.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

CanTab::CanTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanTab"))
{
    tabs_ = new gw::TabControl(this, gw::TabControl::kPlainBar);
    receiveTab_ = new CanReceiveTab(tabs_->pagePanel());
    gw::ClientTabInfo receive;
    receive.title = zarn::translate(u"CAN Receive");
    receive.closable = false;
    tabs_->appendPage(receiveTab_, receive);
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
}

zarn::String CanTab::currentPageKey()
{
    return tabs_->currentPageKey() == gw::TabKey::window(receiveTab_) ? zarn::String(kReceiveKey) : zarn::String();
}

bool CanTab::showPageByKey(const zarn::String& key)
{
    if (key != kReceiveKey)
        return false;
    return tabs_->selectPage(receiveTab_);
}

bool CanTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    if (!receiveTab_->navigateTo(item))
        return false;
    tabs_->selectPage(receiveTab_);
    return true;
}

} // namespace vantic::cantab
