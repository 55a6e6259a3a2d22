// The demo setup the user guide opens, app/tests/data/gauges-demo.vx6-43.zvs:
// a VX6-43 setup (the display the simulated display is) with one gauge of
// every kind its palette offers on its first page, each showing a channel,
// the pictures with their graphic and animation. Opened as File > Open opens
// it, the checks have nothing to say of it, and File > Export Setup to XML...
// writes it without a message, as every setup the guide names must. The
// stored file is what the builder makes; VANTIC_REWRITE_FIXTURES=1 writes it
// again from the builder.

#include "ExchangeProgramTest.h"
#include "SetupComparison.h"

#include <can/records/CanSetupSignal.h>
#include <screens/charts/CrossHairGauge.h>
#include <screens/charts/GraphGauge.h>
#include <screens/charts/MenuGauge.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pictures/AnimationGauge.h>
#include <screens/pictures/BitmapGauge.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupUndoScope.h>

#include "files/SetupFileCommands.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/TestGif.h"
#include "zarn/testing/TestSupport.h"

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace exporttest;
namespace fs = std::filesystem;

namespace {

constexpr uint16_t kDemoDisplay = 21;
const fs::path kDemoFile = fs::path(VANTIC_APP_TEST_DATA) / "gauges-demo.vx6-43.zvs";

class NoQuestionsUi : public vantic::exporting::SetupExchangeUi {
public:
    zarn::String exportAnswer;

    zarn::String askImportPath(wxWindow*, const zarn::String&, const zarn::String&) override { return {}; }
    zarn::String askExportPath(wxWindow*, const zarn::String&, const zarn::String&, const zarn::String&) override
    {
        return exportAnswer;
    }
    int showReport(wxWindow*, const zarn::gui::wx::TaskDialogParams& description) override
    {
        ADD_FAILURE() << "a report: " << zarn::toUtf8(description.instruction);
        return wxID_OK;
    }
    void openLog(const zarn::String&) override {}
};

class DemoSetupTest : public ExchangeServicesTest<NoQuestionsUi> {
protected:
    SetupModel& current() { return *mainFrame_->setup(); }
    static Screen& screenOf(SetupModel& setup) { return dynamic_cast<Screen&>(setup.screen()); }

    // What the checks tell of the open setup, at every level.
    std::vector<std::string> checkMessages() const
    {
        std::vector<std::string> texts;
        for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
            texts.push_back(zarn::toUtf8(row->text()));
        return texts;
    }

    // The kinds the display's palette offers, but for groups, which are made from selections.
    static std::vector<uint16_t> offeredKinds(const SetupModel& setup)
    {
        std::vector<uint16_t> kinds;
        for (uint16_t code = 1; code < 256; ++code)
            if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr &&
                setup.displayTypeInfo().supportedGaugeTypeSet.contains(code))
                kinds.push_back(code);
        return kinds;
    }

    // Kinds that show no channel through the gauge's input: pictures,
    // shapes, texts, menus, and the charts with inputs of their own.
    static bool takesNoInput(uint16_t kind)
    {
        return kind == BitmapGauge::kTypeCode || kind == AnimationGauge::kTypeCode || kind == ShapeGauge::kTypeCode ||
               kind == CrossHairGauge::kTypeCode || kind == GraphGauge::kTypeCode || kind == MenuGauge::kTypeCode ||
               kind == TextGauge::kTypeCode;
    }

    zarn::GuardedPtr<SetupChannel> channelNamed(const char* name)
    {
        const zarn::RCPtr<SetupItem> item = current().findItemNamed(TID_OUTPUT, std::string(name));
        return item ? current().channelOfItem(item) : zarn::GuardedPtr<SetupChannel>();
    }

    // A new VX6-43 setup as File > New makes it, with the demo's page.
    void buildDemo()
    {
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ASSERT_TRUE(mainFrame_->fileCommands().newSetup(kDemoDisplay));
        zarn::test::drainEvents();
        SetupModel& setup = current();
        SetupUndoScope scope(setup, zarn::String(u"Demo"));
        // The wheel speed on the CAN bus feeds the speed input, and with it the odometer and trips.
        can::CanSetupSignal speed = can::CanSetupSignal::createNamed(setup, 0, zarn::String(u"Wheel Speed"));
        speed.setCanId(0x100);
        // Little-endian from bit 0: bytes 0 and 1, inside the message.
        speed.setByteOrder(zarn::CanEndian::Intel);
        speed.setBitOffset(0);
        speed.setBitLength(16);
        speed.setMultiplier(0.1);
        speed.setUnits(zarn::units::UnitID(zarn::String(u"speed:km/h")));
        can::CanSetupSignal rpm = can::CanSetupSignal::createNamed(setup, 0, zarn::String(u"Engine Speed"));
        rpm.setCanId(0x101);
        rpm.setByteOrder(zarn::CanEndian::Intel);
        rpm.setBitOffset(0);
        rpm.setBitLength(16);
        rpm.setUnits(zarn::units::UnitID(zarn::String(u"angular_speed:rpm")));
        setup.flushChannelChanges();
        const zarn::GuardedPtr<SetupChannel> engineSpeed = setup.channelOfItem(rpm.channelItem());
        ASSERT_TRUE(engineSpeed);
        const zarn::GuardedPtr<SetupChannel> speedInput = channelNamed("Speed Input");
        ASSERT_TRUE(speedInput);
        speedInput->setSource(1, zarn::GuardedPtr<Channel>(setup.channelOfItem(speed.channelItem()).get()));
        setup.flushChannelChanges();

        // The channel the menu gauge drives.
        ASSERT_FALSE(setup.addChannelWithTID(TID_MENU_SSR, zarn::String(u"Menu")).expired());
        setup.flushChannelChanges();

        // A picture and an animation for the picture gauges.
        const fs::path picture = scratch_ / "logo.png";
        wxImage logo(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                logo.SetRGB(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 8), 160);
        ASSERT_TRUE(logo.SaveFile(picture.string(), wxBITMAP_TYPE_PNG));
        auto* graphics = dynamic_cast<GraphicModel*>(&setup.graphicModel());
        ASSERT_NE(graphics, nullptr);
        const zarn::GuardedPtr<GraphicSource> logoSource =
            graphics->addFromFile(zarn::fromUtf8(picture.string()), zarn::String(u"logo.png"));
        ASSERT_TRUE(logoSource);
        const fs::path animation = scratch_ / "blink.gif";
        {
            const std::vector<uint8_t> gif =
                zarn::test::testGif(40, 40, {zarn::test::testGifFill(40, 40, 1, 50), zarn::test::testGifFill(40, 40, 2, 50)});
            std::ofstream(animation, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()),
                                                            static_cast<std::streamsize>(gif.size()));
        }

        Screen& screen = screenOf(setup);
        ScreenPage& page = *screen.page(screen.pageIds().front());
        const Screen::Size size = screen.screenSize();
        const std::vector<uint16_t> kinds = offeredKinds(setup);
        const int columns = 5;
        // One cell more than the kinds: the last one stays free for the page's title text.
        const int rows = int(kinds.size() + columns) / columns;
        const int cellWidth = int(size.width) / columns;
        const int cellHeight = int(size.height) / rows;
        page.setName(u"Demo");
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int column = int(i) % columns;
            const int row = int(i) / columns;
            const GaugeRect cell(column * cellWidth + 4, row * cellHeight + 4, cellWidth - 8, cellHeight - 8);
            const std::shared_ptr<Gauge> gauge = page.gaugeModel().addGauge(kinds[i], cell);
            ASSERT_TRUE(gauge) << kinds[i];
            // Each in its cell, as a user drags it there.
            gauge->setRect(cell);
            // The kinds that show a channel show the speed.
            if (!takesNoInput(kinds[i]))
                gauge->setInput(speedInput);
            if (auto* bitmap = dynamic_cast<BitmapGauge*>(gauge.get()))
                bitmap->setGraphicSource(logoSource);
            // By the file's name alone, as the setup keeps the name it was given.
            if (auto* gif = dynamic_cast<AnimationGauge*>(gauge.get())) {
                const fs::path here = fs::current_path();
                fs::current_path(scratch_);
                gif->setAnimationFile(zarn::String(u"blink.gif"));
                fs::current_path(here);
            }
            // Speed across, engine speed up.
            if (auto* crossHair = dynamic_cast<CrossHairGauge*>(gauge.get())) {
                crossHair->setInputX(speedInput);
                crossHair->setInputY(engineSpeed);
            }
        }
        scope.close();
        // As the program leaves it after its checks.
        setup.setupCheckModel().runStartupChecks();
        setup.setupCheckModel().recheck();
    }

    // File > Open of a copy of the setup.
    void open(const fs::path& setup)
    {
        const fs::path copy = scratch_ / setup.filename();
        fs::copy_file(setup, copy, fs::copy_options::overwrite_existing);
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        ASSERT_TRUE(mainFrame_->openSetupFile(zarn::fromUtf8(copy.string())));
        zarn::test::drainEvents();
    }
};

} // namespace

TEST_F(DemoSetupTest, StoredDemoIsWhatTheBuilderMakes)
{
    buildDemo();
    ASSERT_FALSE(HasFatalFailure());
    if (const char* rewrite = std::getenv("VANTIC_REWRITE_FIXTURES"); rewrite != nullptr && *rewrite == '1') {
        ASSERT_TRUE(current().saveAs(zarn::fromUtf8(kDemoFile.string())));
    }
    // Both as saved and opened again.
    const fs::path built = scratch_ / "built" / kDemoFile.filename();
    fs::create_directories(built.parent_path());
    ASSERT_TRUE(current().saveAs(zarn::fromUtf8(built.string())));
    ASSERT_TRUE(mainFrame_->openSetupFile(zarn::fromUtf8(built.string())));
    const std::vector<std::string> made = exchangetest::setupLines(current());
    ASSERT_TRUE(fs::exists(kDemoFile)) << kDemoFile;
    open(kDemoFile);
    const exchangetest::LineDifference difference = exchangetest::compareLines(made, exchangetest::setupLines(current()));
    EXPECT_TRUE(difference.empty()) << exchangetest::describe(difference);
}

// The setups the user guide sends a reader to: each opens without a message
// of the checks, holds every kind its display's palette offers on its first
// page, and exports without a message.
TEST_F(DemoSetupTest, TheGuidesSetupsOpenWithoutAMessageAndExportWithoutOne)
{
    std::ifstream guide(VANTIC_USER_GUIDE);
    const std::string text{std::istreambuf_iterator<char>(guide), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << VANTIC_USER_GUIDE;
    std::set<std::string> named;
    static const std::regex setupPath(R"(app/tests/data/([A-Za-z0-9._-]+\.zvs))");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), setupPath); at != std::sregex_iterator(); ++at)
        named.insert((*at)[1].str());
    ASSERT_FALSE(named.empty()) << "the guide names no setup of app/tests/data";
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        open(fs::path(VANTIC_APP_TEST_DATA) / name);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(checkMessages(), std::vector<std::string>{});
        Screen& screen = screenOf(current());
        std::set<uint16_t> shown;
        for (const auto& gauge : screen.page(screen.pageIds().front())->gaugeModel())
            shown.insert(gauge->typeCode());
        for (const uint16_t kind : offeredKinds(current()))
            EXPECT_TRUE(shown.contains(kind)) << "no gauge of kind " << kind;

        const fs::path xml = scratch_ / (name + ".xml");
        ui_.exportAnswer = zarn::fromUtf8(xml.string());
        const zarn::test::MessageBoxAnswers boxes({});
        EXPECT_TRUE(trigger("actions/exportXml"));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        EXPECT_TRUE(fs::exists(xml));
        EXPECT_FALSE(fs::exists(xml.string() + ".log"));
    }
}
