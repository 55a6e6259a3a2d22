// The logic channel page driven as a user would: what each display allows,
// the conditions added and removed with the selection following, the shared
// sensor repaired on the first look, the times stored as shown, the alarm
// LEDs, the grid's choice cells, and pictures in both themes.

#include "../model/LogicDocument.h"
#include "InputPagesSupport.h"
#include "../tables/UserInput.h"
#include "FontPageParts.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/LEDSetup.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace logicpage_test {

using channeltest::FileBuilder;
using Led = setupparts::LEDSetup::OvkLedId;

// Page 0 found in the store, as the screen part hands it out, so the LED
// setup finds the display's LED gauge.
class PagedFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        return std::make_unique<setuptest::FontPageScreen>(setup);
    }
};

// The logic document (Logic: five conditions on In1 .. In5) with page 0's
// LED gauge, latching on, a reset channel and stored times.
void logicPageDocument(FileBuilder& f)
{
    channeltest::logicDocument(f);
    OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set(page, VID_IDNUM, uint16_t{0});
    f.append(page, TID_GAUGE, "MONOCHROMELED");
    f.set("Logic", VID_LATCH, uint8_t{1});
    f.link("Logic", 67, "In2");
}

class LogicEditorPageChannelTest : public inputpages_test::InputPageTest {
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        setupparts::SetupPartsFactory::install(&paged_);
    }
    void TearDown() override
    {
        page_ = nullptr;
        channels::setChoiceCellEditor({});
        InputPageTest::TearDown();
    }

    // The document as a setup of the display the extension names, with the
    // page shown for Logic.
    channels::LogicEditorPageChannel& openPage(const char* extension,
                                               const std::function<void(FileBuilder&)>& extra = {})
    {
        {
            FileBuilder f;
            logicPageDocument(f);
            if (extra)
                extra(f);
            EXPECT_EQ(f.session.saveToFile(at(std::string("doc.") + extension + ".zvs")), 0u);
        }
        model = SetupModel::create(at(std::string("doc.") + extension + ".zvs"));
        EXPECT_TRUE(model);
        model->setUndoHandler(&history);
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
        page_ = new channels::LogicEditorPageChannel(makeFrame(wxSize(460, 560)));
        show(*page_);
        shownAt_ = history.position();
        page_->setChannel(pick(u"Logic"));
        frame_->Layout();
        zarn::test::drainEvents();
        return *page_;
    }
    channels::LEDSetup* leds() const { return dynamic_cast<channels::LEDSetup*>(&model->ledSetup()); }
    zarn::gui::wx::AbstractModelGrid& grid() const { return *page_->conditionEditor().grid(); }
    int rowCount() const { return page_->conditionModel().rowCount(ModelIndex::invalid()); }
    std::vector<int> selectedRows() const { return page_->conditionEditor().baseSelection().uniqueRows(); }
    // The limits of the rows, as the grid shows them.
    std::vector<std::string> limits() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < rowCount(); ++row)
            out.push_back(zarn::toUtf8(page_->conditionModel().text(ModelIndex(row, 2), zarn::kDisplayRole)));
        return out;
    }
    zarn::RCPtr<SetupItem> firstCondition() const { return page_->sensorItem()->item(TID_GROUP, 0); }

    PagedFactory paged_;
    channels::LogicEditorPageChannel* page_ = nullptr;
    int shownAt_ = 0;
};

TEST_F(LogicEditorPageChannelTest, TheDisplayDecidesWhatMayBeChanged)
{
    struct Case {
        const char* extension;
        bool latching;
        bool leds;
    };
    const Case cases[] = {{"vx24", false, false}, {"zcw43", true, false}, {"ovkvx7", false, true}};
    for (const Case& c : cases) {
        openPage(c.extension);
        EXPECT_EQ(page_->latchBox()->IsEnabled(), c.latching) << c.extension;
        EXPECT_EQ(page_->resetPicker()->IsEnabled(), c.latching) << c.extension;
        EXPECT_EQ(page_->leftLedBox()->IsEnabled(), c.leds) << c.extension;
        EXPECT_EQ(page_->rightLedBox()->IsEnabled(), c.leds) << c.extension;
        // Disabled or not, the stored values show.
        EXPECT_TRUE(page_->latchBox()->GetValue()) << c.extension;
        EXPECT_EQ(page_->resetPicker()->getChannel().get(), &unified(u"In2")) << c.extension;
        EXPECT_EQ(rowCount(), 5) << c.extension;
        // Without an LED setup the boxes stay unticked.
        EXPECT_FALSE(page_->leftLedBox()->GetValue()) << c.extension;
        EXPECT_FALSE(page_->rightLedBox()->GetValue()) << c.extension;
        // Looking records nothing.
        EXPECT_EQ(history.position(), shownAt_) << c.extension;
        TearDown();
        SetUp();
    }
}

} // namespace logicpage_test
