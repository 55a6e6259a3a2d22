#include "can/CanTab.h"

#include <can/view/CanPortPanel.h>

#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

namespace vantic::cantab {

CanTab::CanTab(wxWindow* parent) : AppPanel(parent, 0, wxS("CanTab"))
{
    portPanel_ = new can::CanPortPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(portPanel_, 0, wxEXPAND);
    sizer->AddStretchSpacer();
    SetSizer(sizer);
}

void CanTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    portPanel_->setSetupModel(std::dynamic_pointer_cast<SetupModel>(setup));
}

} // namespace vantic::cantab
