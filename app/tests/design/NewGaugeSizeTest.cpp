// Gauges dropped on the canvas as the palette drops them: every kind the
// palette offers, on a display of each size, arrives at the size its kind is
// used at, whole on the display and big enough to see and take hold of, its
// corner at the drop, as one undo step. Every display type is walked, which
// covers every display size and every kind some display offers.
#include "ScreenTestDocument.h"

#include <gtest/gtest.h>

#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "design/GaugeListModel.h"
#include "design/GaugeListPanel.h"
#include "design/ScreenPanel.h"
#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeModel.h"
#include "settings/ThemeColours.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace vantic::design {
namespace {

namespace gw = zarn::gui::wx;

// The least width and height a person takes hold of on the canvas: the
// height of the bit gauge's boxes, the smallest size a kind's own rules give.
constexpr int32_t kLeastSide = 15;

class NewGaugeSizeTest : public zarn::test::WxAppTest<screentest::ScreenDocumentTest> {
protected:
    void SetUp() override
    {
        ScreenDocumentTest::SetUp();
        settings::defineThemeColours();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("new gauges"), wxPoint(20, 20), wxDefaultSize);
        frame_->SetClientSize(660, 500);
        panel_ = new ScreenPanel(frame_);
        panel_->SetSize(frame_->GetClientSize());
        lock_.setCheckable();
        panel_->setLockAction(&lock_);
        frame_->Show();
    }
    void TearDown() override
    {
        if (gw::DragEventHandler::instance().isActive())
            gw::DragEventHandler::instance().endDrag(true);
        panel_->setSetup(nullptr);
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        ScreenDocumentTest::TearDown();
    }
    // Every display type whose new setup opens again (the Design page shows
    // it), with the display sizes they cover.
    std::vector<uint16_t> displayTypes(std::set<std::pair<uint32_t, uint32_t>>& sizes)
    {
        std::vector<uint16_t> types;
        for (uint16_t type = 1; type < 64; ++type) {
            try {
                const std::shared_ptr<SetupModel> made = SetupModel::createNew(type);
                zarn::String path = at("probe-" + std::to_string(type));
                made->ensureFileExtension(path);
                if (!made->saveAs(path) || !SetupModel::create(path))
                    continue;
                types.push_back(type);
                sizes.insert({made->screenWidth(), made->screenHeight()});
            } catch (const std::exception&) {
                // A display type the program does not open.
            }
        }
        return types;
    }
    // The kinds the palette offers for the setup, in its order.
    static std::vector<uint16_t> paletteKinds(const std::shared_ptr<SetupModel>& setup)
    {
        GaugeListModel palette;
        palette.setSetup(setup);
        std::vector<uint16_t> kinds;
        for (int row = 0; row < palette.rowCount(zarn::ModelIndex::invalid()); ++row)
            kinds.push_back(palette.typeCode(row));
        return kinds;
    }
    // The page point the canvas reads for a drop at the page point as it shows it.
    GaugePoint dropPoint(const GaugePoint& at) const
    {
        const wxPoint page = panel_->windowToPage(panel_->view().pageToWindow(wxRect(at.x, at.y, 1, 1)).GetPosition());
        return {page.x, page.y};
    }
    // The palette's drag text of the kind dropped at the page point through
    // the drag engine, as the palette's drag ends on the canvas.
    bool dropKind(uint16_t kind, const GaugePoint& at)
    {
        struct PaletteDrag : gw::IDragHandler, gw::IDragSource {
            wxTextDataObject data;
            wxDataObject* dataObject() override { return &data; }
        } drag;
        drag.data.SetText(GaugeListPanel::dragText(kind));
        const wxPoint screen = panel_->ClientToScreen(panel_->view().pageToWindow(wxRect(at.x, at.y, 1, 1)).GetPosition());
        gw::DragEventHandler::instance().startDrag(&drag, wxMOUSE_BTN_LEFT, screen, &drag);
        const bool taken = gw::isAcceptedResult(gw::dropAt(screen, panel_));
        gw::DragEventHandler::instance().endDrag(true);
        return taken;
    }

    wxFrame* frame_ = nullptr;
    ScreenPanel* panel_ = nullptr;
    gw::Action lock_;
};

TEST_F(NewGaugeSizeTest, EveryKindOfThePaletteArrivesAtItsSizeOnEveryDisplay)
{
    // The sizes the kinds give a new gauge of their own; a kind that sizes
    // itself to its text or its lights is held to the least size only.
    const std::map<uint16_t, GaugeSize> kindSizes{
        {1, {40, 100}},  {2, {100, 40}},  {3, {40, 100}},  {4, {100, 40}},  {5, {100, 80}},
        {9, {80, 70}},   {11, {200, 200}}, {12, {30, 30}}, {14, {80, 80}},  {15, {40, 40}},
        {23, {200, 100}}, {25, {150, 80}}, {28, {40, 40}}, {31, {120, 45}}, {35, {80, 70}},
        {38, {30, 30}},  {39, {55, 15}},  {40, {320, 240}}, {42, {40, 40}},
    };
    std::set<std::pair<uint32_t, uint32_t>> sizes;
    const std::vector<uint16_t> types = displayTypes(sizes);
    // 320 x 240 up to 1920 x 720, and upright 320 x 480.
    ASSERT_GE(sizes.size(), 8u) << "the display sizes";
    std::set<uint16_t> seen;
    for (const uint16_t type : types) {
        open(type);
        panel_->setSetup(model);
        panel_->setAutoScale(true);
        const GaugeSize display = panel_->screenSize();
        SCOPED_TRACE("display type " + std::to_string(type) + ", " + std::to_string(display.width) + " x " +
                     std::to_string(display.height));
        const std::vector<uint16_t> kinds = paletteKinds(model);
        ASSERT_FALSE(kinds.empty());
        // Near the page's middle, and in its bottom right corner, where a
        // big gauge is kept on the page.
        for (const GaugePoint at : {GaugePoint{display.width / 3, display.height / 3},
                                    GaugePoint{display.width - 5, display.height - 5}}) {
            for (const uint16_t kind : kinds) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " at " + std::to_string(at.x) + ", " +
                             std::to_string(at.y));
                seen.insert(kind);
                const int steps = history.position();
                ASSERT_TRUE(dropKind(kind, at));
                Gauge* gauge = panel_->selection().current();
                ASSERT_NE(gauge, nullptr);
                ASSERT_EQ(gauge->typeCode(), kind);
                EXPECT_EQ(history.position(), steps + 1);
                const GaugeRect r = gauge->rect();
                EXPECT_GE(r.width, kLeastSide);
                EXPECT_GE(r.height, kLeastSide);
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.right(), display.width);
                EXPECT_LE(r.bottom(), display.height);
                if (const auto own = kindSizes.find(kind); own != kindSizes.end()) {
                    EXPECT_EQ(r.size(), own->second);
                } else if (kind == 34) {
                    // The camera's picture, made smaller in proportion where
                    // the display is smaller.
                    const DisplayTypeInfo& info = model->displayTypeInfo();
                    const double scale = std::min({1.0, double(display.width) / info.cameraWidth,
                                                   double(display.height) / info.cameraHeight});
                    EXPECT_EQ(r.size(), (GaugeSize{int32_t(info.cameraWidth * scale), int32_t(info.cameraHeight * scale)}));
                }
                // Where the gauge fits, its corner is at the drop.
                const GaugePoint corner = dropPoint(at);
                if (corner.x + r.width <= display.width && corner.y + r.height <= display.height) {
                    EXPECT_EQ(r.origin(), corner);
                }
            }
        }
        // What the canvas shows of the page's new gauges.
        panel_->Update();
        wxBitmap shown(panel_->GetClientSize(), 24);
        {
            wxMemoryDC dc(shown);
            panel_->paintTo(dc);
        }
        EXPECT_TRUE(zarn::test::saveBitmapPng(shown, "NewGaugeSize-" + std::to_string(type)));
        panel_->setSetup(nullptr);
    }
    // Every kind some display's palette offers was dropped somewhere.
    for (const uint16_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 23, 25, 28, 31, 34, 35, 38, 39, 40, 42})
        EXPECT_TRUE(seen.count(kind) == 1) << "kind " << kind << " on no display's palette";
}

} // namespace
} // namespace vantic::design
