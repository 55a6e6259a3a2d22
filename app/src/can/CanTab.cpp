#include "can/CanTab.h"

#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "can/CanReceiveTab.h"

namespace vantic::cantab {

CanTab::CanTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanTab"))
{
    receiveTab_ = new CanReceiveTab(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(receiveTab_, 1, wxEXPAND);
    SetSizer(sizer);
}

can::CanPortPanel* CanTab::portPanel() const noexcept { return receiveTab_->portPanel(); }

void CanTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    receiveTab_->setSetupModel(std::dynamic_pointer_cast<SetupModel>(setup));
}

} // namespace vantic::cantab
