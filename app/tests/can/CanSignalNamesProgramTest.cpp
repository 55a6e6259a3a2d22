// The CAN page names a receive channel as the Channels page does: a channel
// whose display units are overridden keeps its name in the grid and in the
// form's Name field, not the ":Sensor" name its own channel is stored under;
// the XML export writes the stored name, and the file read back shows the
// same name on the CAN page again.

#include "CanPageProgramTest.h"

#include <string>

#include <can/records/CanSetupSignal.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <export/exchange/SetupXmlDocument.h>

#include "can/CanReceiveTab.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/units/UnitID.h"

namespace cantab_program_test {
namespace {

class CanSignalNamesProgramTest : public CanPageProgramTest {
protected:
    // The signal's rows of the grid's first column that read the text.
    static int rowsReading(zarn::gui::wx::AbstractModelGrid& grid, const std::string& text)
    {
        int found = 0;
        for (int row = 0; row < grid.rowAxis().count(); ++row)
            found += zarn::toUtf8(grid.cellText(row, 0)) == text ? 1 : 0;
        return found;
    }
    static channels::UnifiedChannelModel& unifiedOf(SetupModel& setup)
    {
        return dynamic_cast<channels::UnifiedChannelModel&>(setup.channelModel());
    }
};

TEST_F(CanSignalNamesProgramTest, AChannelWithItsOwnDisplayUnitsKeepsItsNameOnTheCanPage)
{
    openCanPage();
    vantic::cantab::CanReceiveTab* receive = tab_->receiveTab();
    zarn::gui::wx::AbstractModelGrid& grid = *receive->signalsGrid();
    // Add, as the page's button does; named and given its units as in the form.
    press(*receive->insertButton());
    can::CanSetupSignal added = receive->currentSignal();
    ASSERT_TRUE(added.channel() != nullptr) << "Add made no signal";
    added.setName(u"Lat Accel");
    added.setUnits(zarn::units::UnitID(zarn::String(u"acceleration:m/s/s")));
    // The Channels page's display units, other than the sensor's.
    channels::UnifiedChannel* unified = unifiedOf(setup()).findByName(u"Lat Accel");
    ASSERT_NE(unified, nullptr);
    unified->setUnitsIfAny(zarn::units::UnitID(zarn::String(u"acceleration:G")));
    ASSERT_TRUE(unified->unitsChannel()) << "the override made no units channel";
    ASSERT_EQ(zarn::toUtf8(unified->primaryChannel()->name()), "Lat Accel:Sensor") << "the stored name";
    zarn::test::drainEvents();

    EXPECT_EQ(rowsReading(grid, "Lat Accel"), 1) << "the grid";
    EXPECT_EQ(rowsReading(grid, "Lat Accel:Sensor"), 0) << "the grid";
    receive->propertyForm()->setSignals(receive->selectedSignals(), nullptr);
    zarn::test::drainEvents();
    const zarn::gui::wx::PropertyForm::PropertyRow* nameRow = nullptr;
    for (const auto& group : receive->propertyForm()->groups())
        for (const auto& row : group->rows)
            if (row->property && row->property->key() == zarn::String(u"name"))
                nameRow = row.get();
    ASSERT_NE(nameRow, nullptr) << "the form has no Name row";
    auto* nameField = dynamic_cast<zarn::gui::wx::TextEdit*>(nameRow->editor.get());
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(zarn::toUtf8(nameField->text()), "Lat Accel") << "the form's Name field";

    // The export writes the stored name, so the units channel finds its
    // channel when the file is read back; the page shows the name again.
    std::string xml;
    exportDisplaySetupXmlText(setup(), u"names.xml", xml);
    EXPECT_NE(xml.find("<name>Lat Accel:Sensor</name>"), std::string::npos);
    auto [back, log] = importDisplaySetupXml(xml.data(), xml.size(), u"names.xml");
    ASSERT_TRUE(back) << "the export does not read back";
    channels::UnifiedChannel* again = unifiedOf(*back).findByName(u"Lat Accel");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->primaryChannel());
    const can::CanSetupSignal read(*again->primaryChannel());
    EXPECT_EQ(zarn::toUtf8(read.name()), "Lat Accel");
    EXPECT_EQ(zarn::toUtf8(read.storedName()), "Lat Accel:Sensor");
}

} // namespace
} // namespace cantab_program_test
