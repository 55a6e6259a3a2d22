/*
 * Puts a tab strip above a single page and keeps the two in step. Choosing a tab makes the page
 * show that unit, and the page's changed signal makes the strip recheck the icon of every tab.
 * Tabs are found by key, and the key of a unit is the same on each call. The panel holds the setup
 * as well as the page does, because the icons are worked out from the panel's own copy.
 */
#include "pdu/PduTab.h"

#include <array>

#include <can/records/PduConfig.h>
#include <can/records/PduOutput.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "pdu/PduTabPage.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/tabs/TabBar.h"

namespace vantic::pdu {

namespace gw = zarn::gui::wx;

namespace {

// The reference of a channel item to its sensor.
constexpr uint16_t kSensorReference = 65;

// The tabs carry no page windows: each is known by its unit.
constexpr std::array<int, can::kPduCount> kTabTags{0, 1, 2, 3};

gw::TabKey tabKey(int pdu)
{
    // The key carries the address of the array element, so the array must outlive every tab, and
    // pdu must be at least 0 and below can::kPduCount.
    return gw::TabKey{false, &kTabTags[static_cast<size_t>(pdu)]};
}

} // namespace

PduTab::PduTab(wxWindow* parent) : AppPanel(parent, 0, wxS("PduTab"))
{
    plainIcon_ = zarn::findThemedResource(u"pdu.png");
    greyIcon_ = gw::IconSourceColourized::create(plainIcon_, gw::systemColour(gw::SystemColour::GreyText));

    tabs_ = new gw::TabBar(this);
    tabs_->setTabStyle(1);
    tabs_->disableTabDrag();
    tabs_->disableNewGroup();
    tabs_->disableManageGroups();
    tabs_->hideCloseButton();
    tabs_->hideGroupButton();
    tabs_->hideScrollButtons();
    tabs_->hideWindowListButton();
    page_ = new PduTabPage(this);

    // Units count from 0 and titles from 1: unit 0 reads "PDU 1". Tabs start grey, as no setup is
    // open yet.
    for (int pdu = 0; pdu < can::kPduCount; ++pdu) {
        gw::ClientTabInfo info(zarn::translate(u"PDU %0").argULong(pdu + 1u).str(), greyIcon_);
        info.key = tabKey(pdu);
        info.closable = false;
        tabs_->insertTab(info.key, info, pdu);
    }
    // Connected only after the tabs are in, so inserting them cannot reach the handlers.
    page_->changed.connect(this, &PduTab::onPageChanged);
    tabs_->currentTabChanged.connect(this, &PduTab::onTabSelected);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 0, wxEXPAND);
    sizer->Add(page_, 1, wxEXPAND);
    SetSizer(sizer);
    tabs_->setSelection(0);
}

PduTab::~PduTab()
{
    // The strip and the page are child windows, destroyed by the base window after this destructor
    // has run; their signals must not call into it by then.
    page_->changed.disconnectReceiver(this);
    tabs_->currentTabChanged.disconnectReceiver(this);
}

uint8_t PduTab::pduCount() const
{
    return static_cast<uint8_t>(tabs_->tabCount());
}

int PduTab::selectedPdu() const
{
    const gw::TabKey current = tabs_->currentTabKey();
    for (int pdu = 0; pdu < can::kPduCount; ++pdu)
        if (current == tabKey(pdu))
            return pdu;
    return -1;
}

bool PduTab::showsInUse(int pdu) const
{
    return tabs_->tabDescription(tabKey(pdu)).icon.source() == plainIcon_.source();
}

void PduTab::setSetup(std::shared_ptr<Setup> setup)
{
    // The panel's own setup goes first: the page emits changed from within its setSetup, and
    // updateTabIcon then reads setup() here.
    AppPanel::setSetup(setup);
    page_->setSetup(std::move(setup));
}

bool PduTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    auto* model = dynamic_cast<SetupModel*>(setup().get());
    if (!item || model == nullptr || item->referenceVidRef(kSensorReference) != TID_PDU_CONTROL)
        return false;
    for (int pdu = 0; pdu < pduCount(); ++pdu) {
        const can::PduConfig config(*model, static_cast<uint8_t>(pdu));
        for (int output = 0; output < can::kPduOutputCount; ++output) {
            // Outputs are matched by the item of their own channel, not by the control input that
            // switches them.
            const zarn::GuardedPtr<Channel> own = config.output(output).ownChannel();
            if (own && own->item() == item) {
                tabs_->selectTab(tabKey(pdu));
                return true;
            }
        }
    }
    return false;
}

void PduTab::onTabSelected(const gw::TabKey& key)
{
    for (int pdu = 0; pdu < pduCount(); ++pdu)
        if (key == tabKey(pdu))
            page_->showPdu(static_cast<uint8_t>(pdu));
    tabs_->Refresh();
}

void PduTab::onPageChanged(PduTabPage*)
{
    for (int pdu = 0; pdu < pduCount(); ++pdu)
        updateTabIcon(pdu);
}

void PduTab::updateTabIcon(int pdu)
{
    auto* model = dynamic_cast<SetupModel*>(setup().get());
    const bool inUse = model != nullptr && can::PduConfig(*model, static_cast<uint8_t>(pdu)).hasCanSources();
    const gw::Icon& wanted = inUse ? plainIcon_ : greyIcon_;
    const gw::ClientTabInfo& current = tabs_->tabDescriptionAt(pdu);
    // Most calls change nothing, and this spares them the repaint.
    if (current.icon.source() == wanted.source())
        return;
    // Copied whole so that key, title and closable flag survive the swap of the icon.
    gw::ClientTabInfo replaced = current;
    replaced.icon = wanted;
    tabs_->setTabDescriptionAt(pdu, replaced);
    tabs_->Refresh();
}

} // namespace vantic::pdu
