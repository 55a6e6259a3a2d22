#pragma once
// The configure tab's PDU page: a strip with one tab per power-distribution
// unit above the one page that shows the chosen unit. A unit in use wears
// the plain icon, the others a greyed one.

#include <cstdint>
#include <memory>

#include "panels/AppPanel.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {
class TabBar;
struct TabKey;
} // namespace zarn::gui::wx

namespace vantic::pdu {

class PduTabPage;

class PduTab : public panels::AppPanel {
public:
    explicit PduTab(wxWindow* parent);
    ~PduTab() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // The item of a PDU output channel selects the tab of its unit.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    uint8_t pduCount() const;
    PduTabPage* page() const noexcept { return page_; }
    zarn::gui::wx::TabBar* tabBar() const noexcept { return tabs_; }
    // The selected tab, from 0; -1 for none.
    int selectedPdu() const;
    // Whether the tab of the unit wears the plain icon.
    bool showsInUse(int pdu) const;
    const zarn::gui::wx::Icon& plainIcon() const noexcept { return plainIcon_; }
    const zarn::gui::wx::Icon& greyIcon() const noexcept { return greyIcon_; }

private:
    void onTabSelected(const zarn::gui::wx::TabKey& key);
    void onPageChanged(PduTabPage* page);
    void updateTabIcon(int pdu);

    zarn::gui::wx::Icon plainIcon_;
    zarn::gui::wx::Icon greyIcon_;
    zarn::gui::wx::TabBar* tabs_ = nullptr;
    PduTabPage* page_ = nullptr;
};

} // namespace vantic::pdu
