#pragma once
// The configure tab's CAN page. For now it holds the receive side: the port
// panel, where the shown port's bit rate, termination resistor and CAN-FD
// data rate are set, the port's receive signals and the DBC import.

#include <memory>

#include "panels/AppPanel.h"

namespace can {
class CanPortPanel;
}

namespace vantic::cantab {

class CanReceiveTab;

class CanTab : public panels::AppPanel {
public:
    explicit CanTab(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;

    can::CanPortPanel* portPanel() const noexcept;
    CanReceiveTab* receiveTab() const noexcept { return receiveTab_; }

private:
    CanReceiveTab* receiveTab_ = nullptr;
};

} // namespace vantic::cantab
