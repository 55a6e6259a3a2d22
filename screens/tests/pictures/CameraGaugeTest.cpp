#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/pictures/CameraGauge.h>

#include <optional>

#include <zarn/base/Exception.h>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kCameraTestGrey{0x7F, 0x7F, 0x7F, 255};
constexpr zarn::Rgba kCameraTestWhite{255, 255, 255, 255};

class CameraGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<CameraGauge> addCamera(const GaugeRect& rect = {10, 10, 120, 100})
    {
        auto gauge = add<CameraGauge>(CameraGauge::kTypeCode, rect);
        gauge->initNew(rect);
        return gauge;
    }
    // The same setup on a display with a 720 x 576 camera.
    void reopenWithCamera()
    {
        page.reset();
        setup->rootItem()->insertValueT<uint16_t>(VID_DISPLAY_TYPE, 9);
        path = zarn::String(path + zarn::String(u".camera.zvs"));
        ASSERT_TRUE(setup->saveCopy(path));
        setup->setUndoHandler(nullptr);
        setup = SetupModel::create(path);
        setup->setUndoHandler(&history);
        ASSERT_EQ(setup->displayTypeInfo().cameraWidth, 720);
        ASSERT_EQ(setup->displayTypeInfo().cameraHeight, 576);
        page = loadPage(1);
    }
};

TEST_F(CameraGaugeTest, FactoryMakesTheKindForCode34)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(34);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Camera");
    EXPECT_EQ(row->iconBase, "gauge-camera");
    const auto gauge = addCamera();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 34);
    EXPECT_EQ(u8(gauge->classTitle()), "Camera");
    EXPECT_EQ(u8(gauge->classTip()), "Displays video feed from a camera.");
    EXPECT_EQ(gauge->svgIcon(), "gauge-camera.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-camera-24.png");
    EXPECT_EQ(u8(gauge->inputName()), "Camera");
}

TEST(CameraGaugeAspect, HeightFromTheCamerasRatio)
{
    struct Case {
        uint16_t width, cameraWidth, cameraHeight;
        std::optional<uint16_t> height;
    };
    const Case cases[] = {
        {360, 720, 480, 240}, {720, 720, 576, 576}, {100, 720, 576, 80}, {101, 720, 576, 80},
        {0, 720, 480, 0},     {65535, 1, 65535, uint16_t(65535ull * 65535)},
        // No camera: nothing to keep.
        {360, 0, 480, std::nullopt}, {360, 0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CameraGauge::aspectHeight(c.width, c.cameraWidth, c.cameraHeight), c.height)
            << c.width << " on " << c.cameraWidth << " x " << c.cameraHeight;
}

// The fixture's display has no camera (width 0): the aspect fix is skipped
// instead of dividing by 0, and the stored height stays.
TEST_F(CameraGaugeTest, NoCameraSkipsTheAspectFix)
{
    EXPECT_EQ(setup->displayTypeInfo().cameraWidth, 0);
    const auto gauge = addCamera({10, 10, 120, 100});
    EXPECT_EQ(gauge->displayMode(), CameraDisplayMode::PreserveAspectRatio);
    EXPECT_EQ(gauge->size(), (GaugeSize{120, 100}));
    const std::size_t steps = history.entryCount();
    const auto again = reloaded<CameraGauge>(*gauge);
    EXPECT_EQ(again->size(), (GaugeSize{120, 100}));
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(CameraGaugeTest, ModeZeroTakesTheCamerasAspectOnLoad)
{
    const auto first = addCamera({10, 10, 360, 100});
    first->setDisplayMode(CameraDisplayMode::Scale);
    const auto kept = addCamera({10, 10, 100, 50});
    kept->setDisplayMode(CameraDisplayMode::Scale);
    kept->setDisplayMode(CameraDisplayMode::PreserveAspectRatio);
    reopenWithCamera();
    std::vector<std::shared_ptr<CameraGauge>> cameras;
    for (const std::shared_ptr<Gauge>& gauge : *page)
        if (auto camera = std::dynamic_pointer_cast<CameraGauge>(gauge))
            cameras.push_back(camera);
    ASSERT_EQ(cameras.size(), 2u);
    // Mode 2 keeps its stored height; mode 0 follows 720 x 576.
    EXPECT_EQ(cameras[0]->size(), (GaugeSize{360, 100}));
    EXPECT_EQ(cameras[1]->size(), (GaugeSize{100, 80}));
    EXPECT_EQ(u8(lastStepText()), "Fix camera gauge aspect ratio");
    // Switching the first to mode 0 and reloading fixes it too.
    cameras[0]->setDisplayMode(CameraDisplayMode::PreserveAspectRatio);
    EXPECT_EQ(reloaded<CameraGauge>(*cameras[0])->size(), (GaugeSize{360, 288}));
    // A new one placed in mode 0 takes the ratio at once.
    const auto placed = addCamera({0, 0, 200, 30});
    EXPECT_EQ(placed->size(), (GaugeSize{200, 160}));
    EXPECT_EQ(placed->defaultSize(), (GaugeSize{720, 576}));
}

// Mode, mirror and crops were written but never read back; reopening lost them.
TEST_F(CameraGaugeTest, ModeMirrorAndCropsReadBackOnLoad)
{
    const auto gauge = addCamera();
    gauge->setDisplayMode(CameraDisplayMode::Crop);
    gauge->setMirrored(true);
    property(*gauge, "gauge/cameraCropLeft")->setValueText(zarn::String(u"11"));
    property(*gauge, "gauge/cameraCropTop")->setValueText(zarn::String(u"22"));
    property(*gauge, "gauge/cameraCropRight")->setValueText(zarn::String(u"33"));
    property(*gauge, "gauge/cameraCropBottom")->setValueText(zarn::String(u"65535"));
    EXPECT_EQ(stored<uint8_t>(*gauge, CameraGauge::kModeVid), 0x81);
    const auto again = reloaded<CameraGauge>(*gauge);
    EXPECT_EQ(again->displayMode(), CameraDisplayMode::Crop);
    EXPECT_TRUE(again->isMirrored());
    EXPECT_EQ(again->cropLeft(), 11);
    EXPECT_EQ(again->cropTop(), 22);
    EXPECT_EQ(again->cropRight(), 33);
    EXPECT_EQ(again->cropBottom(), 65535);
    // A reopened file too.
    const zarn::String copy(path + zarn::String(u".copy.zvs"));
    ASSERT_TRUE(setup->saveCopy(copy));
    auto reopened = SetupModel::create(copy);
    GaugeModel model(*reopened, reopened->rootItem()->item(TID_SCREEN_PAGES, 1), 1);
    model.load();
    bool found = false;
    for (const std::shared_ptr<Gauge>& g : model)
        if (auto camera = std::dynamic_pointer_cast<CameraGauge>(g)) {
            found = true;
            EXPECT_EQ(camera->modeByte(), 0x81);
            EXPECT_EQ(camera->cropBottom(), 65535);
        }
    EXPECT_TRUE(found);
}

TEST_F(CameraGaugeTest, PropertyRowsAndTheirConditions)
{
    const auto gauge = addCamera();
    const std::vector<Row> all = rows(*gauge);
    ASSERT_GE(all.size(), 8u);
    const std::vector<Row> mine(all.end() - 8, all.end());
    EXPECT_EQ(mine, (std::vector<Row>{{"gauge/width", "Width", "layout"},
                                      {"gauge/height", "Height", "layout"},
                                      {"gauge/cameraDisplayMode", "Display Mode", "appearance"},
                                      {"gauge/cameraMirror", "Mirror Image from Camera", "appearance"},
                                      {"gauge/cameraCropLeft", "Crop Left", "appearance"},
                                      {"gauge/cameraCropTop", "Crop Top", "appearance"},
                                      {"gauge/cameraCropRight", "Crop Right", "appearance"},
                                      {"gauge/cameraCropBottom", "Crop Bottom", "appearance"}}));
    // As the grid asks after each edit.
    const auto enabled = [&](const char* key) {
        const zarn::PropertyPtr row = property(*gauge, key);
        row->updateEnabled();
        return row->isEnabled();
    };
    struct Case {
        const char* choice;
        uint8_t low;
        bool height, mirror, crops;
    };
    const Case cases[] = {
        {"Preserve Aspect Ratio", 0, false, true, false},
        {"Scale", 2, true, true, false},
        {"Crop", 1, true, true, false},
        {"Crop To Area", 3, true, false, true},
    };
    gauge->setMirrored(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        property(*gauge, "gauge/cameraDisplayMode")->setValueText(zarn::String(zarn::fromUtf8(c.choice)));
        EXPECT_EQ(gauge->modeByte() & 0x7F, c.low);
        // The mode keeps the mirror bit.
        EXPECT_TRUE(gauge->isMirrored());
        EXPECT_EQ(enabled("gauge/height"), c.height);
        EXPECT_EQ(enabled("gauge/width"), true);
        EXPECT_EQ(enabled("gauge/cameraMirror"), c.mirror);
        for (const char* crop :
             {"gauge/cameraCropLeft", "gauge/cameraCropTop", "gauge/cameraCropRight", "gauge/cameraCropBottom"})
            EXPECT_EQ(enabled(crop), c.crops) << crop;
    }
    // The mirror keeps the mode.
    property(*gauge, "gauge/cameraMirror")->setValueText(zarn::String(u"false"));
    EXPECT_EQ(gauge->modeByte(), 3);
}

TEST_F(CameraGaugeTest, EditsAreSingleSteps)
{
    const auto gauge = addCamera();
    gauge->setDisplayMode(CameraDisplayMode::CropToArea);
    expectEditsAreSingleSteps<CameraGauge>(
        *gauge, {
                    {"gauge/cameraDisplayMode", "Scale",
                     [](const CameraGauge& g) { return g.displayMode() == CameraDisplayMode::Scale; }},
                    {"gauge/cameraMirror", "true", [](const CameraGauge& g) { return g.isMirrored(); }},
                    {"gauge/cameraCropRight", "640", [](const CameraGauge& g) { return g.cropRight() == 640; }},
                    {"gauge/height", "77", [](const CameraGauge& g) { return g.size().height == 77; }},
                });
}

// A size edit is one step named after the new value; every store write the
// size setter makes (the size, and the position when the gauge would leave
// the 320-pixel display) is undone with it.
TEST_F(CameraGaugeTest, ASizeEditIsOneNamedStepWithAllItsWrites)
{
    struct Case {
        const char* key;
        const char* text;
        std::string step;
        GaugeRect after;
    };
    const Case cases[] = {
        {"gauge/width", "200", "Set Width to 200", {10, 10, 200, 100}},
        {"gauge/height", "77", "Set Height to 77", {10, 10, 120, 77}},
        {"gauge/width", "315", "Set Width to 315", {5, 10, 315, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const auto gauge = addCamera({10, 10, 120, 100});
        gauge->setDisplayMode(CameraDisplayMode::Scale);
        const GaugeRect before = gauge->rect();
        const std::size_t steps = history.entryCount();
        property(*gauge, c.key)->setValueText(zarn::String(zarn::fromUtf8(c.text)));
        EXPECT_EQ(gauge->rect(), c.after);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), c.step);
        // The same value again is no step.
        property(*gauge, c.key)->setValueText(zarn::String(zarn::fromUtf8(c.text)));
        EXPECT_EQ(history.entryCount(), steps + 1);
        history.undo();
        EXPECT_EQ(gauge->rect(), before);
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZEX), 120);
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_POSX), 10);
        history.redo();
        EXPECT_EQ(gauge->rect(), c.after);
    }
}

// A gauge made without its page has no document to record the edit in: the
// set is refused as a programming error and the gauge keeps its size.
TEST_F(CameraGaugeTest, ASizeEditWithoutADocumentIsRefused)
{
    const auto placed = addCamera({10, 10, 120, 100});
    placed->setDisplayMode(CameraDisplayMode::Scale);
    auto orphan = std::make_shared<CameraGauge>(nullptr, placed->item());
    orphan->load();
    ASSERT_EQ(orphan->size(), (GaugeSize{120, 100}));
    const std::size_t steps = history.entryCount();
    for (const char* key : {"gauge/width", "gauge/height"}) {
        SCOPED_TRACE(key);
        try {
            property(*orphan, key)->setValueText(zarn::String(u"200"));
            ADD_FAILURE() << "not refused";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(u8(e.message()), "No setup object for undo scope.");
        }
        EXPECT_EQ(orphan->size(), (GaugeSize{120, 100}));
        EXPECT_EQ(stored<uint16_t>(*orphan, VID_SIZEX), 120);
        EXPECT_EQ(stored<uint16_t>(*orphan, VID_SIZEY), 100);
        EXPECT_EQ(history.entryCount(), steps);
    }
}

// A grey box with a white frame and the camera picture at (5, 5), clipped
// inside the frame; a narrow gauge still draws the picture from (5, 5).
TEST_F(CameraGaugeTest, DrawsTheGreyBoxWithTheCamera)
{
    struct Case {
        const char* name;
        GaugeRect rect;
    };
    const Case cases[] = {{"camera-120x100", {10, 10, 120, 100}}, {"camera-narrow-60x40", {10, 10, 60, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addCamera(c.rect);
        const auto canvas = picture(*gauge);
        const int w = c.rect.width;
        const int h = c.rect.height;
        EXPECT_EQ(canvas.pixel(4, 4), (zarn::Rgba{128, 128, 128, 255}));
        EXPECT_EQ(canvas.pixel(5, 5), kCameraTestWhite);
        EXPECT_EQ(canvas.pixel(5 + w - 1, 5 + h - 1), kCameraTestWhite);
        EXPECT_EQ(canvas.pixel(5 + 2, 5 + 2), kCameraTestGrey);
        // The camera's body starts 22 pixels down from (5, 5).
        EXPECT_EQ(canvas.pixel(5 + 5 + 2, 5 + 5 + 23), kCameraTestWhite);
        // Clipped one pixel inside the frame: the frame's inner neighbour on
        // the right is grey or white body, never outside the box.
        EXPECT_EQ(canvas.pixel(5 + w, 5 + 5 + 23), (zarn::Rgba{128, 128, 128, 255}));
        EXPECT_TRUE(savePng(canvas, c.name));
    }
}

// One picture per display mode on a display with a 720 x 576 camera: the
// first mode keeps the camera's aspect (180 wide, 144 high), the others the
// height they are given; the mirror bit changes nothing the designer draws.
TEST_F(CameraGaugeTest, EachModeMatchesItsGoldenPicture)
{
    reopenWithCamera();
    struct Case {
        const char* name;
        CameraDisplayMode mode;
        bool mirrored;
        GaugeSize size;
    };
    const Case cases[] = {
        {"CameraGauge-preserve-aspect-ratio", CameraDisplayMode::PreserveAspectRatio, false, {180, 144}},
        {"CameraGauge-crop", CameraDisplayMode::Crop, false, {180, 100}},
        {"CameraGauge-scale", CameraDisplayMode::Scale, true, {180, 100}},
        {"CameraGauge-crop-to-area", CameraDisplayMode::CropToArea, false, {180, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addCamera({10, 10, 180, 100});
        if (c.mode != CameraDisplayMode::PreserveAspectRatio) {
            gauge->setDisplayMode(c.mode);
            gauge->setHeight(100);
        }
        gauge->setMirrored(c.mirrored);
        EXPECT_EQ(gauge->displayMode(), c.mode);
        EXPECT_EQ(gauge->size(), c.size);
        const auto drawn = picture(*gauge);
        EXPECT_EQ(drawn.height(), c.size.height + 10);
        goldenpicture::expectGolden(drawn, c.name);
    }
}

} // namespace
