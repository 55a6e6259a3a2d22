#pragma once
// The configure tab's CAN page. For now it holds the port panel, where the
// shown port's bit rate, termination resistor and CAN-FD data rate are set.

#include <memory>

#include "panels/AppPanel.h"

namespace can {
class CanPortPanel;
}

namespace vantic::cantab {

class CanTab : public panels::AppPanel {
public:
    explicit CanTab(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;

    can::CanPortPanel* portPanel() const noexcept { return portPanel_; }

private:
    can::CanPortPanel* portPanel_ = nullptr;
};

} // namespace vantic::cantab
