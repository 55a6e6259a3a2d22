// The Simulator page of the real main frame over the channels demo, opened
// with File > Open: its list shows each channel once, as the Channels page
// names it, and none of the parts the program keeps behind a channel.

#include "frame/DocumentProgramTest.h"

#include <set>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "simulator/SimulatorTab.h"
#include "simulator/view/SimChannelsPanel.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/UiWait.h"

namespace document_test {
namespace {

class SimulatorProgramTest : public DocumentProgramTest {
protected:
    vantic::simtab::SimulatorTab& showSimulator()
    {
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"simulator"));
        zarn::test::drainEvents();
        auto* tab = dynamic_cast<vantic::simtab::SimulatorTab*>(mainFrame_->configureTab()->currentPage());
        EXPECT_NE(tab, nullptr);
        return *tab;
    }
    // The first column as the grid draws it, top to bottom.
    static std::vector<std::string> shownRows(const vantic::simtab::SimulatorTab& tab)
    {
        std::vector<std::string> rows;
        const zarn::gui::wx::ModelGridAuto& grid = *tab.channelsPanel()->grid();
        for (int row = 0; row < grid.rowAxis().count(); ++row)
            rows.push_back(zarn::toUtf8(grid.cellText(row, 0)));
        return rows;
    }
};

TEST_F(SimulatorProgramTest, TheListShowsEachChannelOnceAndNoneOfItsHiddenParts)
{
    openSetup(copyOfTestSetup("channels-demo.ovkvx7.zvs"));
    vantic::simtab::SimulatorTab& tab = showSimulator();
    ASSERT_TRUE(tab.usedOnlyBox()->GetValue());
    // The channels the demo's gauges show; the odometer's modifier step not.
    EXPECT_EQ(shownRows(tab), (std::vector<std::string>{"GPSi_Course [\u00b0]", "GPSi_Latitude [\u00b0]",
                                                        "GPSi_Longitude [\u00b0]", "Odometer [km]",
                                                        "Reset Button Hold", "Reset Button Status"}));

    wxUIActionSimulator sim;
    const wxRect box = tab.usedOnlyBox()->GetScreenRect();
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.click(sim, wxPoint(box.x + box.height / 2, box.y + box.height / 2)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !tab.channelsPanel()->filter().usedOnly; }));
    zarn::test::drainEvents();
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const std::string& row : shownRows(tab)) {
        if (!seen.insert(row).second)
            faults.push_back(row + " twice");
        // A units step, a text's raw twin, a modifier step, a CAN source, a
        // GPS input behind its channel, the hidden lap-timing collator.
        for (const char* part : {":Sensor", ":Value", ":Modifier", ":Source", "_Raw", "_LTM_DATA_COLLATOR_"})
            if (row.find(part) != std::string::npos)
                faults.push_back(row);
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The analogue input that the demo's Coolant Temp reads.
    EXPECT_EQ(seen.count("Coolant Volts"), 0u);
    for (const char* channel : {"Battery Volts (Internal)", "CAN2 1", "Coolant Temp", "GPSi_Altitude [km]",
                                "ECU Message", "Gear Text", "Odometer [km]", "Logic 1"})
        EXPECT_EQ(seen.count(channel), 1u) << channel;
}

} // namespace
} // namespace document_test
