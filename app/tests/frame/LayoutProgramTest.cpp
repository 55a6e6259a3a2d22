// Every page of the main frame fits the frame it is shown in: at the frame's
// default size and at a small one, in both themes, no shown control of any
// page lies partly outside its parent's visible area (a scrolled area counts
// as visible), so nothing is cut off while the user cannot scroll to it.

#include "DocumentProgramTest.h"

#include <map>
#include <optional>
#include <set>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <tuple>

#include <can/layout/CanMessageLayout.h>
#include <can/view/CanMessagePainter.h>
#include <can/view/CanMessageView.h>
#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageCounter.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <qmr/script/MathScriptPanel.h>
#include <setup/channels/Channel.h>
#include <setup/channels/ChannelSensorType.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "design/ScreensTabPanel.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/gui/wx/values/ToggleButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/UiWait.h"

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
    static void settle()
    {
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        zarn::test::drainEvents();
    }
    // The Channels page shown with the channel of that name selected in its
    // list, as a click on its row selects it; null, after a failure, when
    // the page or the channel is missing.
    vantic::channeltab::ChannelsTab* selectListedChannel(const zarn::String& name)
    {
        vantic::configure::ConfigureTab& configure = *mainFrame_->configureTab();
        configure.showPage(vantic::configure::kChannelsItem);
        settle();
        auto* channelsTab = dynamic_cast<vantic::channeltab::ChannelsTab*>(configure.currentPage());
        channels::ChannelFilterModel* listed = channelsTab != nullptr ? channelsTab->channelList()->model() : nullptr;
        if (listed == nullptr) {
            ADD_FAILURE() << "the Channels page lists no channels";
            return nullptr;
        }
        zarn::GuardedPtr<Channel> found;
        for (int row = 0; row < listed->rowCount(zarn::ModelIndex::invalid()) && !found; ++row)
            if (listed->item(row) && listed->item(row)->name() == name)
                found = listed->item(row);
        if (!found) {
            ADD_FAILURE() << "the demo's channel list has no " << zarn::toUtf8(name);
            return nullptr;
        }
        channelsTab->channelList()->selectChannels({found});
        settle();
        return channelsTab;
    }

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

// At the frame's first size (1131x800 on a screen 1000 pixels high) the
// Channels page shows every conversion page of a Maths channel with units
// in "Match Preferences" beside the channel list, with nothing to scroll to
// sideways: no shown control of the editor ends right of its pane, "Edit
// Shared" and the unit preferences button among them.
class DefaultFrameConversionTest : public LayoutProgramTest {
protected:
    // Each shown window under window whose right edge lies past right (on
    // the screen); a window that scrolls sideways keeps its children.
    static void collectPastRight(wxWindow& window, int right, std::vector<std::string>& past)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (child->IsTopLevel() || !child->IsShownOnScreen())
                continue;
            const wxRect rect = child->GetScreenRect();
            if (rect.width > 0 && rect.GetRight() > right)
                past.push_back(zarn::test::describeWindow(*child) + " ends at " + std::to_string(rect.GetRight()));
            const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(child);
            int unitX = 0, unitY = 0;
            if (scrolled != nullptr)
                scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            if (unitX == 0)
                collectPastRight(*child, right, past);
        }
    }
    // The demo's Maths channel with units, selected in the Channels page's
    // list; the case fails (fatally) without it.
    void selectBoostTarget()
    {
        openSetup(copyOfTestSetup(GetParam().demo));
        ASSERT_EQ(mainFrame_->GetSize(), GetParam().size);
        channelsTab_ = selectListedChannel(u"Boost Target");
        ASSERT_NE(channelsTab_, nullptr);
        const zarn::GuardedPtr<Channel>& maths = channelsTab_->channelEditor()->channel();
        ASSERT_TRUE(maths);
        ASSERT_EQ(maths->sensorType(), ChannelSensorType::Maths);
        ASSERT_TRUE(channelsTab_->channelEditor()->unitPreferencesButton()->IsShownOnScreen())
            << "Boost Target is not in Match Preferences";
    }
    // What of the editor ends right of its pane, each under place.
    void expectNothingPastThePane(const std::string& place)
    {
        wxWindow& pane = *channelsTab_->editorScroller();
        const int right = pane.GetScreenPosition().x + pane.GetClientSize().x - 1;
        std::vector<std::string> past;
        collectPastRight(pane, right, past);
        for (const std::string& each : past)
            faults_.push_back(place + ": " + each + ", past the pane's right edge at " + std::to_string(right));
    }

    vantic::channeltab::ChannelsTab* channelsTab_ = nullptr;
};

TEST_P(DefaultFrameConversionTest, EveryConversionPageFitsBesideTheChannelList)
{
    ASSERT_EQ(GetParam().size, AppMainFrame::initialGeometry(wxRect(0, 0, 1600, 1000)).GetSize());
    selectBoostTarget();
    ASSERT_FALSE(HasFatalFailure());
    channels::ChannelEditor& editor = *channelsTab_->channelEditor();
    int shown = 0;
    for (auto type = uint32_t(ChannelSensorType::Linear); type <= uint32_t(ChannelSensorType::AudioControl); ++type) {
        if (editor.pageFor(ChannelSensorType(type)) == nullptr)
            continue;
        editor.selectType(ChannelSensorType(type));
        settle();
        const std::string kind = zarn::toUtf8(channelSensorTypeName(ChannelSensorType(type)));
        const std::string place = "channels/Boost Target as " + kind;
        expectNothingPastThePane(place);
        for (wxWindow* control : std::initializer_list<wxWindow*>{static_cast<wxWindow*>(editor.editSharedButton()),
                                                                  editor.unitPreferencesButton()})
            if (!control->IsShownOnScreen())
                faults_.push_back(place + ": " + zarn::test::describeWindow(*control) + " is not shown");
        if (type == uint32_t(ChannelSensorType::Maths) || type == uint32_t(ChannelSensorType::Linear)) {
            EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*editor.currentPage()); }));
            picture(place);
        }
        ++shown;
    }
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(faults_.empty()) << faultList();
}

// A script the display cannot run, typed into the Maths page: its error
// wraps under the editor, and the page stays as wide as before while the
// message shows, in the first window and in a small one.
class MathsErrorLayoutTest : public DefaultFrameConversionTest {};

TEST_P(MathsErrorLayoutTest, AMathsErrorWrapsUnderTheEditor)
{
    selectBoostTarget();
    ASSERT_FALSE(HasFatalFailure());
    auto* page = dynamic_cast<channels::ChannelEditorPageMath*>(channelsTab_->channelEditor()->currentPage());
    ASSERT_NE(page, nullptr);
    const int width = page->GetSize().x;
    zarn::gui::wx::CodeEditor& script = *page->scriptPanel()->editor();
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    script.SetFocus();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return script.HasFocus(); }));
    script.SelectAll();
    // Typed as on a US keyboard: the symbols over the digits with Shift.
    // The wanted digits are told in words, too long for one line beside the type column.
    const std::string typed = "$1 + 0x";
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    for (const char c : typed) {
        const size_t shifted = std::string("$+").find(c);
        if (shifted != std::string::npos)
            ASSERT_TRUE(arrivals.type(sim, "4="[shifted], wxMOD_SHIFT)) << c;
        else
            ASSERT_TRUE(arrivals.type(sim, c)) << c;
    }
    ASSERT_EQ(zarn::toUtf8(page->scriptPanel()->getText()), typed);
    zarn::gui::wx::Label& status = *page->statusLabel()->label();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        settle();
        return zarn::toUtf8(status.unwrappedText()).find("hexadecimal digits") != std::string::npos &&
               !status.layoutUpdatePending();
    })) << zarn::toUtf8(status.unwrappedText());
    settle();
    expectNothingPastThePane("channels/Boost Target with an error");
    EXPECT_EQ(page->GetSize().x, width) << "the page widened for the message";
    for (const std::string& cut : zarn::test::cutControls(*page))
        faults_.push_back("channels/Boost Target with an error: " + cut);
    mainFrame_->Update();
    settle();
    picture("channels/Boost Target with an error");
    EXPECT_TRUE(faults_.empty()) << faultList();
}

// The frame narrowed as a person narrows it: the first window (at the size
// the program gives it) to 1024x700, and a window once wider (1600x1000) to
// 1131x800. The page shown when it narrows, then every conversion page of a
// channel fed over CAN and of a Maths channel with units, follows the pane
// beside the channel list: nothing ends right of the pane (its scroll bar
// along the bottom shows only while the pointer is on it), and what lies
// below the pane's height lies in the area it scrolls through.
class NarrowedFrameConversionTest : public DefaultFrameConversionTest {
protected:
    NarrowedFrameConversionTest() { frameSize_ = wideSize(); }
    wxSize wideSize() const
    {
        return GetParam().size == wxSize(1024, 700) ? wxSize(wxDefaultSize) : wxSize(1600, 1000);
    }
    // What of the editor's pane is cut under place, once the layout settled.
    std::vector<std::string> cutInThePane(const std::string& place)
    {
        std::vector<std::string> found;
        zarn::test::waitUntil([&] {
            settle();
            const size_t before = faults_.size();
            expectNothingPastThePane(place);
            for (const std::string& cut : zarn::test::cutControls(*channelsTab_->editorScroller()))
                faults_.push_back(place + ": " + cut);
            found.assign(faults_.begin() + long(before), faults_.end());
            faults_.resize(before);
            return found.empty();
        });
        return found;
    }
};

TEST_P(NarrowedFrameConversionTest, EveryConversionPageFollowsTheFrameAsItNarrows)
{
    openSetup(copyOfTestSetup(GetParam().demo));
    if (wideSize() != wxDefaultSize) {
        ASSERT_EQ(mainFrame_->GetSize(), wideSize());
    }
    for (const std::u16string_view name : {std::u16string_view(u"CAN2 1"), std::u16string_view(u"Boost Target")}) {
        if (mainFrame_->GetSize() != wideSize() && wideSize() != wxDefaultSize) {
            mainFrame_->SetSize(wideSize());
            settle();
        }
        channelsTab_ = selectListedChannel(zarn::String(name));
        ASSERT_NE(channelsTab_, nullptr);
        channels::ChannelEditor& editor = *channelsTab_->channelEditor();
        ASSERT_NE(editor.currentPage(), nullptr);
        ASSERT_TRUE(editor.unitPreferencesButton()->IsShownOnScreen()) << zarn::toUtf8(name);
        const std::string shown = zarn::toUtf8(channelSensorTypeName(editor.channel()->sensorType()));
        mainFrame_->SetSize(GetParam().size);
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            settle();
            return mainFrame_->GetSize() == GetParam().size;
        }));
        const std::string channel = "channels/" + zarn::toUtf8(name);
        for (const std::string& cut : cutInThePane(channel + " as " + shown + ", narrowed"))
            faults_.push_back(cut);
        picture(channel + " narrowed");
        int pages = 0;
        for (auto type = uint32_t(ChannelSensorType::Linear); type <= uint32_t(ChannelSensorType::AudioControl);
             ++type) {
            if (editor.pageFor(ChannelSensorType(type)) == nullptr)
                continue;
            editor.selectType(ChannelSensorType(type));
            const std::string kind = zarn::toUtf8(channelSensorTypeName(ChannelSensorType(type)));
            for (const std::string& cut : cutInThePane(channel + " as " + kind))
                faults_.push_back(cut);
            if (type == uint32_t(ChannelSensorType::Linear) || type == uint32_t(ChannelSensorType::AudioControl))
                picture(channel + " as " + kind);
            ++pages;
        }
        EXPECT_GT(pages, 10);
    }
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
INSTANTIATE_TEST_SUITE_P(Frames, DefaultFrameConversionTest,
                         ::testing::Values(FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), false},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), true}),
                         frameCaseName);
INSTANTIATE_TEST_SUITE_P(Frames, MathsErrorLayoutTest,
                         ::testing::Values(FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), false},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), true},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1024, 700), false}),
                         frameCaseName);
INSTANTIATE_TEST_SUITE_P(Frames, NarrowedFrameConversionTest,
                         ::testing::Values(FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1024, 700), false},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1024, 700), true},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), false},
                                           FrameCase{"channels-demo.ovkvx7.zvs", wxSize(1131, 800), true}),
                         frameCaseName);
INSTANTIATE_TEST_SUITE_P(Frames, ConversionLayoutTest, ::testing::ValuesIn(frameCases({"channels-demo.ovkvx7.zvs"})),
                         frameCaseName);

// The pages a short frame (1024x700) cut in the gauges demo, reached as the
// user reaches them: every control lies whole in its page's scrolled area,
// the page scrolls to its last row (the Reset trigger), and each label there
// reads on what the screen shows behind it, in the theme's own background.
class ShortFramePagesTest : public LayoutProgramTest {
protected:
    // Of the pixels the screen shows for the window: the commonest (its
    // background) and the contrast of the one that stands out most from it.
    struct Drawn {
        wxColour background;
        double inkContrast = 1;
    };
    static Drawn drawnIn(const wxImage& shown)
    {
        Drawn drawn;
        if (!shown.IsOk())
            return drawn;
        std::map<uint32_t, int> counts;
        const unsigned char* rgb = shown.GetData();
        for (size_t at = 0; at < size_t(shown.GetWidth()) * shown.GetHeight() * 3; at += 3)
            ++counts[uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2]];
        const auto colourOf = [](uint32_t pixel) { return wxColour(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF); };
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        drawn.background = colourOf(most->first);
        for (const auto& [pixel, count] : counts)
            drawn.inkContrast =
                std::max(drawn.inkContrast, zarn::gui::wx::contrastRatio(colourOf(pixel), drawn.background));
        return drawn;
    }
    static Drawn drawnOnScreen(wxWindow& window)
    {
        return drawnIn(zarn::test::controlBitmap(window).ConvertToImage());
    }
    // Whether the colour lies on the theme's side: dark in the dark theme,
    // light in the light one.
    bool inTheme(const wxColour& colour) const
    {
        const bool dark = zarn::gui::wx::contrastRatio(colour, *wxWHITE) > zarn::gui::wx::contrastRatio(colour, *wxBLACK);
        return dark == GetParam().dark;
    }
    static void collectLabels(wxWindow& window, const wxRect& room, std::vector<wxStaticTextBase*>& labels)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShownOnScreen())
                continue;
            auto* label = dynamic_cast<wxStaticTextBase*>(child);
            if (label != nullptr && label->IsEnabled() && !label->GetLabelText().empty() &&
                room.Contains(label->GetScreenRect()))
                labels.push_back(label);
            collectLabels(*child, room, labels);
        }
    }
    // A label drawn faint while it counts as enabled is greyed by a window
    // over it or by a window that disabled the others: those are named.
    static std::string shownWindows()
    {
        std::string text = "shown windows:";
        for (wxWindow* top : wxTopLevelWindows) {
            if (!top->IsShown())
                continue;
            auto* frame = dynamic_cast<wxTopLevelWindow*>(top);
            text += " [" + zarn::test::describeWindow(*top) + (top->IsEnabled() ? "" : ", disabled") +
                    (frame != nullptr && frame->IsActive() ? ", active" : "") + "]";
        }
        return text;
    }
    // Each enabled label under window that lies whole in room (screen
    // coordinates) reads at 4.5:1 on a background in the theme. The screen
    // is read once every label shows so, or the wait's limit passed. The
    // labels are looked for again at each look: a page that has just shown
    // may still move its rows, and a label taken half out of the room reads
    // as the cut it is.
    void expectLabelsRead(wxWindow& window, const wxRect& room, const std::string& place)
    {
        std::vector<wxStaticTextBase*> labels;
        const auto reads = [this](wxStaticTextBase& label) {
            const Drawn drawn = drawnOnScreen(label);
            return drawn.inkContrast >= 4.5 && inTheme(drawn.background);
        };
        zarn::test::waitUntil([&] {
            labels.clear();
            collectLabels(window, room, labels);
            return std::all_of(labels.begin(), labels.end(), [&](auto* l) { return reads(*l); });
        });
        EXPECT_FALSE(labels.empty()) << place;
        for (wxStaticTextBase* label : labels) {
            const Drawn drawn = drawnOnScreen(*label);
            const std::string what = place + ": label \"" + label->GetLabelText().utf8_string() + "\" on " +
                                     drawn.background.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
            if (drawn.inkContrast < 4.5)
                faults_.push_back(what + " reads at " + std::to_string(drawn.inkContrast) + ":1; " + shownWindows());
            if (!inTheme(drawn.background))
                faults_.push_back(what + " is not the theme's background");
        }
    }
    // The scrolled window's bottom row of pixels shows the theme's
    // background, mostly: the page's, or the room past its end.
    void expectRoomEndInTheme(wxWindow& scroller, const std::string& place)
    {
        const wxImage shown = zarn::test::controlBitmap(scroller).ConvertToImage();
        ASSERT_TRUE(shown.IsOk()) << place;
        const wxImage row = shown.GetSubImage(wxRect(0, shown.GetHeight() - 1, shown.GetWidth(), 1));
        const wxColour background = drawnIn(row).background;
        if (!inTheme(background))
            faults_.push_back(place + ": the room's last row shows " +
                              background.GetAsString(wxC2S_HTML_SYNTAX).utf8_string());
    }
    // The label of that text under window; null when none.
    static wxWindow* labelOf(wxWindow& window, const wxString& text)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticTextBase*>(child); label != nullptr && label->GetLabelText() == text)
                return label;
            if (wxWindow* found = labelOf(*child, text))
                return found;
        }
        return nullptr;
    }
    // The window nearest above that scrolls up and down; null for none.
    static wxWindow* verticalScrollerAbove(wxWindow& window)
    {
        for (wxWindow* above = window.GetParent(); above != nullptr && !above->IsTopLevel();
             above = above->GetParent()) {
            const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(above);
            int unitX = 0, unitY = 0;
            if (scrolled != nullptr && scrolled->GetTargetWindow() == above)
                scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            if (unitY > 0)
                return above;
        }
        return nullptr;
    }
    // The gauges demo open on its Design page; null, after a failure, when
    // the page does not show.
    vantic::design::ScreensTabPanel* showDesignPageOfTheGaugesDemo()
    {
        openSetup(copyOfTestSetup("gauges-demo.vx6-43.zvs"));
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
        settle();
        return dynamic_cast<vantic::design::ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    }
    // The page's Reset trigger lies in a window that scrolls, and scrolled
    // to its end, that window shows it whole in its room; the labels read
    // there and at the page's start.
    void expectResetReached(wxWindow& page, const std::string& place)
    {
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(page); })) << place;
        wxWindow* reset = labelOf(page, wxS("Reset"));
        ASSERT_NE(reset, nullptr) << place;
        wxWindow* scroller = verticalScrollerAbove(*reset);
        ASSERT_NE(scroller, nullptr) << place << ": no window scrolls to the Reset trigger";
        const wxRect room(scroller->ClientToScreen(wxPoint(0, 0)), scroller->GetClientSize());
        expectLabelsRead(page, room, place);
        int rows = 0;
        scroller->GetVirtualSize(nullptr, &rows);
        dynamic_cast<wxScrollHelperBase&>(*scroller).Scroll(0, rows);
        settle();
        EXPECT_TRUE(reset->IsShownOnScreen()) << place;
        EXPECT_TRUE(room.Contains(reset->GetScreenRect()))
            << place << ": Reset lies at " << zarn::test::screenRectText(reset->GetScreenRect()) << ", past the room "
            << zarn::test::screenRectText(room) << " however far the page scrolls";
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*reset); })) << place;
        expectLabelsRead(page, room, place + " scrolled");
        expectRoomEndInTheme(*scroller, place + " scrolled");
        picture(place + "-scrolled");
    }
};

TEST_P(ShortFramePagesTest, TheTripCalibrationPageScrollsToItsResetTrigger)
{
    openSetup(copyOfTestSetup("gauges-demo.vx6-43.zvs"));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
    vantic::setuptab::SetupTab* tab = mainFrame_->configureTab()->setupTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"odometer"));
    settle();
    vantic::setuptab::OdometerSetupPanel& panel = *tab->odometerPanel();
    ASSERT_TRUE(panel.IsShownOnScreen());
    // The page shows the first trip option, the distance calibration factor.
    EXPECT_EQ(panel.tripOptions()->GetValue(), wxS("Distance Calibration Factor"));
    auto* page = dynamic_cast<channels::ChannelEditorPageCalibrationFactor*>(panel.shownTripPage());
    ASSERT_NE(page, nullptr);
    expectWhole("setup/odometer");
    for (std::string& covered : zarn::test::controlsUnderScrollBars(*mainFrame_->configureTab()))
        faults_.push_back("setup/odometer: " + covered);
    expectResetReached(panel, "setup/odometer");
    EXPECT_TRUE(faults_.empty()) << faultList();
}

TEST_P(ShortFramePagesTest, TheCalibrationFactorChannelScrollsToItsResetTrigger)
{
    openSetup(copyOfTestSetup("gauges-demo.vx6-43.zvs"));
    vantic::channeltab::ChannelsTab* channelsTab = selectListedChannel(u"CalibFactor");
    ASSERT_NE(channelsTab, nullptr);
    channels::ChannelEditor& editor = *channelsTab->channelEditor();
    auto* page = dynamic_cast<channels::ChannelEditorPageCalibrationFactor*>(editor.currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShownOnScreen());
    expectWhole("channels/CalibFactor");
    expectResetReached(*page, "channels/CalibFactor");
    EXPECT_TRUE(faults_.empty()) << faultList();
}

// The Design page's editor lies between a tree of long gauge names and the
// property form: its tool bar gives each control the width it asks for,
// whole in the bar, however narrow the editor is; a squeezed zoom slider
// GTK cannot draw, and the zoom-in button had no width left at all.
TEST_P(ShortFramePagesTest, TheDesignPageShowsItsToolBarControlsWhole)
{
    vantic::design::ScreensTabPanel* design = showDesignPageOfTheGaugesDemo();
    ASSERT_NE(design, nullptr);
    vantic::design::ScreenEditor& editor = *design->editor();
    ASSERT_TRUE(editor.IsShownOnScreen());
    wxWindow& bar = *editor.zoomSlider()->GetParent();
    const wxRect room(wxPoint(0, 0), bar.GetClientSize());
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             editor.previousButton(), editor.pageButton(), editor.nextButton(), editor.snapToggle(),
             editor.snapSizeBox(), editor.fitToggle(), editor.zoomText(), editor.zoomOutButton(),
             editor.zoomSlider(), editor.zoomInButton()}) {
        const std::string what = "design: " + zarn::test::describeWindow(*control) + " " +
                                 zarn::test::screenRectText(control->GetRect());
        if (control->GetSize().x < control->GetBestSize().x || control->GetSize().y < control->GetBestSize().y)
            faults_.push_back(what + " has less than the " + std::to_string(control->GetBestSize().x) + "x" +
                              std::to_string(control->GetBestSize().y) + " it asks for");
        if (!room.Contains(control->GetRect()))
            faults_.push_back(what + " lies outside the bar " + zarn::test::screenRectText(room));
    }
    expectWhole("design");
    EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*editor.pageButton()); }));
    picture("design");
    EXPECT_TRUE(faults_.empty()) << faultList();
}

// The Design page's palette and canvas keep their place whatever the user
// selects (the next gauge at each Tab on the canvas, or the page): once the
// property form has shown a kind that needs wider rows it keeps that width,
// so that the palette does not flow anew under the pointer between the two
// clicks of a double click, nor the canvas shift, when the form changes.
TEST_P(ShortFramePagesTest, TheDesignPageKeepsItsPaletteAndCanvasInPlaceWhicheverGaugeIsSelected)
{
    vantic::design::ScreensTabPanel* design = showDesignPageOfTheGaugesDemo();
    ASSERT_NE(design, nullptr);
    vantic::design::ScreenPanel& canvas = *design->screenPanel();
    zarn::gui::wx::PropertyForm& form = *design->propertyForm();
    const std::vector<wxWindow*> still{design->gaugeList(), design->strip(), design->editor()};
    const auto rects = [&] {
        std::vector<wxRect> placed;
        for (wxWindow* window : still)
            placed.push_back(window->GetScreenRect());
        return placed;
    };
    const size_t gauges = canvas.page() != nullptr ? canvas.page()->gaugeModel().size() : 0;
    ASSERT_GT(gauges, 5u) << "the demo's first page holds gauges of many kinds";
    // The form meets each kind once; then the same ways again move nothing.
    std::set<int> widths;
    std::vector<wxRect> first;
    for (const bool again : {false, true}) {
        canvas.selectNone();
        settle();
        if (again)
            first = rects();
        for (size_t step = 0; step <= gauges; ++step) {
            if (step > 0) {
                canvas.selectNext();
                settle();
            }
            widths.insert(form.GetMinSize().x);
            if (form.GetSize().x < form.GetMinSize().x)
                faults_.push_back("design, gauge " + std::to_string(step) + ": the form has " +
                                  std::to_string(form.GetSize().x) + " of " + std::to_string(form.GetMinSize().x));
            if (!again)
                continue;
            const std::vector<wxRect> now = rects();
            for (size_t i = 0; i < still.size(); ++i)
                if (now[i] != first[i])
                    faults_.push_back("design, gauge " + std::to_string(step) + ": " +
                                      zarn::test::describeWindow(*still[i]) + " at " +
                                      zarn::test::screenRectText(now[i]) + ", before at " +
                                      zarn::test::screenRectText(first[i]));
        }
    }
    EXPECT_GT(widths.size(), 1u) << "the form asks for one width for every gauge";
    picture("design-a-gauge-selected");
    EXPECT_TRUE(faults_.empty()) << faultList();
}

INSTANTIATE_TEST_SUITE_P(Frames, ShortFramePagesTest,
                         ::testing::Values(FrameCase{"gauges-demo.vx6-43.zvs", wxSize(1024, 700), false},
                                           FrameCase{"gauges-demo.vx6-43.zvs", wxSize(1024, 700), true},
                                           FrameCase{"gauges-demo.vx6-43.zvs", wxSize(1131, 800), false}),
                         frameCaseName);

} // namespace
} // namespace document_test
