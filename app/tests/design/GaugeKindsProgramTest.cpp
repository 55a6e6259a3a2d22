// The gauge kinds of the palette in the real main frame: every kind of the
// demo page drawn alike on the Design page, in the page's tile on the Screens
// page and in the locked export's page picture; an animation dropped from the
// palette, given its file through the file dialog and previewed on the test's
// clock; the menu and bit gauges' items edited in the form, one step each;
// and pictures of the forms of the newer kinds in both themes.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../export/ExportTestSupport.h"
#include "../files/TaskDialogCatcher.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/LockedSetup.h>
#include <screens/charts/MenuGauge.h>
#include <screens/charts/MenuGaugeItemsEditor.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pictures/AnimationGauge.h>
#include <screens/tachos/BitGauge.h>
#include <screens/tachos/BitGaugeItemsEditor.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "FileDialogTestSupport.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "settings/ThemeColours.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/FileBrowseEdit.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "platform/raster/RasterScale.h"
#include "screens/pages/AggCanvasImage.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/TestGif.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ScreensTabPanel;

// The kinds of the second gauge series: limiter, round and bar tachometers,
// bit gauge, graph, cross-hair, menu, file explorer, camera and animation.
constexpr uint16_t kNewerKinds[] = {8, 11, 5, 39, 23, 15, 31, 40, 34, 35};

// A rectangle of the page in a picture of it at scale times its size,
// rounded outwards and kept inside the picture.
wxRect kindsScaled(const GaugeRect& r, double scale, const wxSize& picture)
{
    const int left = std::max(0, int(std::floor(r.x * scale)));
    const int top = std::max(0, int(std::floor(r.y * scale)));
    const int right = std::min(picture.x, int(std::ceil((r.x + r.width) * scale)));
    const int bottom = std::min(picture.y, int(std::ceil((r.y + r.height) * scale)));
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The mean difference of the two pictures' channels over the area.
double kindsMeanDifference(const wxImage& a, const wxImage& b, const wxRect& area)
{
    double sum = 0;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                   std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
    return area.IsEmpty() ? 0 : sum / (3.0 * area.width * area.height);
}

// How far the brightest channel of the area gets from black, the page's colour.
int kindsShown(const wxImage& image, const wxRect& area)
{
    int most = 0;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            most = std::max({most, int(image.GetRed(x, y)), int(image.GetGreen(x, y)), int(image.GetBlue(x, y))});
    return most;
}

wxImage kindsImageOf(const zarn::image::RgbaImage& decoded)
{
    wxImage image(decoded.width(), decoded.height());
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x) {
            const uint8_t* p = decoded.pixel(x, y);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    return image;
}

// User settings in a file of the test's own (the locked export reads the
// program's settings), the export's save answers from the test, and a
// scratch folder.
class GaugeKindsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    GaugeKindsProgramTest() { frameSize_ = wxSize(1280, 1000); }

    void SetUp() override
    {
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        settings_.install((scratch_ / "settings.xml").string());
        previousUi_ = vantic::exporting::setExportSaveUi(&ui_);
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        vantic::exporting::setExportSaveUi(previousUi_);
        settings_.uninstall();
        fs::remove_all(scratch_);
    }

    zarn::String scratchPath(const std::string& name) const { return zarn::fromUtf8((scratch_ / name).string()); }

    ScreensTabPanel* openOnDesign(const zarn::String& path) { return openOnDesignPage(*mainFrame_, path); }
    zarn::String copyOfDemo()
    {
        const fs::path copy = scratch_ / "design-demo.zvs";
        fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", copy);
        return zarn::fromUtf8(copy.string());
    }
    Screen& screenOfSetup() { return dynamic_cast<Screen&>(mainFrame_->setup()->screen()); }

    static std::shared_ptr<Gauge> gaugeOfKind(const ScreenPage& page, uint16_t kind)
    {
        for (const auto& gauge : page.gaugeModel().gauges())
            if (gauge->typeCode() == kind)
                return gauge;
        return nullptr;
    }
    // The first window under root of the type.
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
    // Every row of the form made, so that editors below the fold exist.
    static void makeAllRows(gw::PropertyForm& form)
    {
        for (const auto& group : form.groups())
            for (const auto& row : group->rows)
                form.makeRowControls(*row);
        form.Layout();
        zarn::test::drainEvents();
    }
    // The demo's gauge of the kind, clicked on the canvas, and the items
    // editor its form shows.
    template <class Kind, class Editor>
    static std::pair<std::shared_ptr<Kind>, Editor*> withItemsEditor(ScreensTabPanel& tab)
    {
        vantic::design::ScreenPanel& canvas = *tab.screenPanel();
        auto gauge = std::dynamic_pointer_cast<Kind>(gaugeOfKind(*canvas.page(), Kind::kTypeCode));
        if (!gauge)
            return {};
        clickGaugeOn(canvas, *gauge);
        makeAllRows(*tab.propertyForm());
        return {gauge, findChild<Editor>(tab.propertyForm())};
    }
    static int historyPosition() { return zarn::CommandHistory::instance().position(); }
    static std::string lastStepText()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // The colour the canvas shows at the middle of the gauge.
    static wxColour shownAtMiddle(vantic::design::ScreenPanel& canvas, const Gauge& gauge)
    {
        const GaugeRect r = gauge.rect();
        const wxRect shown = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
        const wxImage image = zarn::test::controlBitmap(canvas).ConvertToImage();
        const wxPoint at = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    }

    exporttest::ExportTestSettings settings_;
    exporttest::RecordingSaveUi ui_;
    vantic::exporting::ExportSaveUi* previousUi_ = nullptr;
    const fs::path scratch_ =
        fs::temp_directory_path() /
        ("vantic-gauge-kinds-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// The Design page's picture at 100 %, scaled as the tile scales and as the
// locked export scales, against the tile and the export's picture, gauge by
// gauge; each gauge also shows more than the page's black in all three.
TEST_F(GaugeKindsProgramTest, EveryKindOfTheDemoIsDrawnAlikeOnTheDesignPageItsTileAndTheLockedExport)
{
    const zarn::String demo = copyOfDemo();
    ScreensTabPanel* tab = openOnDesign(demo);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    const uint16_t pageId = canvas.pageId();
    const GaugeSize display = canvas.screenSize();
    std::vector<std::shared_ptr<Gauge>> gauges = page->gaugeModel().gauges();
    for (const uint16_t kind : kNewerKinds)
        EXPECT_NE(gaugeOfKind(*page, kind), nullptr) << "the demo lacks kind " << kind;
    canvas.selection().clear();
    zarn::test::drainEvents();
    // The page as the Design page shows it, at 100 %.
    ASSERT_EQ(tab->editor()->zoomPercent(), 100);
    const wxRect shownPage = canvas.view().pageToWindow(wxRect(0, 0, display.width, display.height));
    ASSERT_EQ(shownPage.GetSize(), wxSize(display.width, display.height));
    const wxImage shown = zarn::test::controlBitmap(canvas).ConvertToImage();
    ASSERT_TRUE(wxRect(wxPoint(0, 0), shown.GetSize()).Contains(shownPage));
    const wxImage design = shown.GetSubImage(shownPage);
    EXPECT_TRUE(zarn::test::saveBitmapPng(wxBitmap(design), "GaugeKindsProgram-design"));

    // The page's tile on the Screens page.
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"screens"));
    vantic::design::ScreensTab* screens = mainFrame_->configureTab()->screensTab();
    ASSERT_NE(screens, nullptr);
    ScreenLibraryPanel& library = *screens->libraryPanel();
    int row = -1;
    for (int r = 0; r < library.model().rowCount(zarn::ModelIndex::invalid()); ++r)
        if (library.model().pageEntry(r).page == pageId)
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return library.renderer().layout().thumbnailRect.height > 0;
    }));
    wxBitmap tileBitmap;
    const wxSize tileSize = library.renderer().layout().thumbnailRect.GetSize();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return library.model().thumbnail(row, tileBitmap, tileSize);
    }));
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_->configureTab(), "GaugeKindsProgram-tiles"));
    const wxImage tile = tileBitmap.ConvertToImage();
    EXPECT_LE(tile.GetWidth(), tileSize.x);
    EXPECT_LE(tile.GetHeight(), tileSize.y);
    // The Design page's picture scaled as the tile scales.
    const wxImage tileOfDesign = gw::scaleBitmapToHeight(wxBitmap(design), tile.GetHeight()).ConvertToImage();
    ASSERT_EQ(tileOfDesign.GetSize(), tile.GetSize());

    // The locked export of the File menu, and its picture of the page.
    const std::string locked = (scratch_ / "demo.zvsp").string();
    ui_.answer = exporttest::exportTestText(locked);
    exporttest::LockOptionsCatcher options(
        [](vantic::exporting::LockedSetupOptionsDialog& dialog) { exporttest::embedSourceUnder(dialog, u"kinds"); });
    int pages = 0;
    TaskDialogCatcher result([&](gw::TaskDialog* shownPage) {
        ++pages;
        shownPage->endDialog(wxID_OPEN);
    });
    EXPECT_TRUE(trigger("actions/exportLockedSetup"));
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            return pages == 1 && mainFrame_->setup() &&
                   mainFrame_->setup()->path() == exporttest::exportTestText(locked);
        },
        std::chrono::seconds(60)));
    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(exporttest::exportTestText(locked), reopened), 0u);
    std::optional<LockedThumbnail> stored;
    for (const LockedThumbnail& thumbnail : LockedSetup(reopened).thumbnails())
        if (thumbnail.pageId == pageId)
            stored = thumbnail;
    ASSERT_TRUE(stored.has_value()) << "the locked setup has no picture of the demo page";
    const wxImage thumbnail = kindsImageOf(zarn::image::readJpeg(stored->jpeg));
    EXPECT_TRUE(zarn::test::saveBitmapPng(wxBitmap(thumbnail), "GaugeKindsProgram-locked-thumbnail"));
    // Scaled as the export scales, to half the display's height, and stored
    // as it stores its pictures.
    const zarn::raster::AggCanvas half =
        zarn::raster::scaledToHeight(screens::canvasFromImage(design), int(display.height / 2));
    zarn::image::RgbaImage halfImage(half.width(), half.height(), false);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            const zarn::Rgba p = half.pixel(x, y);
            halfImage.setPixel(x, y, p.red, p.green, p.blue);
        }
    const wxImage thumbnailOfDesign = kindsImageOf(zarn::image::readJpeg(zarn::image::writeJpeg(halfImage)));
    ASSERT_EQ(thumbnail.GetSize(), thumbnailOfDesign.GetSize());

    const double tileScale = double(tile.GetHeight()) / display.height;
    const double thumbnailScale = double(thumbnail.GetHeight()) / display.height;
    for (const auto& gauge : gauges) {
        const GaugeRect r = gauge->rect();
        SCOPED_TRACE(zarn::toUtf8(gauge->name()) + ", kind " + std::to_string(gauge->typeCode()));
        const wxRect inDesign = kindsScaled(r, 1.0, design.GetSize());
        const wxRect inTile = kindsScaled(r, tileScale, tile.GetSize());
        const wxRect inThumbnail = kindsScaled(r, thumbnailScale, thumbnail.GetSize());
        ASSERT_FALSE(inDesign.IsEmpty());
        ASSERT_FALSE(inTile.IsEmpty());
        ASSERT_FALSE(inThumbnail.IsEmpty());
        // The same picture, scaled and stored the same way.
        EXPECT_LT(kindsMeanDifference(tile, tileOfDesign, inTile), 1.0) << "the tile draws it otherwise";
        EXPECT_LT(kindsMeanDifference(thumbnail, thumbnailOfDesign, inThumbnail), 1.0)
            << "the locked export draws it otherwise";
        // Each shows the gauge, not only the page.
        EXPECT_GT(kindsShown(design, inDesign), 40) << "the Design page";
        EXPECT_GT(kindsShown(tile, inTile), 40) << "the tile";
        EXPECT_GT(kindsShown(thumbnail, inThumbnail), 40) << "the locked export";
    }
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessIdle();
        for (wxWindow* child : mainFrame_->GetChildren())
            if (dynamic_cast<vantic::exporting::ExportSetupDialog*>(child) != nullptr)
                return false;
        return true;
    }));
}

// A display that plays GIF animations: an animation dragged from the palette
// takes its file through "Select Animation File", plays at the file's frame
// times on the test's clock once "Enable Preview" is ticked, and a file that
// is no animation is refused with its message and changes nothing.
TEST_F(GaugeKindsProgramTest, AnAnimationFromThePaletteTakesItsFileAndPlaysAtItsFrameTimes)
{
    const zarn::String path = scratchPath("animated.vx32.zvs");
    {
        std::shared_ptr<SetupModel> made = SetupModel::createNew(9);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->displayTypeInfo().hasGifSupport);
        ASSERT_TRUE(made->saveAs(path));
    }
    ScreensTabPanel* tab = openOnDesign(path);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    vantic::design::GaugeListPanel& palette = *tab->gaugeList();
    const std::vector<uint16_t> offered = paletteKinds(palette);
    ASSERT_NE(std::find(offered.begin(), offered.end(), AnimationGauge::kTypeCode), offered.end());

    // Double-clicked in the palette: one new gauge, one step.
    const size_t before = page->gaugeModel().size();
    int steps = historyPosition();
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(
            sim, paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, AnimationGauge::kTypeCode))));
        sim.MouseDblClick();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return page->gaugeModel().size() == before + 1; }));
        zarn::test::drainEvents();
    }
    EXPECT_EQ(historyPosition(), steps + 1);
    auto animation = std::dynamic_pointer_cast<AnimationGauge>(gaugeOfKind(*page, AnimationGauge::kTypeCode));
    ASSERT_NE(animation, nullptr);
    if (canvas.selection().size() != 1 || canvas.selection().gauges().front() != animation)
        clickGaugeOn(canvas, *animation);
    ASSERT_EQ(canvas.selection().size(), 1u);
    zarn::test::FakeTimerClock clock;
    animation->setClock(clock);

    // 40 x 30: red for 100 ms, green for 50, blue for 200.
    const std::vector<uint8_t> gif = zarn::test::testGif(
        40, 30,
        {zarn::test::testGifFill(40, 30, 0, 10), zarn::test::testGifFill(40, 30, 1, 5),
         zarn::test::testGifFill(40, 30, 2, 20)});
    const fs::path gifPath = scratch_ / "flag.gif";
    zarn::test::writeFile(gifPath, std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
    const auto fileEdit = [&]() -> gw::AbstractFileBrowseEdit* {
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab->propertyForm(), "gauge/animationFile");
        return row != nullptr ? findChild<gw::AbstractFileBrowseEdit>(row->editor.get()) : nullptr;
    };
    {
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab->propertyForm(), "gauge/animationFile");
        ASSERT_NE(row, nullptr) << "the form shows no \"Animation File\" row";
        ASSERT_NE(row->editor.get(), nullptr);
        ASSERT_NE(fileEdit(), nullptr) << "the row's editor is a " << row->editor->GetClassInfo()->GetClassName();
    }
    steps = historyPosition();
    {
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{wxString::FromUTF8(gifPath.string())}});
        EXPECT_TRUE(fileEdit()->browse());
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->message, "Select Animation File");
        EXPECT_EQ(seen->wildcard, "Animation Files (*.gif)|*.gif");
    }
    zarn::test::drainEvents();
    EXPECT_EQ(historyPosition(), steps + 1);
    EXPECT_EQ(animation->frameCount(), 3);
    EXPECT_EQ(animation->size(), (GaugeSize{40, 30}));
    EXPECT_EQ(zarn::toUtf8(animation->animationFile()), gifPath.string());
    ASSERT_NE(fileEdit(), nullptr);
    EXPECT_EQ(zarn::toUtf8(fileEdit()->path()), gifPath.string());

    // "Enable Preview" ticked as in the form: no step, and the page plays.
    gw::PropertyForm::PropertyRow* previewRow = formRowOf(*tab->propertyForm(), "gauge/AnimationGauge/enablePreview");
    ASSERT_NE(previewRow, nullptr);
    auto* preview = findChild<wxCheckBox>(previewRow->editor.get());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetLabel(), "Enable Preview");
    steps = historyPosition();
    preview->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, preview->GetId());
    ticked.SetEventObject(preview);
    ticked.SetInt(1);
    preview->GetEventHandler()->ProcessEvent(ticked);
    zarn::test::drainEvents();
    EXPECT_TRUE(animation->isPreviewEnabled());
    EXPECT_EQ(historyPosition(), steps);
    // Away from the gauge, so that its outline does not cover the middle.
    canvas.selection().clear();
    zarn::test::drainEvents();
    struct Moment {
        uint32_t ms;
        int frame;
    };
    const Moment moments[] = {{0, 0},   {99, 0},  {100, 1},           {149, 1},
                              {150, 2}, {349, 2}, {350, 0}, {350 * 1000 + 120, 1}};
    const auto shows = [&](int frame) {
        const wxColour c = shownAtMiddle(canvas, *animation);
        const int channel[3] = {c.Red(), c.Green(), c.Blue()};
        for (int i = 0; i < 3; ++i)
            if ((i == frame) != (channel[i] > 160))
                return false;
        return true;
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.ms);
        clock.ms = m.ms;
        EXPECT_EQ(animation->currentFrame(), m.frame);
        // The page redraws what plays on its own timer.
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            return shows(m.frame);
        })) << "the canvas does not show frame " << m.frame;
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "GaugeKindsProgram-animation"));

    // A file that is no animation: its message, and nothing changes.
    const fs::path bad = scratch_ / "bad.gif";
    zarn::test::writeFile(bad, "not an animation");
    std::vector<std::string> messages;
    zarn::ExceptionMessageHandler previous = zarn::setExceptionMessageHandler(
        [&](const zarn::String& text) { messages.push_back(zarn::toUtf8(text)); });
    clickGaugeOn(canvas, *animation);
    ASSERT_NE(fileEdit(), nullptr);
    steps = historyPosition();
    {
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{wxString::FromUTF8(bad.string())}});
        fileEdit()->browse();
        EXPECT_TRUE(seen->answered);
    }
    zarn::test::drainEvents();
    zarn::setExceptionMessageHandler(std::move(previous));
    EXPECT_EQ(messages, std::vector<std::string>{"Could not load animation from file " + bad.string()});
    EXPECT_EQ(historyPosition(), steps);
    EXPECT_EQ(zarn::toUtf8(animation->animationFile()), gifPath.string());
    EXPECT_EQ(animation->frameCount(), 3);
    EXPECT_EQ(animation->size(), (GaugeSize{40, 30}));
    ASSERT_NE(fileEdit(), nullptr);
    EXPECT_EQ(zarn::toUtf8(fileEdit()->path()), gifPath.string()) << "the row shows the file kept";
}

// The demo's menu and bit gauges: each edit of their items in the form is
// one step, named for what it did, and the frame's undo takes it back.
TEST_F(GaugeKindsProgramTest, MenuAndBitItemsEditedInTheFormAreOneStepEach)
{
    ScreensTabPanel* tab = openOnDesign(copyOfDemo());
    ASSERT_NE(tab, nullptr);

    const auto [menu, menuEditor] = withItemsEditor<MenuGauge, MenuGaugeItemsEditor>(*tab);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menuEditor, nullptr) << "the form shows no menu items editor";
    const int items = menu->items().rowCount(zarn::ModelIndex::invalid());
    for (int added = 1; added <= 3; ++added) {
        const int steps = historyPosition();
        menuEditor->addButton().clicked().emit();
        zarn::test::drainEvents();
        EXPECT_EQ(historyPosition(), steps + 1);
        EXPECT_EQ(lastStepText(), "Insert menu items");
        EXPECT_EQ(menu->items().rowCount(zarn::ModelIndex::invalid()), items + added);
    }
    {
        const int steps = historyPosition();
        menuEditor->grid().select(zarn::ModelSelection(zarn::ModelIndex(items + 2, 0)));
        menuEditor->upButton().clicked().emit();
        zarn::test::drainEvents();
        EXPECT_EQ(historyPosition(), steps + 1);
        EXPECT_EQ(lastStepText(), "Modify menu items");
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "GaugeKindsProgram-menu-items"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(menu->items().rowCount(zarn::ModelIndex::invalid()), items + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(menu->items().rowCount(zarn::ModelIndex::invalid()), items);

    const auto [bit, bitEditor] = withItemsEditor<BitGauge, BitGaugeItemsEditor>(*tab);
    ASSERT_NE(bit, nullptr);
    ASSERT_NE(bitEditor, nullptr) << "the form shows no bit items editor";
    ASSERT_NE(bitEditor->grid().grid(), nullptr);
    zarn::Model* cells = bitEditor->grid().grid()->model();
    ASSERT_NE(cells, nullptr);
    ASSERT_GE(cells->rowCount(zarn::ModelIndex::invalid()), 2);
    const uint32_t mask = bit->mask(1);
    {
        // As the cell's editor commits: element 2 on bit 7.
        const int steps = historyPosition();
        cells->setText(zarn::ModelIndex(1, 1), zarn::kDisplayRole, zarn::String(u"7"));
        zarn::test::drainEvents();
        EXPECT_EQ(historyPosition(), steps + 1);
        EXPECT_EQ(lastStepText(), "Set bit gauge mask at 1");
        EXPECT_EQ(bit->mask(1), 128u);
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "GaugeKindsProgram-bit-items"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(bit->mask(1), mask);
}

// Pictures of the Design page with each of the newer kinds selected and its
// form made whole, for a reviewer; each form's labels fit their rows.
class GaugeKindsPicturesTest : public GaugeKindsProgramTest {
protected:
    void picturesOfTheForms(const std::string& theme)
    {
        ScreensTabPanel* tab = openOnDesign(copyOfDemo());
        ASSERT_NE(tab, nullptr);
        vantic::design::ScreenPanel& canvas = *tab->screenPanel();
        ScreenPage& page = *canvas.page();
        EXPECT_TRUE(zarn::test::saveControlPng(*tab, "GaugeKindsProgram-demo-" + theme));
        for (const uint16_t kind : kNewerKinds) {
            const std::shared_ptr<Gauge> gauge = gaugeOfKind(page, kind);
            ASSERT_NE(gauge, nullptr) << kind;
            SCOPED_TRACE(zarn::toUtf8(gauge->name()));
            canvas.selection().clear();
            canvas.selection().add(gauge);
            zarn::test::drainEvents();
            gw::PropertyForm& form = *tab->propertyForm();
            makeAllRows(form);
            for (const auto& group : form.groups())
                for (const auto& row : group->rows) {
                    // A row without its editor leaves the user nothing to set.
                    if (const zarn::Property* property = row->property.get()) {
                        EXPECT_NE(row->editor.ifMade(), nullptr)
                            << "no editor in the row " << zarn::toUtf8(property->label());
                    }
                    wxWindow* label = row->label.ifMade();
                    if (label == nullptr || !label->IsShown())
                        continue;
                    EXPECT_GE(label->GetSize().x, label->GetBestSize().x)
                        << "cut label " << label->GetLabel().utf8_string();
                }
            // The items editors' buttons show their whole texts.
            if (auto* items = findChild<MenuGaugeItemsEditor>(&form)) {
                for (gw::Button* button : {&items->addButton(), &items->removeButton(), &items->upButton(),
                                           &items->downButton()}) {
                    EXPECT_GE(button->GetSize().x, button->GetTextExtent(button->GetLabel()).x + button->FromDIP(8))
                        << "cut button " << button->GetLabel().utf8_string();
                }
            }
            std::ostringstream name;
            name << "GaugeKindsProgram-form-" << kind << "-" << theme;
            EXPECT_TRUE(zarn::test::saveControlPng(form, name.str()));
            EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, name.str() + "-page"));
        }
    }
};

TEST_F(GaugeKindsPicturesTest, TheFormsOfTheNewerKindsInTheLightTheme)
{
    picturesOfTheForms("light");
}

class GaugeKindsDarkPicturesTest : public GaugeKindsPicturesTest {
protected:
    void SetUp() override
    {
        theme_ = std::make_unique<zarn::test::ScopedTheme>(true);
        vantic::settings::defineThemeColours();
        GaugeKindsPicturesTest::SetUp();
    }
    void TearDown() override
    {
        GaugeKindsPicturesTest::TearDown();
        theme_.reset();
        vantic::settings::defineThemeColours();
    }
    std::unique_ptr<zarn::test::ScopedTheme> theme_;
};

TEST_F(GaugeKindsDarkPicturesTest, TheFormsOfTheNewerKindsInTheDarkTheme)
{
    picturesOfTheForms("dark");
}

} // namespace
} // namespace designtest
