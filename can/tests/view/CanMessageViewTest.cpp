// The message layout view on screen: setup signals and a database frame, the
// painted bands, shading and selection, signals that run out of the message,
// a real click and a real hover, the wheel with and without Ctrl, a tiny
// window, and pictures in both themes.

#include "MessageLayoutSources.h"

#include <can/dbc/Database.h>

#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>
#include <can/view/CanMessagePainter.h>
#include <can/view/CanMessageView.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/scroll/ZoomScrollBar2.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using can::CanMessageLayout;
using can::CanMessageView;

std::string viewUtf8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

class CanMessageViewTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
    }

    CanMessageView& open(const wxSize& size = wxSize(420, 360), const wxPoint& at = wxPoint(60, 60))
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "layout", at, wxDefaultSize);
        view_ = new CanMessageView(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->SetClientSize(frame_->FromDIP(size));
        frame_->Show();
        frame_->Layout();
        settle();
        return *view_;
    }
    // Sizes handled and the queued layout run.
    void settle()
    {
        EXPECT_TRUE(zarn::test::waitUntil([&] { return !view_->layout().layoutPending(); }));
        zarn::test::drainEvents();
    }
    // The picture as a repaint draws it.
    wxImage picture()
    {
        wxBitmap bitmap(view_->GetClientSize(), 24);
        view_->paintBitmap(bitmap);
        return bitmap.ConvertToImage();
    }
    static zarn::Rgba pixel(const wxImage& image, int x, int y)
    {
        return zarn::Rgba{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 255};
    }
    // A point inside a bit cell away from its lines, name and number.
    wxPoint insideCell(int column, int row) const
    {
        const CanMessageLayout::Rect cell = view_->layout().cellRect(column, row);
        return {cell.x + 3, cell.y + 3};
    }
    wxPoint centreOf(int column, int row) const
    {
        const CanMessageLayout::Rect cell = view_->layout().cellRect(column, row);
        return {cell.x + cell.width / 2, cell.y + cell.height / 2};
    }
    void wheel(int rotation, bool control)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(view_);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.m_controlDown = control;
        event.SetPosition(centreOf(4, 1));
        view_->ProcessWindowEvent(event);
        zarn::test::drainEvents();
    }
    // A database frame that outlives the window, as the program's frames
    // outlive the views that show them: a paint may still come as the
    // window goes.
    cantest::DbcFrame& dbcFrame(uint16_t dlc = 8) { return frames_.emplace_back(dlc); }

    std::deque<cantest::DbcFrame> frames_;
    wxFrame* frame_ = nullptr;
    CanMessageView* view_ = nullptr;
};

bool near(const zarn::Rgba& a, const zarn::Rgba& b, int tolerance = 3)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

zarn::Rgba rgba(const wxColour& c)
{
    return zarn::Rgba{c.Red(), c.Green(), c.Blue(), 255};
}

// The signal's colour at its alpha over the background.
zarn::Rgba over(const zarn::Rgba& background, const zarn::Rgba& colour)
{
    const auto mix = [&](int b, int c) { return static_cast<uint8_t>(b + (c - b) * colour.alpha / 255); };
    return zarn::Rgba{mix(background.red, colour.red), mix(background.green, colour.green),
                      mix(background.blue, colour.blue), 255};
}

TEST_F(CanMessageViewTest, ShowsSetupSignalsWithTheSelectedOneOnTop)
{
    cantest::MessageSignalsSetup setup;
    ASSERT_TRUE(setup.model);
    const can::CanSetupSignal speed = setup.add(u"Speed", 4, 8, zarn::CanEndian::Intel, false, u"Front axle");
    const can::CanSetupSignal gear = setup.add(u"Gear", 8, 16, zarn::CanEndian::Motorola);
    const can::CanSetupSignal flags = setup.add(u"Flags", 40, 8);
    CanMessageView& view = open();
    EXPECT_EQ(view.GetName(), "CanMessageView");
    EXPECT_EQ(view.GetFont().GetPointSize(), 7);
    view.setSignals({speed, gear, flags});
    view.setSelected(gear);
    settle();

    const CanMessageLayout& layout = view.layout();
    EXPECT_EQ(layout.rows(), 8);
    EXPECT_EQ(view.zoomBar()->total(), 256);
    const wxSize client = view.GetClientSize();
    EXPECT_EQ(view.zoomBar()->GetPosition().x, client.x - view.scrollBarWidth() - 1);
    EXPECT_EQ(view.zoomBar()->GetSize().y, client.y);
    EXPECT_EQ(layout.width(), client.x - 1 - (view.scrollBarWidth() + 1));

    const wxImage image = picture();
    const zarn::Rgba background = rgba(view.GetBackgroundColour());
    // Gear, selected, is filled opaque half-way between highlight and background.
    const auto colours = can::CanMessagePainter::Colours::of(view);
    const wxPoint gearCell = insideCell(1, 0);
    EXPECT_EQ(pixel(image, gearCell.x, gearCell.y), colours.selectedFill());
    // Flags (signal 2, yellow) lies at its alpha over the background in row 5.
    const wxPoint flagsCell = insideCell(4, 5);
    EXPECT_TRUE(near(pixel(image, flagsCell.x, flagsCell.y),
                     over(background, CanMessageLayout::signalColour(2, false))));
    // A free cell and the label column stay background: setup signals shade no row.
    const wxPoint free = insideCell(3, 7);
    EXPECT_EQ(pixel(image, free.x, free.y), background);
    // Gear lies over Speed's bits in byte 1 as it was selected.
    EXPECT_EQ(view.hitTest(centreOf(5, 1).x, centreOf(5, 1).y), 1);
    EXPECT_EQ(view.hitTest(centreOf(1, 0).x, centreOf(1, 0).y), 1);

    view.setSelected(can::CanSetupSignal());
    EXPECT_EQ(view.layout().selectedIndex(), -1);
    EXPECT_EQ(view.hitTest(centreOf(5, 1).x, centreOf(5, 1).y), 1);
    view.setSelected(speed);
    EXPECT_EQ(view.hitTest(centreOf(5, 1).x, centreOf(5, 1).y), 0);
    // Speed's first cell (row 0, column 1) carries its name: more colours than the fill.
    view.clear();
    EXPECT_FALSE(view.layout().hasSource());
    EXPECT_EQ(view.hitTest(centreOf(5, 1).x, centreOf(5, 1).y), -1);
}

// A signal whose bits run out of the message: its line ends, where it leaves
// the grid, in a head pointing the way the bits go on (up for the bytes
// before byte 0, down for those past the last), and its label says where
// they lie. The same signal inside the message has neither.
TEST_F(CanMessageViewTest, ASignalOutsideItsMessageShowsWhereItsBitsLie)
{
    cantest::MessageSignalsSetup setup;
    ASSERT_TRUE(setup.model);
    CanMessageView& view = open();
    struct Case {
        const char16_t* name;
        uint16_t start;
        uint16_t length;
        zarn::CanEndian order;
        int row;       // the row it leaves the grid from
        int column;    // the cell at that end
        int direction; // -1 up, 1 down, 0 inside
        const char* label;
    };
    const Case cases[] = {
        {u"Before", 0, 16, zarn::CanEndian::Motorola, 0, 1, -1, "Before: 8 bits before byte 0"},
        {u"Inside", 8, 16, zarn::CanEndian::Motorola, 0, 1, 0, "Inside"},
        {u"Past", 60, 8, zarn::CanEndian::Intel, 7, 1, 1, "Past: 4 bits past byte 7"},
        {u"Up To 63", 56, 8, zarn::CanEndian::Intel, 7, 1, 0, "Up To 63"},
        {u"Low Past", 64, 12, zarn::CanEndian::Motorola, 7, 8, 1, "Low Past: 8 bits past byte 7"},
    };
    wxClientDC dc(&view);
    dc.SetFont(view.GetFont());
    const int textHeight = dc.GetTextExtent(wxS("Byte 0")).y;
    for (const Case& c : cases) {
        SCOPED_TRACE(viewUtf8(c.name));
        const can::CanSetupSignal signal = setup.add(c.name, c.start, c.length, c.order);
        // Past bit 63 as a file may hold it: the grid's setter stops there.
        if (c.start > 63) {
            SetupUndoScope scope(*setup.model, zarn::String(u"Beyond"));
            signal.sourceItem()->setValueT<uint8_t>(VID_CAN_DBC_START_BIT, static_cast<uint8_t>(c.start));
        }
        ASSERT_EQ(signal.bitOffset(), c.start);
        view.setSignals({signal});
        settle();
        EXPECT_EQ(viewUtf8(can::CanMessagePainter::signalLabel(can::CanMessageSignalRef(signal), 8)), c.label);
        const wxImage image = picture();
        const CanMessageLayout& layout = view.layout();
        // Where the painter puts the line, and the head beside the band's end.
        const CanMessageLayout::Rect cell = layout.cellRect(c.column, c.row);
        const int l = layout.largeMargin();
        const int lineY = l + textHeight + 0.5 > cell.height * 0.5 ? cell.y + cell.height / 2
                                                                    : int(cell.y + cell.height - (l + textHeight + 0.5));
        const int x = c.column == 1 ? cell.x + l : cell.right() - 1 - l;
        const zarn::Rgba band = over(rgba(view.GetBackgroundColour()), CanMessageLayout::signalColour(0, false));
        int headPixels = 0;
        for (const int side : {-1, 1})
            for (int dy = 2; dy < l; ++dy) {
                const int y = lineY + side * dy;
                const bool inked = !near(pixel(image, x, y), band, 40);
                EXPECT_TRUE(inked ? side == c.direction : true) << "ink at " << x << "," << y;
                headPixels += inked && side == c.direction ? 1 : 0;
            }
        if (c.direction != 0) {
            EXPECT_GT(headPixels, 0) << "no head at " << x << "," << lineY;
        }
    }
}

TEST_F(CanMessageViewTest, ShowsADatabaseFrameAndShadesBytesPastItsLength)
{
    cantest::DbcFrame& dbc = dbcFrame(4);
    dbc.add("RPM", 0, 16);
    sdb::signal* gear = dbc.add("Gear", 23, 8, true);
    CanMessageView& view = open();
    view.setFrame(dbc.get());
    view.setSelectedDbcSignal(gear);
    settle();
    const CanMessageLayout& layout = view.layout();
    EXPECT_EQ(layout.rows(), 8);
    EXPECT_EQ(layout.usedBytes(), 4);
    EXPECT_EQ(layout.selectedIndex(), 1);

    const wxImage image = picture();
    const auto colours = can::CanMessagePainter::Colours::of(view);
    for (int row = 0; row < 8; ++row) {
        const wxPoint at = insideCell(4, row);
        const zarn::Rgba seen = pixel(image, at.x, at.y);
        if (row >= 4) {
            EXPECT_EQ(seen, rgba(colours.shade)) << "row " << row;
        } else if (row == 2) {
            EXPECT_EQ(seen, colours.selectedFill()) << "row " << row;
        } else {
            EXPECT_FALSE(seen == rgba(colours.shade)) << "row " << row;
        }
    }
    // RPM is red at its alpha, red not swapped with blue.
    const wxPoint rpm = insideCell(3, 0);
    EXPECT_TRUE(near(pixel(image, rpm.x, rpm.y),
                     over(rgba(view.GetBackgroundColour()), CanMessageLayout::signalColour(0, false))));
    EXPECT_EQ(view.hitTest(centreOf(1, 2).x, centreOf(1, 2).y), 1);

    // A CAN FD frame: 64 rows, bit 511 in the last.
    cantest::DbcFrame& fd = dbcFrame(64);
    fd.add("Tail", 504, 8);
    view.setFrame(fd.get());
    settle();
    EXPECT_EQ(view.layout().rows(), 64);
    EXPECT_EQ(view.zoomBar()->total(), 32 * 64);
    EXPECT_EQ(view.layout().owners()[63 * 8 + 0], 0);
    EXPECT_EQ(viewUtf8(can::CanMessagePainter::rowLabel(0)), "Byte 0");
    EXPECT_EQ(viewUtf8(can::CanMessagePainter::rowLabel(63)), "Byte 63");
    EXPECT_TRUE(view.layout().selected().isEmpty() || view.layout().selectedIndex() == -1);
    // Rows are kept at least one and a half characters tall.
    EXPECT_GE(view.layout().rowHeight(), 3 * view.GetCharHeight() / 2 - 1);
}

// A frame destroyed while the view still shows it: the view shows no
// source, a repaint draws the bare grid and a press reports no signal.
TEST_F(CanMessageViewTest, AFrameDestroyedWhileShownLeavesTheGridEmpty)
{
    auto gone = std::make_unique<cantest::DbcFrame>(4);
    gone->add("RPM", 0, 16);
    CanMessageView& view = open();
    view.setFrame(gone->get());
    settle();
    ASSERT_EQ(view.hitTest(centreOf(1, 0).x, centreOf(1, 0).y), 0);
    std::vector<int> clicked;
    view.signalClicked.connect([&](int index) { clicked.push_back(index); });

    gone.reset();
    EXPECT_FALSE(view.layout().hasSource());
    EXPECT_EQ(view.layout().frame(), nullptr);
    EXPECT_EQ(view.layout().signalCount(), 0);
    EXPECT_EQ(view.layout().usedBytes(), 8);
    EXPECT_EQ(view.hitTest(centreOf(1, 0).x, centreOf(1, 0).y), -1);
    const wxImage image = picture();
    const wxPoint rpm = insideCell(3, 0);
    EXPECT_EQ(pixel(image, rpm.x, rpm.y), rgba(view.GetBackgroundColour()));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(view_);
    press.SetPosition(centreOf(1, 0));
    view.ProcessWindowEvent(press);
    EXPECT_TRUE(clicked.empty());
    // The window's own repaint and a relayout read nothing of it either.
    view.relayout();
    view.canvas().invalidateAll();
    view.Update();
    zarn::test::drainEvents();
    EXPECT_EQ(view.layout().rows(), 8);
}

TEST_F(CanMessageViewTest, AClickReportsTheSignalAndHoveringNamesIt)
{
    const zarn::test::UiInputLock lock;
    cantest::DbcFrame& dbc = dbcFrame();
    dbc.add("Low", 0, 8);
    dbc.add("Bit21", 20, 4, false, "Gear position");
    CanMessageView& view = open(wxSize(420, 360), zarn::test::inputAreaFor(wxSize(420, 360)));
    view.setFrame(dbc.get());
    settle();
    std::vector<int> clicked;
    view.signalClicked.connect([&](int index) { clicked.push_back(index); });

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const auto clickAt = [&](const wxPoint& point) {
        ASSERT_TRUE(zarn::test::movePointer(sim, view.ClientToScreen(point)));
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        zarn::test::drainEvents();
    };
    // Row 2, column 3 is bit 21.
    clickAt(centreOf(3, 2));
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_TRUE(zarn::test::waitUntil([&] { return view.GetToolTipText() == "Bit21\n\nGear position"; }));
    clickAt(centreOf(1, 0));
    EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return view.GetToolTipText() == "Low"; }));
    EXPECT_EQ(viewUtf8(view.layout().hovered().name()), "Low");
    // The label column, a free cell: nothing clicked, no tip.
    clickAt(centreOf(0, 1));
    clickAt(centreOf(6, 4));
    EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return view.GetToolTipText().empty(); }));
    EXPECT_TRUE(view.layout().hovered().isEmpty());
    EXPECT_TRUE(zarn::test::parkPointer());
}

TEST_F(CanMessageViewTest, CtrlWheelZoomsAndTheWheelScrolls)
{
    cantest::DbcFrame& dbc = dbcFrame();
    dbc.add("Low", 0, 8);
    CanMessageView& view = open(wxSize(420, 420));
    view.setFrame(dbc.get());
    settle();
    zarn::gui::wx::ZoomScrollBar2& bar = *view.zoomBar();
    ASSERT_EQ(bar.total(), 256);
    ASSERT_EQ(bar.visible(), 256);
    // The limits leave room for both notches below.
    ASSERT_LE(bar.minSize(), 224);

    wheel(120, true);
    EXPECT_EQ(bar.visible(), 224);
    EXPECT_DOUBLE_EQ(bar.zoomFraction(), 0.875);
    EXPECT_EQ(view.layout().visible(), 224);
    EXPECT_EQ(view.layout().contentHeight(), 256 * view.layout().height() / 224);
    wheel(-120, true);
    EXPECT_EQ(bar.visible(), 252);
    EXPECT_DOUBLE_EQ(bar.zoomFraction(), 0.875 * 1.125);

    // Without Ctrl a notch towards the user scrolls one row down.
    wheel(120, true);
    const int64_t visible = bar.visible();
    ASSERT_LT(visible, 256);
    wheel(-120, false);
    EXPECT_EQ(bar.visible(), visible);
    EXPECT_EQ(bar.position(), std::min<int64_t>(32, 256 - visible));
    EXPECT_LT(view.layout().offset(), 0);
    wheel(120, false);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(view.layout().offset(), 0);
}

TEST_F(CanMessageViewTest, ATinyWindowKeepsItsZoomAndHitsNothing)
{
    cantest::DbcFrame& dbc = dbcFrame();
    dbc.add("All", 0, 64);
    CanMessageView& view = open();
    view.setFrame(dbc.get());
    settle();
    zarn::gui::wx::ZoomScrollBar2& bar = *view.zoomBar();
    wheel(120, true);
    const int64_t visible = bar.visible();
    const int64_t total = bar.total();
    std::vector<int> clicked;
    view.signalClicked.connect([&](int index) { clicked.push_back(index); });

    for (const wxSize size : {wxSize(1, 1), wxSize(30, 1), wxSize(1, 30), wxSize(30, 5)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        frame_->GetSizer()->Detach(view_);
        view.SetSize(size);
        settle();
        view.relayout();
        // No inner height: nothing to divide by, the zoom stays.
        if (view.layout().height() == 0) {
            EXPECT_EQ(bar.visible(), visible);
            EXPECT_EQ(bar.total(), total);
        }
        for (const int x : {0, 1, 15, 29})
            for (const int y : {0, 1, 15, 29}) {
                EXPECT_EQ(view.hitTest(x, y), -1);
                wxMouseEvent press(wxEVT_LEFT_DOWN);
                press.SetEventObject(view_);
                press.SetPosition(wxPoint(x, y));
                view.ProcessWindowEvent(press);
            }
        // A repaint of what is left does no harm.
        view.canvas().invalidateAll();
        view.Update();
        zarn::test::drainEvents();
    }
    EXPECT_TRUE(clicked.empty());
}

TEST_F(CanMessageViewTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        {
            cantest::MessageSignalsSetup setup;
            ASSERT_TRUE(setup.model);
            const can::CanSetupSignal speed =
                setup.add(u"Vehicle Speed", 4, 12, zarn::CanEndian::Intel, false, u"Front axle");
            const can::CanSetupSignal gear = setup.add(u"Gear", 31, 4, zarn::CanEndian::Motorola);
            const can::CanSetupSignal rpm = setup.add(u"Engine RPM", 40, 16, zarn::CanEndian::Motorola);
            const can::CanSetupSignal temp = setup.add(u"Oil Temperature", 56, 8);
            CanMessageView& view = open(wxSize(520, 300));
            if (dark) {
                EXPECT_EQ(rgba(view.GetBackgroundColour()), (zarn::Rgba{0x35, 0x35, 0x35, 255}));
            }
            view.setSignals({speed, gear, rpm, temp});
            view.setSelected(rpm);
            settle();
            EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(view); }));
            EXPECT_TRUE(zarn::test::showsText(view));
            EXPECT_TRUE(zarn::test::saveControlPng(view, dark ? "CanMessageView-dark" : "CanMessageView-light"));
            frame_->Destroy();
            frame_ = nullptr;
            zarn::test::drainEvents();
        }
        cantest::DbcFrame& dbc = dbcFrame(5);
        dbc.add("WheelSpeedFL", 0, 12);
        dbc.add("WheelSpeedFR", 12, 12);
        dbc.add("BrakePressure", 23, 10, true);
        dbc.add("Steering", 39, 8, true);
        CanMessageView& view = open(wxSize(520, 300));
        view.setFrame(dbc.get());
        settle();
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(view); }));
        EXPECT_TRUE(zarn::test::saveControlPng(view, dark ? "CanMessageView-frame-dark" : "CanMessageView-frame-light"));

        // CAN FD, scrolled to its last rows.
        cantest::DbcFrame& fd = dbcFrame(64);
        fd.add("Counter", 0, 8);
        fd.add("Checksum", 496, 16);
        sdb::signal* status = fd.add("Status", 471, 12, true, "Gateway status word");
        view.setFrame(fd.get());
        view.setSelectedDbcSignal(status);
        settle();
        view.zoomBar()->setPosition(view.zoomBar()->total());
        view.canvas().invalidateAll();
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(view); }));
        EXPECT_TRUE(zarn::test::saveControlPng(view, dark ? "CanMessageView-fd-dark" : "CanMessageView-fd-light"));
        frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
    }
}

} // namespace
