// The image gauge in the real main frame: an image imported into the setup,
// an image gauge placed from the palette (its placeholder first), given the
// stored image and then replaced by a new file through the form's graphic
// picker, each one step, and the replacement undone; pictures of the page
// in both themes.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <screens/gauges/GaugeModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicPicker.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pictures/BitmapGauge.h>
#include <setup/document/SetupModel.h>

#include <wx/image.h>

#include "design/GaugeListPanel.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "settings/ThemeColours.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ScreensTabPanel;

// Runs one scenario against the real main frame under two fixtures, one leaving the theme as it is
// and one switching to dark. The fixture puts in-memory settings and a scratch directory in place
// before the frame starts, and the helpers write one-colour PNGs, find the gauge and the picker,
// and sample the drawn canvas. The scenario checks each change three ways: by the position in the
// shared command history, by the gauge's name and size, and by the pixel at its middle. Because
// steps are counted against that history, each count is taken just before the action it measures.
class BitmapGaugeProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    BitmapGaugeProgramTest() { frameSize_ = wxSize(1280, 900); }

    void SetUp() override
    {
        // Files left by a run that ended early are removed first; remove_all accepts a path that
        // does not exist.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        // Must precede the base SetUp, so that the frame starts on these settings. The lambda
        // hands out a pointer to a member, so TearDown has to unset the source before the fixture
        // is destroyed.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        vantic::settings::defineThemeColours();
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        // The frame goes first, while its settings source and the image files still exist.
        MainFrameProgramTest::TearDown();
        zarn::setAppUserSettingsSource(nullptr);
        fs::remove_all(scratch_);
    }

    // A PNG of one colour.
    zarn::String writeImage(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b) const
    {
        zarn::image::RgbaImage image(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, r, g, b, 255);
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        const fs::path path = scratch_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return zarn::fromUtf8(path.string());
    }
    static int historyPosition() { return zarn::CommandHistory::instance().position(); }
    // Returns the first match in the model's order, or null when the page has none, which lets the
    // caller poll it while waiting for the gauge to appear.
    static std::shared_ptr<BitmapGauge> imageGaugeOf(const ScreenPage& page)
    {
        for (const auto& gauge : page.gaugeModel().gauges())
            if (auto image = std::dynamic_pointer_cast<BitmapGauge>(gauge))
                return image;
        return nullptr;
    }
    // Depth-first search that tests the root itself before its children; a null root gives null.
    template <class T>
    static T* findChild(wxWindow* root)
    {
        if (root == nullptr)
            return nullptr;
        if (auto* found = dynamic_cast<T*>(root))
            return found;
        for (wxWindow* child : root->GetChildren())
            if (T* found = findChild<T>(child))
                return found;
        return nullptr;
    }
    // The colour the canvas shows at the middle of the gauge.
    static wxColour shownAtMiddle(vantic::design::ScreenPanel& canvas, const Gauge& gauge)
    {
        // Goes from page to window coordinates, since the canvas may be scaled or scrolled. A
        // gauge shown at (10, 20) with size 120 x 80 is sampled at (70, 60).
        const GaugeRect r = gauge.rect();
        const wxRect shown = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
        const wxImage image = zarn::test::controlBitmap(canvas).ConvertToImage();
        const wxPoint at = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    }

    void importPlaceReplaceUndo(const std::string& theme);

    zarn::MemorySettings settings_;
    // The test's name is part of the directory, so the light and dark tests do not share files.
    const fs::path scratch_ =
        fs::temp_directory_path() /
        ("vantic-image-gauge-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

void BitmapGaugeProgramTest::importPlaceReplaceUndo(const std::string& theme)
{
    zarn::String path = zarn::fromUtf8((scratch_ / "images").string());
    {
        // The block ends this handle on the setup before the frame opens the saved file.
        std::shared_ptr<SetupModel> made = SetupModel::createNew(2);
        ASSERT_NE(made, nullptr);
        made->ensureFileExtension(path);
        ASSERT_TRUE(made->saveAs(path));
    }
    ScreensTabPanel* tab = openOnDesignPage(*mainFrame_, path);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    SetupModel& setup = *mainFrame_->setup();
    auto* graphics = dynamic_cast<GraphicModel*>(&setup.graphicModel());
    ASSERT_NE(graphics, nullptr);

    // A red 60 x 40 image imported into the setup, stored under its path.
    const zarn::String red = writeImage("red.png", 60, 40, 220, 30, 30);
    // The path serves as both file and name, which is why the lookup by path below finds it.
    ASSERT_TRUE(graphics->addFromFile(red, red));
    ASSERT_TRUE(graphics->sourceByName(red));

    // Double-clicked in the palette, which offers it as "Image": one step,
    // and the placeholder until it has a graphic.
    vantic::design::GaugeListPanel& palette = *tab->gaugeList();
    const std::vector<uint16_t> offered = paletteKinds(palette);
    ASSERT_NE(std::find(offered.begin(), offered.end(), BitmapGauge::kTypeCode), offered.end());
    int steps = historyPosition();
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(
            sim, paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, BitmapGauge::kTypeCode))));
        sim.MouseDblClick();
        // Simulated input arrives through the event queue, so the gauge appears only once events
        // have been processed.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return imageGaugeOf(*page) != nullptr; }));
        zarn::test::drainEvents();
    }
    EXPECT_EQ(historyPosition(), steps + 1);
    // This pointer is held to the end, so the later checks show that replacing and undoing change
    // this same gauge.
    const std::shared_ptr<BitmapGauge> gauge = imageGaugeOf(*page);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(zarn::toUtf8(gauge->classTitle()), "Image");
    EXPECT_EQ(gauge->graphicSource(), GraphicSourceNull::instance());
    EXPECT_FALSE(gauge->placeholderBitmap().isEmpty() && gauge->graphicBitmap().isEmpty())
        << "the canvas drew neither a graphic nor the placeholder";
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "BitmapGaugeProgram-placeholder-" + theme));
    // A click that changes the selection is a history step of its own, so it is made only when
    // needed and the count is read again afterwards.
    if (canvas.selection().size() != 1 || canvas.selection().gauges().front() != gauge)
        clickGaugeOn(canvas, *gauge);
    ASSERT_EQ(canvas.selection().size(), 1u);

    // The form's "Graphic/Input" row is a graphic picker.
    const auto picker = [&]() -> GraphicPicker* {
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab->propertyForm(), "gauge/graphicInput");
        if (row == nullptr)
            return nullptr;
        tab->propertyForm()->makeRowControls(*row);
        return findChild<GraphicPicker>(row->editor.get());
    };
    {
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab->propertyForm(), "gauge/graphicInput");
        ASSERT_NE(row, nullptr) << "the form shows no \"Graphic/Input\" row";
        ASSERT_NE(picker(), nullptr) << "the row's editor is no graphic picker";
    }

    // The stored image opened again is selected, not stored twice: one step.
    steps = historyPosition();
    const size_t stored = size_t(graphics->rowCount());
    // Stands in for the file dialog, so open() gets a path without waiting for a person.
    picker()->chooseFile = [&](wxWindow*, const zarn::String&) { return red; };
    picker()->open();
    zarn::test::drainEvents();
    EXPECT_EQ(historyPosition(), steps + 1);
    EXPECT_EQ(size_t(graphics->rowCount()), stored);
    EXPECT_EQ(zarn::toUtf8(gauge->inputName()), "red.png");
    EXPECT_EQ(gauge->size(), (GaugeSize{60, 40}));
    canvas.selection().clear();
    zarn::test::drainEvents();
    {
        const wxColour c = shownAtMiddle(canvas, *gauge);
        // The file's red is 220 and its green 30, so limits of 160 and 100 leave room for blending
        // when the image is scaled.
        EXPECT_GT(c.Red(), 160);
        EXPECT_LT(c.Green(), 100);
    }

    // Replaced by a new blue 30 x 50 file through the same picker.
    clickGaugeOn(canvas, *gauge);
    ASSERT_NE(picker(), nullptr);
    const zarn::String blue = writeImage("blue.png", 30, 50, 30, 30, 220);
    // Taken after the click, so undoing back to this mark keeps the gauge placed and holding the
    // red image.
    const int beforeReplace = historyPosition();
    picker()->chooseFile = [&](wxWindow*, const zarn::String&) { return blue; };
    picker()->open();
    zarn::test::drainEvents();
    EXPECT_GT(historyPosition(), beforeReplace);
    EXPECT_EQ(zarn::toUtf8(gauge->inputName()), "blue.png");
    EXPECT_EQ(gauge->size(), (GaugeSize{30, 50}));
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(zarn::toUtf8(picker()->fieldText()), "blue.png");
    canvas.selection().clear();
    zarn::test::drainEvents();
    {
        const wxColour c = shownAtMiddle(canvas, *gauge);
        EXPECT_GT(c.Blue(), 160);
        EXPECT_LT(c.Red(), 100);
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "BitmapGaugeProgram-replaced-" + theme));

    // The frame's undo takes the replacement back: the red image, its size.
    while (historyPosition() > beforeReplace)
        zarn::CommandHistory::instance().undo();
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(gauge->inputName()), "red.png");
    EXPECT_EQ(gauge->size(), (GaugeSize{60, 40}));
    {
        const wxColour c = shownAtMiddle(canvas, *gauge);
        EXPECT_GT(c.Red(), 160);
        EXPECT_LT(c.Blue(), 100);
    }
    // The selection was cleared before sampling, and the form needs the gauge selected again to
    // show its picker.
    clickGaugeOn(canvas, *gauge);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(zarn::toUtf8(picker()->fieldText()), "red.png");
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "BitmapGaugeProgram-undone-" + theme));
}

TEST_F(BitmapGaugeProgramTest, AnImportedImagePlacedFromThePaletteIsReplacedThroughTheFormAndUndone)
{
    // The argument only ends the picture names; the theme itself comes from the fixture.
    importPlaceReplaceUndo("light");
}

class BitmapGaugeDarkProgramTest : public BitmapGaugeProgramTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which defines the theme colours and opens the frame, so both
        // start out dark.
        theme_ = std::make_unique<zarn::test::ScopedTheme>(true);
        BitmapGaugeProgramTest::SetUp();
    }
    void TearDown() override
    {
        BitmapGaugeProgramTest::TearDown();
        // Released only after the frame is gone; the colours are then defined again so that later
        // tests in this process do not inherit the dark ones.
        theme_.reset();
        vantic::settings::defineThemeColours();
    }
    std::unique_ptr<zarn::test::ScopedTheme> theme_;
};

TEST_F(BitmapGaugeDarkProgramTest, TheSameInTheDarkTheme)
{
    importPlaceReplaceUndo("dark");
}

} // namespace
} // namespace designtest
