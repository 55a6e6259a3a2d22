// Every page of the main frame fits the frame it is shown in: at the frame's
// default size and at a small one, in both themes, no shown control of any
// page lies partly outside its parent's visible area (a scrolled area counts
// as visible), so nothing is cut off while the user cannot scroll to it.

#include "DocumentProgramTest.h"

#include <optional>

#include <wx/dcclient.h>
#include <tuple>

#include <can/layout/CanMessageLayout.h>
#include <can/view/CanMessagePainter.h>
#include <can/view/CanMessageView.h>
#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelEditor.h>
#include <setup/channels/Channel.h>
#include <setup/channels/ChannelSensorType.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"

namespace document_test {
namespace {

struct FrameCase {
    const char* demo;
    wxSize size;
    bool dark;
};

std::string frameCaseName(const ::testing::TestParamInfo<FrameCase>& info)
{
    const FrameCase& c = info.param;
    return demoCaseName({c.demo, 0}) + "At" + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) +
           (c.dark ? "Dark" : "Light");
}

class LayoutProgramTest : public DocumentProgramTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    LayoutProgramTest() : theme_(GetParam().dark) { frameSize_ = GetParam().size; }

    void expectWhole(const std::string& place)
    {
        for (const std::string& cut : zarn::test::cutControls(*mainFrame_))
            faults_.push_back(place + ": " + cut);
        // The page list shows its titles when it slides out; collapsed, its icons alone.
        const wxWindow* pageList = mainFrame_->configureTab()->sidebar()->list();
        const auto collapsedList = [pageList](const wxWindow& window) { return &window == pageList; };
        for (const std::string& cut : zarn::test::cutGridTexts(*mainFrame_, collapsedList))
            faults_.push_back(place + ": " + cut);
        expectTabStripsInTheme(*mainFrame_, place);
        expectTabLabelsWhole(*mainFrame_, place);
        expectCanLayoutTextsWhole(*mainFrame_, place);
    }
    // Each shown tab of a tab strip is wide enough for its label with the
    // margins the strip draws it with.
    void expectTabLabelsWhole(wxWindow& window, const std::string& place)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShownOnScreen())
                continue;
            if (auto* bar = dynamic_cast<zarn::gui::wx::TabBar*>(child)) {
                wxClientDC dc(bar);
                dc.SetFont(bar->GetFont());
                const int margins = 2 * zarn::gui::wx::scaleByDpi(bar, 4);
                for (const zarn::gui::wx::TabItem* tab : bar->groupTabs()) {
                    if (tab->hidden)
                        continue;
                    const wxString label = zarn::gui::wx::toWx(bar->tabLabel(*tab));
                    const int needs = dc.GetTextExtent(label).x + margins;
                    const int has = bar->tabRect(*tab).width;
                    if (needs > has)
                        faults_.push_back(place + ": tab \"" + label.utf8_string() + "\" of " +
                                          zarn::test::describeWindow(*bar->GetParent()) + " needs " +
                                          std::to_string(needs) + " of " + std::to_string(has) + " (natural " +
                                          std::to_string(bar->naturalWidth(*tab)) + ", target " +
                                          std::to_string(tab->targetWidth) + ")");
                }
            }
            expectTabLabelsWhole(*child, place);
        }
    }
    // The CAN message layout draws its own grid: each row's label and each
    // bit number fits its cell with the margins.
    void expectCanLayoutTextsWhole(wxWindow& window, const std::string& place)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShownOnScreen())
                continue;
            if (auto* view = dynamic_cast<can::CanMessageView*>(child)) {
                const can::CanMessageLayout& layout = view->layout();
                wxClientDC dc(view);
                dc.SetFont(view->GetFont());
                const int margin = layout.smallMargin();
                for (int row = 0; row < layout.rows(); ++row) {
                    const can::CanMessageLayout::Rect label = layout.cellRect(0, row);
                    if (label.y + label.height <= 0 || label.y >= view->GetClientSize().y)
                        continue;
                    const wxString shown = zarn::gui::wx::toWx(can::CanMessagePainter::shownRowLabel(dc, row, label.width, margin));
                    if (dc.GetTextExtent(shown).x + 2 * margin > label.width)
                        faults_.push_back(place + ": CAN layout row " + std::to_string(row) + " label \"" +
                                          shown.utf8_string() + "\" cut to " + std::to_string(label.width));
                    for (int column = 1; column < can::CanMessageLayout::kColumns; ++column) {
                        const int bit = 8 * row + 8 - column;
                        const int width = dc.GetTextExtent(wxString::Format(wxS("%d"), bit)).x;
                        if (width + 2 * margin > layout.cellRect(column, row).width)
                            faults_.push_back(place + ": CAN layout bit " + std::to_string(bit) + " cut to " +
                                              std::to_string(layout.cellRect(column, row).width));
                    }
                }
            }
            expectCanLayoutTextsWhole(*child, place);
        }
    }
    // Each shown tab strip is drawn in the theme's colours: its mean brightness
    // lies near the theme's window colour, not a light strip on a dark page.
    void expectTabStripsInTheme(wxWindow& window, const std::string& place)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShownOnScreen())
                continue;
            if (auto* bar = dynamic_cast<zarn::gui::wx::TabBar*>(child)) {
                const double strip = meanBrightness(
                    zarn::test::controlBitmap(*bar, [bar](wxDC& dc) { bar->paint(dc); }).ConvertToImage());
                const wxColour theme = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::Window);
                const double window = (theme.Red() + theme.Green() + theme.Blue()) / 3.0;
                if (std::abs(strip - window) > 80)
                    faults_.push_back(place + ": tab strip of " + zarn::test::describeWindow(*bar->GetParent()) +
                                      " has brightness " + std::to_string(int(strip)) + " on a theme of " +
                                      std::to_string(int(window)));
            }
            expectTabStripsInTheme(*child, place);
        }
    }
    static double meanBrightness(const wxImage& image)
    {
        if (!image.IsOk())
            return -1000;
        const size_t pixels = size_t(image.GetWidth()) * image.GetHeight();
        double sum = 0;
        for (size_t i = 0; i < 3 * pixels; ++i)
            sum += image.GetData()[i];
        return pixels > 0 ? sum / (3.0 * pixels) : -1000;
    }
    void picture(const std::string& place)
    {
        std::string name = "layout-" + frameCaseName({GetParam(), 0}) + "-" + place;
        std::replace(name.begin(), name.end(), '/', '-');
        std::replace(name.begin(), name.end(), ' ', '-');
        zarn::test::saveControlPng(*mainFrame_, wxString::FromUTF8(name));
    }
    std::string faultList() const { return DocumentProgramTest::faultList(faults_); }

    zarn::test::ScopedTheme theme_;
    std::vector<std::string> faults_;
};

TEST_P(LayoutProgramTest, EveryPageShowsItsControlsWhole)
{
    openSetup(copyOfTestSetup(GetParam().demo));
    ASSERT_EQ(mainFrame_->GetSize(), GetParam().size);
    std::set<std::string> pictured;
    showEveryPage([&](const std::string& place) {
        expectWhole(place);
        // One picture per page, not per row.
        const std::string page = place.substr(0, place.find('/'));
        if (pictured.insert(page).second || place.starts_with("setup/") || place.starts_with("can/"))
            picture(place);
    });
    EXPECT_TRUE(faults_.empty()) << faultList();
}

// Every conversion page of the channel editor, shown for a channel of the
// Channels page as the type column shows it (without converting the channel).
class ConversionLayoutTest : public LayoutProgramTest {};

TEST_P(ConversionLayoutTest, EveryConversionPageShowsItsControlsWhole)
{
    openSetup(copyOfTestSetup(GetParam().demo));
    channels::ChannelEditor* ownEditor = editorOfAnOwnChannel();
    ASSERT_NE(ownEditor, nullptr) << "no channel of the demo shows its conversion";
    channels::ChannelEditor& editor = *ownEditor;
    int shown = 0;
    for (auto type = uint32_t(ChannelSensorType::Linear); type <= uint32_t(ChannelSensorType::AudioControl); ++type) {
        if (editor.pageFor(ChannelSensorType(type)) == nullptr)
            continue;
        editor.selectType(ChannelSensorType(type));
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        zarn::test::drainEvents();
        const std::string place = "channels/" + zarn::toUtf8(channelSensorTypeName(ChannelSensorType(type)));
        expectWhole(place);
        picture(place);
        ++shown;
    }
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(faults_.empty()) << faultList();
}

std::vector<FrameCase> frameCases(std::vector<const char*> demos = {std::begin(kDemoSetups), std::end(kDemoSetups)})
{
    std::vector<FrameCase> cases;
    for (const char* demo : demos)
        for (const wxSize size : {wxSize(1131, 800), wxSize(1024, 700), wxSize(1600, 1000)})
            for (const bool dark : {false, true})
                cases.push_back({demo, size, dark});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, LayoutProgramTest, ::testing::ValuesIn(frameCases()), frameCaseName);
// The channels demo holds channels of the user's own.
INSTANTIATE_TEST_SUITE_P(Frames, ConversionLayoutTest, ::testing::ValuesIn(frameCases({"channels-demo.ovkvx7.zvs"})),
                         frameCaseName);

} // namespace
} // namespace document_test
