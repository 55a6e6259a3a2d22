// The graphic pickers, their dialog of tiles, the resize dialog, the image
// file steps and the thumbnail grid, in windows over a real setup.
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicFiles.h>
#include <screens/graphics/GraphicGrid.h>
#include <screens/graphics/GraphicInputModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicModelRenderer.h>
#include <screens/graphics/GraphicPicker.h>
#include <screens/graphics/GraphicPickerDialog.h>
#include <screens/graphics/GraphicPickerLarge.h>
#include <screens/graphics/GraphicPropertyEditors.h>
#include <screens/graphics/GraphicPropertyPolicy.h>
#include <screens/graphics/GraphicResizeDialog.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <screens/zoom/ZoomedBitmapView.h>

#include <setup/document/SetupModel.h>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ReflowGrid.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyDescription.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include "../zoom/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace gw = zarn::gui::wx;
namespace test = zarn::test;
using zarn::String;
using zarn::image::RgbaImage;

// The tests operate the pickers and their dialogs over a real setup and check which source is
// shown, how often a change is signalled and what the setup then holds. A picker's file choice and
// its modal dialogs go through replaceable functions, so a test supplies the answer and no modal
// loop runs. Errors are read back as text because message boxes are suppressed. The fixture
// installs the parts factory before it makes the setup, and removes the windows before it lets the
// setup go. Tests either send a button event directly or move the real pointer, and appearance is
// checked by reading pixels or saving pictures.
RgbaImage solid(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    RgbaImage image(width, height, false);
    image.fill(red, green, blue, 255);
    return image;
}

// The program's icons and help ids, which the dialogs' controls need.
class GraphicPickersTest : public ZoomAppTest {
protected:
    void SetUp() override
    {
        ZoomAppTest::SetUp();
        // Settings are kept in memory, so remembered folders neither come from the user's own
        // settings nor end up there.
        gw::App::instance()->setUserSettings(std::make_unique<zarn::MemorySettings>());
        // The suppression is a counter, so this increment must be matched by the decrement in
        // TearDown. Without it an error message could open a box and stop the run.
        ++gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
        frame_ = new wxFrame(nullptr, wxID_ANY, "pickers", test::inputAreaFor(wxSize(420, 260)), wxSize(420, 260));
        frame_->Show();
        // The factory must be in place before createNew, because the setup gets its graphic models
        // from it. The assertion that follows stops the test early if the model is of another
        // type.
        setupparts::SetupPartsFactory::install(&factory_);
        setup_ = SetupModel::createNew(1);
        ASSERT_NE(model(), nullptr) << "the setup has no graphic model";
    }
    void TearDown() override
    {
        // The windows show the setup, so they go first. Destroying a frame is put off until events
        // are handled, hence the drain before the setup is released. The factory is uninstalled
        // last, since it is a member of this fixture and must not stay registered after it.
        frame_->Destroy();
        test::drainEvents();
        setup_.reset();
        setupparts::SetupPartsFactory::install(nullptr);
        --gw::messageBoxSuppressCount();
    }

    GraphicModel* model() const { return dynamic_cast<GraphicModel*>(&setup_->graphicModel()); }
    int rows() const { return model()->rowCount(zarn::ModelIndex()); }

    // An image file of that size in the test's folder.
    String imageFile(const char16_t* name, int width, int height)
    {
        const String path = folder_.at(zarn::toUtf8(String(name)));
        const std::vector<uint8_t> png = zarn::image::writePng(solid(width, height, 30, 120, 200));
        EXPECT_TRUE(zarn::writeFileBytes(path, png.data(), png.size()));
        return path;
    }
    // Adds a picture straight from memory. There is no file behind it, so tests that need to
    // reload or reopen a graphic use imageFile and addFromFile instead.
    zarn::GuardedPtr<GraphicSource> stored(const char16_t* name, int width, int height)
    {
        return model()->addFromTemporary(
            Graphic::temporaryFromBitmap(String(name), solid(width, height, 200, 60, 40)));
    }

    // Counts the picker's change signals.
    struct Changes {
        int count = 0;
        zarn::GuardedPtr<GraphicSource> last;
    };
    // Keeps the last source as well as the count, so a test can tell what was announced and not
    // only that something was.
    static void record(GraphicPickerBase& picker, Changes& changes)
    {
        picker.graphicChanged.connect([&changes](const zarn::GuardedPtr<GraphicSource>& source) {
            ++changes.count;
            changes.last = source;
        });
    }

    // A press of the button under the pointer, as a user makes it.
    static void click(wxWindow& button)
    {
        const test::UiInputLock lock;
        wxUIActionSimulator sim;
        const wxRect area = button.GetScreenRect();
        ASSERT_TRUE(test::movePointer(sim, area.GetPosition() + wxPoint(area.width / 2, area.height / 2)));
        // The counter is set up before the click so that a release arriving at once is not missed.
        // Only after that release has been seen are the remaining events handled.
        test::InputArrivals arrivals;
        sim.MouseClick();
        ASSERT_TRUE(test::waitUntil([&] { return arrivals.buttonUps() > 0; }));
        test::drainEvents();
    }
    // Sends the button event directly, without pointer, focus or a visible window. The handler has
    // run by the time this returns, so the result can be checked on the next line.
    static void press(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }

    // Setups made meanwhile get the real graphic models.
    screens::ScreenPartsFactory factory_;
    wxFrame* frame_ = nullptr;
    test::TempDir folder_{"graphic-pickers"};
    std::shared_ptr<SetupModel> setup_;
};

// --- grid and renderer ---

TEST_F(GraphicPickersTest, GridRowsFollowTheWidthAtFourToThree)
{
    struct Case {
        int width, rowHeight, step;
    };
    // The height is three quarters of the width: 200 gives 150, 800 gives 600, and 7 gives 5.25,
    // cut to 5. The scroll step matches an eighth of the height in whole pixels: 150/8 is 18,
    // 600/8 is 75 and 5/8 is 0.
    for (const Case c : {Case{200, 150, 18}, Case{800, 600, 75}, Case{7, 5, 0}}) {
        const auto [height, step] = GraphicGrid::rowHeightForWidth(c.width);
        EXPECT_EQ(height, c.rowHeight) << c.width;
        EXPECT_EQ(step, c.step) << c.width;
    }
    auto* grid = new GraphicGrid(frame_);
    grid->SetClientSize(200, 300);
    // The row height depends on the client width, so it is fitted after the size is set. A width
    // of 200 then leads to the same 150 and 18 as in the table above.
    grid->fitRowHeight();
    int across = 0;
    int down = 0;
    grid->GetScrollPixelsPerUnit(&across, &down);
    EXPECT_EQ(grid->GetClientSize().x, 200);
    EXPECT_EQ(across, 1);
    EXPECT_EQ(down, 18);
    EXPECT_EQ(int(grid->rowAxis().defaultSize()), 150);
}

// Whether any pixel of the area differs from white.
bool drawnIn(const wxImage& image, const wxRect& area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255)
                return true;
    return false;
}

TEST_F(GraphicPickersTest, ACellShowsItsNameWhenAskedAndMarksSelectors)
{
    stored(u"small.png", 8, 6);
    const std::shared_ptr<setupparts::Channel> selector = setup_->addChannel(10, String(u"Gear icon")).lock();
    ASSERT_TRUE(selector);
    auto* inputs = dynamic_cast<GraphicInputModel*>(&setup_->graphicInputModel());
    ASSERT_NE(inputs, nullptr);
    // The stored picture is row 0 and the selector channel follows as row 1. The cases below
    // choose between the two by these row numbers.
    ASSERT_EQ(inputs->rowCount(zarn::ModelIndex()), 2);
    ASSERT_TRUE(inputs->isInputAt(1));

    const wxRect cell(0, 0, 120, 90);
    // The three areas do not overlap: the corner for the selector's mark, a line at the bottom for
    // the name, and the middle for the thumbnail. Each can therefore be tested on its own for
    // anything that is not white.
    const wxRect corner(5, 5, 12, 12);
    const wxRect nameLine(5, 70, 110, 14);
    struct Case {
        int row;
        bool names;
        bool mark;
    };
    for (const Case c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, true}, Case{1, true, true}}) {
        GraphicModelRenderer renderer(inputs);
        renderer.setShowNames(c.names);
        wxBitmap target(cell.width, cell.height, 24);
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The cell is drawn without a grid, so the test fills in the fields that a grid would
        // otherwise provide: position, rectangles and colours. White as the background is what
        // makes any other pixel count as drawn.
        gw::GridCellRenderInfo info(frame_, &dc);
        info.row = c.row;
        info.column = 0;
        info.cellRect = cell;
        info.rect = cell;
        info.background = *wxWHITE;
        info.text = *wxBLACK;
        renderer.draw(info);
        // The bitmap has to be released from the device context before its pixels are read, as the
        // toolkit requires.
        dc.SelectObject(wxNullBitmap);
        const wxImage drawn = target.ConvertToImage();
        EXPECT_EQ(drawnIn(drawn, corner), c.mark) << c.row << " " << c.names;
        EXPECT_EQ(drawnIn(drawn, nameLine), c.names) << c.row << " " << c.names;
        // Only row 0 has a picture. The selector's middle must stay blank with names on or off, so
        // neither its mark nor its name may reach there.
        EXPECT_EQ(c.row == 0, drawnIn(drawn, wxRect(50, 30, 20, 20))) << "the thumbnail sits in the middle " << c.names;
    }
}

TEST_F(GraphicPickersTest, TilesShowThumbnailsCentredInTheirRows)
{
    stored(u"red-wide.png", 64, 32);
    stored(u"tall.png", 20, 60);
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        auto* grid = new GraphicGrid(frame_);
        grid->setModel(model());
        auto* renderer = dynamic_cast<GraphicModelRenderer*>(&grid->cellRenderer());
        ASSERT_NE(renderer, nullptr);
        EXPECT_FALSE(renderer->showNames());
        EXPECT_EQ(renderer->sourceModel(), model());
        frame_->SetSizer(nullptr);
        // The frame is sized first and the grid takes over its client area, then the rows are
        // fitted to that width. In another order the rows would be fitted to an old width.
        frame_->SetClientSize(160, 260);
        grid->SetSize(frame_->GetClientSize());
        grid->fitRowHeight();
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(*grid, dark ? "GraphicGrid-dark" : "GraphicGrid"));
        // Removed before the next pass, so the light grid does not lie under or over the dark one
        // in the picture.
        grid->Destroy();
    }
}

TEST_F(GraphicPickersTest, ThePickersInPictures)
{
    const zarn::GuardedPtr<GraphicSource> shown = stored(u"preview.png", 90, 40);
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        auto* picker = new GraphicPicker(frame_);
        picker->setSetup(setup_);
        picker->setGraphicSource(shown);
        // The least size comes from the picker's own sizer. The test adds 160 to the width to give
        // the field room and leaves the height at the minimum, so the picture shows the picker at
        // its lowest.
        const wxSize least = picker->GetSizer()->CalcMin();
        EXPECT_GT(least.y, 10);
        picker->SetSize(0, 0, least.x + 160, least.y);
        picker->Layout();
        auto* large = new GraphicPickerLarge(frame_);
        large->setSetup(setup_);
        large->setGraphicSource(shown);
        // Apart, since the pictures are copied from the screen.
        large->SetSize(0, least.y + 20, 320, large->GetMinSize().y);
        large->Layout();
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(*picker, dark ? "GraphicPicker-dark" : "GraphicPicker"));
        EXPECT_TRUE(test::saveControlPng(*large, dark ? "GraphicPickerLarge-dark" : "GraphicPickerLarge"));
        picker->Destroy();
        large->Destroy();
    }
}

// --- the pickers ---

// A property form gives each editor a common least width of 100: the
// picker keeps the room its buttons and the field beside them take, where
// GTK drew the squeezed field past its place.
TEST_F(GraphicPickersTest, AFormsLeastWidthLeavesTheFieldTheRoomGtkDrawsItIn)
{
    auto* picker = new GraphicPicker(frame_);
    picker->SetMinSize(wxSize(100, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // With proportion 0 the picker gets no more than its least width, and the spacer takes the
    // rest. If it were stretched over the frame, the field would have room anyway and the check
    // would prove nothing.
    row->Add(picker, 0, wxEXPAND);
    row->AddStretchSpacer(1);
    frame_->SetSizer(row);
    frame_->Layout();
    // Sizes are read only once the picker is on the screen and the toolkit has finished its own
    // layout, since earlier values may still change.
    ASSERT_TRUE(test::waitUntil([picker] { return picker->IsShownOnScreen(); }));
    const gw::TextEdit& field = picker->field()->edit();
    ASSERT_TRUE(test::waitForToolkitLayout(field));
    EXPECT_GE(field.GetSize().x, field.leastWidth());
    // The field must not win its room at the cost of the buttons: reload, open and clear each keep
    // at least their best width.
    for (const wxWindow* button : {static_cast<const wxWindow*>(picker->reloadButton()),
                                   static_cast<const wxWindow*>(picker->openButton()),
                                   static_cast<const wxWindow*>(picker->clearButton())})
        EXPECT_GE(button->GetSize().x, button->GetBestSize().x);
}

TEST_F(GraphicPickersTest, WithoutASetupNothingIsOffered)
{
    auto* picker = new GraphicPicker(frame_);
    Changes changes;
    record(*picker, changes);
    bool dialogRan = false;
    picker->runPickerDialog = [&](GraphicPickerDialog&) {
        dialogRan = true;
        return int(wxID_CANCEL);
    };
    for (wxWindow* button : {static_cast<wxWindow*>(picker->reloadButton()), static_cast<wxWindow*>(picker->openButton()),
                             static_cast<wxWindow*>(picker->clearButton()), static_cast<wxWindow*>(picker->field())})
        EXPECT_FALSE(button->IsEnabled());
    // Called directly, since disabled buttons cannot be pressed. This shows that pick() and open()
    // themselves refuse to work without a setup, and do not merely rely on the buttons being off.
    picker->pick();
    picker->open();
    EXPECT_FALSE(dialogRan);
    EXPECT_EQ(changes.count, 0);
    // Having no graphic is represented by the shared null source and not by an empty pointer, so
    // callers compare against that instance.
    EXPECT_EQ(picker->graphicSource().get(), GraphicSourceNull::instance().get());

    picker->setSetup(setup_);
    EXPECT_TRUE(picker->openButton()->IsEnabled());
    EXPECT_TRUE(picker->field()->IsEnabled());
    EXPECT_FALSE(picker->field()->IsEditable()) << "a path is opened, never typed";
}

TEST_F(GraphicPickersTest, OpeningAnImageAddsItOrAsksToResizeIt)
{
    const DisplayTypeInfo& display = setup_->displayTypeInfo();
    const int w = int(display.width);
    const int h = int(display.height);
    struct Case {
        const char16_t* file;
        int width, height;
        int answer;  // of the resize dialog; 0 when it must not open
        int added;
        const char16_t* shownName;
    };
    // The first picture is exactly as large as the display and is added without a question. Twice
    // the width asks, and so does a height only one pixel over, even though that picture is just
    // half as wide. OK adds one graphic and Cancel adds none.
    const Case cases[] = {
        {u"fits.png", w, h, 0, 1, u"fits.png"},
        {u"wide.png", w * 2, h, wxID_OK, 1, nullptr},
        {u"tall.png", w / 2, h + 1, wxID_CANCEL, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each case has its own picker, so after Cancel the null source must still be shown and
        // cannot be confused with the result of an earlier case.
        auto* picker = new GraphicPicker(frame_);
        picker->setSetup(setup_);
        Changes changes;
        record(*picker, changes);
        const String path = imageFile(c.file, c.width, c.height);
        String asked;
        picker->chooseFile = [&](wxWindow*, const String&) { return path; };
        int dialogs = 0;
        picker->runResizeDialog = [&](GraphicResizeDialog& dialog) {
            ++dialogs;
            EXPECT_EQ(dialog.GetTitle(), "Resize to fit screen");
            EXPECT_EQ(dialog.settings().targetWidth, w);
            EXPECT_EQ(dialog.settings().targetHeight, h);
            return c.answer;
        };
        const int before = rows();
        press(*picker->openButton());
        EXPECT_EQ(dialogs, c.answer == 0 ? 0 : 1) << zarn::toUtf8(String(c.file));
        EXPECT_EQ(rows(), before + c.added);
        EXPECT_EQ(changes.count, c.added);
        if (c.added == 1) {
            GraphicSource* shown = picker->graphicSource().get();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(changes.last.get(), shown);
            const Graphic* graphic = shown->graphicAt(0).get();
            ASSERT_NE(graphic, nullptr);
            // For the wide picture this proves that the resized copy was added and not the
            // original, which is twice the display's width.
            EXPECT_LE(graphic->width(), w);
            EXPECT_LE(graphic->height(), h);
            EXPECT_EQ(picker->fieldText(), shown->name());
        } else {
            EXPECT_EQ(picker->graphicSource().get(), GraphicSourceNull::instance().get());
        }
    }
}

TEST_F(GraphicPickersTest, AFileTheSetupHoldsIsSelectedAndNothingIsAdded)
{
    const String path = imageFile(u"logo.png", 32, 16);
    // The setup holds the file before the picker opens it. Opening the same path must then lead to
    // this very source: the selection changes and is signalled once, but no row is added.
    const zarn::GuardedPtr<GraphicSource> first = model()->addFromFile(path, String());
    ASSERT_NE(first.get(), nullptr);
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    Changes changes;
    record(*picker, changes);
    picker->chooseFile = [&](wxWindow*, const String&) { return path; };
    const int before = rows();
    press(*picker->openButton());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(picker->graphicSource().get(), first.get());
    EXPECT_EQ(changes.count, 1);
}

TEST_F(GraphicPickersTest, CancelOrAFileThatDoesNotReadChangesNothing)
{
    const zarn::GuardedPtr<GraphicSource> kept = stored(u"kept.png", 10, 10);
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    picker->setGraphicSource(kept);
    Changes changes;
    record(*picker, changes);
    const String broken = folder_.at("broken.png");
    const char text[] = "not a picture";
    ASSERT_TRUE(zarn::writeFileBytes(broken, text, sizeof text));
    // An empty path is what the file choice gives on Cancel. The other file has a picture's name
    // but holds plain text, so reading it fails. Both must leave the rows, the selection and the
    // signals as they were.
    for (const String& chosen : {String(), broken}) {
        picker->chooseFile = [&](wxWindow*, const String&) { return chosen; };
        const int before = rows();
        press(*picker->openButton());
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(picker->graphicSource().get(), kept.get());
        EXPECT_EQ(changes.count, 0);
    }
    EXPECT_FALSE(gw::msgbox::automationLastError().empty()) << "the unreadable file is reported";

    // An empty path imports nothing and says nothing.
    gw::msgbox::clearAutomationLastError();
    picker->openImageFile(String());
    EXPECT_TRUE(gw::msgbox::automationLastError().empty());

    // A step that throws reports its text; no selection follows.
    const String large = imageFile(u"large.png", int(setup_->displayTypeInfo().width) + 10, 10);
    picker->runResizeDialog = [](GraphicResizeDialog&) -> int { throw std::runtime_error("the resize failed"); };
    picker->openImageFile(large);
    EXPECT_EQ(gw::msgbox::automationLastError(), String(u"the resize failed"));
    EXPECT_EQ(picker->graphicSource().get(), kept.get());
    EXPECT_EQ(changes.count, 0);
}

TEST_F(GraphicPickersTest, ClearTwiceEmitsOnce)
{
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    picker->setGraphicSource(stored(u"a.png", 8, 8));
    EXPECT_EQ(picker->fieldText(), String(u"a.png"));
    Changes changes;
    record(*picker, changes);
    frame_->Layout();
    // The two clicks below use the real pointer, so the frame must be laid out and active or they
    // could land on another window.
    ASSERT_TRUE(test::activate(*frame_));
    click(*picker->clearButton());
    // The picker is already empty at this point. The second press is received but changes nothing,
    // so the count stays at 1.
    click(*picker->clearButton());
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.last.get(), GraphicSourceNull::instance().get());
    EXPECT_EQ(picker->fieldText(), String());
}

TEST_F(GraphicPickersTest, RemovedGraphicsLeaveThePickerEmpty)
{
    const zarn::GuardedPtr<GraphicSource> source = stored(u"gone.png", 8, 8);
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    picker->setGraphicSource(source);
    source->graphicAt(0)->removeFromSetup();
    // Events are handled before the picker is asked, so that an update it has put off can take
    // place.
    test::drainEvents();
    EXPECT_EQ(picker->graphicSource().get(), GraphicSourceNull::instance().get());
    EXPECT_EQ(picker->fieldText(), String());
}

TEST_F(GraphicPickersTest, ReloadReadsTheFileAgainOrReportsItMissing)
{
    const String path = imageFile(u"moving.png", 12, 12);
    const zarn::GuardedPtr<GraphicSource> source = model()->addFromFile(path, String());
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    picker->setGraphicSource(source);
    String initial;
    // The replacement notes the path it is given and answers with an empty one, which counts as
    // Cancel. The source therefore stays selected for the reload that follows.
    picker->chooseFile = [&](wxWindow*, const String& start) {
        initial = start;
        return String();
    };
    press(*picker->openButton());
    EXPECT_EQ(initial, path) << "the open dialog starts at the current graphic's file";

    // The same path now holds a picture 14 wide instead of 12. Reload must show 14 on the same
    // source, without a new selection and without an error.
    imageFile(u"moving.png", 14, 12);
    press(*picker->reloadButton());
    EXPECT_EQ(source->graphicAt(0)->width(), 14);
    EXPECT_TRUE(gw::msgbox::automationLastError().empty());

    ASSERT_TRUE(zarn::deleteFile(path));
    // With the file gone the reload can only report. The message names the path in its display
    // form, so the expected text is built with the same function.
    press(*picker->reloadButton());
    EXPECT_EQ(gw::msgbox::automationLastError(),
              String(u"Source file could not be found: ") + sourceFileDisplayPath(path));
}

TEST_F(GraphicPickersTest, TheMultipleStateAndTheLargePicker)
{
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    picker->setMultiple();
    EXPECT_EQ(picker->fieldText(), gw::multipleValuesText());
    auto* large = new GraphicPickerLarge(frame_);
    large->setSetup(setup_);
    large->setGraphicSource(stored(u"preview.png", 90, 40));
    EXPECT_TRUE(large->pickButton()->IsEnabled());
    // The large picker reserves room for its preview: its least height is at least that of four
    // buttons, whatever the size of the button in the current theme.
    EXPECT_GE(large->GetMinSize().y, 4 * large->pickButton()->GetBestSize().y);
}

// --- the property rows ---

template <typename T, typename Policy>
struct StoredProperty {
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;
    using Accessor = zarn::PropertyAccessor<std::function<T()>, std::function<void(const T&)>>;
    T value;
    int writes = 0;
    // Builds a property that reads and writes this object's value. The accessors capture this, so
    // the object must stay where it is for as long as the property is used. Each write is counted,
    // even if the value is the same as before.
    zarn::PropertyPtr make(const Policy& policy)
    {
        return zarn::PropertyPtr(new zarn::Property2<Base, Accessor>(
            zarn::makePropertyDescription(u"gauge/graphicInput", u"Graphic/Input", String()), policy,
            Accessor{[this] { return value; }, [this](const T& v) {
                         value = v;
                         ++writes;
                     }}));
    }
};

TEST_F(GraphicPickersTest, GraphicRowsAreEditedInAPickerAndTakeNamesAsText)
{
    // The registration must come before createEditor, which otherwise has no way to know that
    // these rows are edited in a GraphicPicker.
    registerGraphicPropertyEditors();
    const zarn::GuardedPtr<GraphicSource> logo = stored(u"logo.png", 16, 16);
    stored(u"other.png", 8, 8);

    // Undoable rows, as the gauges make them: the editor finds the setup there.
    using SourcePolicy = zarn::UndoPropertyPolicy<GraphicSourcePropertyPolicy>;
    using GraphicPolicy = zarn::UndoPropertyPolicy<GraphicPropertyPolicy>;
    GraphicSourcePropertyPolicy sourcePolicy;
    sourcePolicy.sources = model();
    StoredProperty<zarn::GuardedPtr<GraphicSource>, SourcePolicy> source{GraphicSourceNull::instance()};
    const zarn::PropertyPtr sourceRow = source.make(SourcePolicy(sourcePolicy, setup_.get()));
    EXPECT_EQ(sourceRow->valueText(), String());
    // Text is looked up as a name among the sources of the policy's model. A match stores that
    // source, and an unknown name stores the null source, which counts as a write too.
    sourceRow->setValueText(String(u"logo.png"));
    EXPECT_EQ(source.value.get(), logo.get());
    EXPECT_EQ(sourceRow->valueText(), String(u"logo.png"));
    sourceRow->setValueText(String(u"unknown.png"));
    EXPECT_EQ(source.value.get(), GraphicSourceNull::instance().get()) << "an unknown name is no graphic";

    GraphicPropertyPolicy graphicPolicy;
    graphicPolicy.graphics = model();
    StoredProperty<zarn::GuardedPtr<Graphic>, GraphicPolicy> graphic{{}};
    const zarn::PropertyPtr graphicRow = graphic.make(GraphicPolicy(graphicPolicy, setup_.get()));
    graphicRow->setValueText(String(u"logo.png"));
    EXPECT_EQ(graphic.value.get(), logo->graphicAt(0).get());

    // The editor shows the value; a pick writes it.
    for (const zarn::PropertyPtr& row : {sourceRow, graphicRow}) {
        auto* picker = dynamic_cast<GraphicPicker*>(row->createEditor(nullptr, frame_));
        ASSERT_NE(picker, nullptr);
        // The setup was not handed to createEditor. The picker can only have it from the undo
        // policy that wraps the row's own policy.
        EXPECT_EQ(picker->setup(), setup_);
        EXPECT_EQ(picker->fieldText(), row->valueText());
        picker->runPickerDialog = [&](GraphicPickerDialog& dialog) {
            dialog.setCurrent(logo);
            dialog.accept();
            return int(wxID_OK);
        };
        // The two rows differ here. The source row already holds the null source, so Clear writes
        // nothing, while the graphic row holds the logo and is written once. After it both are
        // empty, so the pick that follows is a real change for each.
        picker->clear();
        picker->pick();
        picker->Destroy();
    }
    EXPECT_EQ(source.value.get(), logo.get());
    EXPECT_EQ(graphic.value.get(), logo->graphicAt(0).get());
    // Text twice and the pick; text, Clear and the pick.
    EXPECT_EQ(source.writes, 3);
    EXPECT_EQ(graphic.writes, 3);
}

// --- the dialog of tiles ---

TEST_F(GraphicPickersTest, TheSizeFilterListsOnlyThatSize)
{
    stored(u"a16.png", 16, 16);
    stored(u"b32.png", 32, 32);
    stored(u"c16.png", 16, 16);
    GraphicPickerDialog dialog(frame_, model(), String(u"Select Graphic"), {16, 16});
    ASSERT_NE(dialog.filterBox(), nullptr);
    EXPECT_EQ(dialog.filterBox()->GetLabel(), "Show 16x16 only");
    EXPECT_TRUE(dialog.filterBox()->GetValue());
    ASSERT_NE(dialog.shownModel(), nullptr);
    // Two of the three pictures are 16x16. The filtered model numbers its own rows, so c16.png is
    // row 1 here although it is row 2 in the full model.
    EXPECT_EQ(dialog.shownModel()->rowCount(zarn::ModelIndex()), 2);
    EXPECT_EQ(zarn::fileName(dialog.shownModel()->nameAt(1)), String(u"c16.png"));
    EXPECT_FALSE(dialog.okButton()->IsEnabled()) << "no tile is chosen yet";

    dialog.filterBox()->SetValue(false);
    // SetValue changes the box without sending an event, so the toggle is sent by hand to make the
    // dialog apply the filter again.
    wxCommandEvent toggled(wxEVT_CHECKBOX, dialog.filterBox()->GetId());
    toggled.SetEventObject(dialog.filterBox());
    dialog.filterBox()->ProcessWindowEvent(toggled);
    // Without the filter the dialog shows the given model itself and not a copy, which the
    // comparison of addresses proves.
    EXPECT_EQ(dialog.shownModel(), model());
    EXPECT_EQ(dialog.shownModel()->rowCount(zarn::ModelIndex()), 3);

    // Without a size there is nothing to filter by, so the dialog makes no box and filterBox() is
    // null.
    GraphicPickerDialog plain(frame_, model(), String(u"Select Graphic"));
    EXPECT_EQ(plain.filterBox(), nullptr);
}

TEST_F(GraphicPickersTest, PickingATileSetsThePicker)
{
    stored(u"one.png", 16, 16);
    const zarn::GuardedPtr<GraphicSource> two = stored(u"two.png", 16, 16);
    auto* picker = new GraphicPicker(frame_);
    picker->setSetup(setup_);
    Changes changes;
    record(*picker, changes);
    picker->runPickerDialog = [&](GraphicPickerDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Select Graphic");
        // Choosing a tile is what enables OK. The picker takes the dialog's current source only
        // when the answer is wxID_OK, as the Cancel case further down shows.
        dialog.setCurrent(two);
        EXPECT_TRUE(dialog.okButton()->IsEnabled());
        dialog.accept();
        return int(wxID_OK);
    };
    press(picker->field()->button());
    EXPECT_EQ(picker->graphicSource().get(), two.get());
    EXPECT_EQ(changes.count, 1);

    picker->runPickerDialog = [&](GraphicPickerDialog&) { return int(wxID_CANCEL); };
    picker->pick();
    EXPECT_EQ(changes.count, 1) << "Cancel changes nothing";
}

TEST_F(GraphicPickersTest, TheDialogOfTilesInPictures)
{
    // The sizes grow with i: 40x30, 60x35, 80x40, 100x45 and 120x50. Only the second matches the
    // dialog's 60x35 filter, so the filter is switched off to get all five tiles into the picture.
    for (int i = 0; i < 5; ++i)
        stored(i % 2 ? u"logo-16x16.png" : u"splash.png", 40 + 20 * i, 30 + 5 * i);
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        GraphicPickerDialog dialog(frame_, model(), String(u"Select Graphic"), {60, 35});
        dialog.filterBox()->SetValue(false);
        // Needed because setting the box from code sends no event, so the dialog would still show
        // the filtered tiles.
        dialog.applyFilter();
        dialog.SetSize(420, 360);
        ASSERT_TRUE(test::activate(dialog));
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(dialog, dark ? "GraphicPickerDialog-dark" : "GraphicPickerDialog"));
    }
}

// --- the resize dialog ---

TEST_F(GraphicPickersTest, ResizeScalesFollowEachOtherWhileTheAspectIsKept)
{
    // The test owns this graphic and the dialog only gets a guarded pointer to it. It is declared
    // before the dialog and so outlives it.
    const auto graphic = Graphic::temporaryFromBitmap(String(u"big.png"), solid(200, 100, 10, 200, 10));
    GraphicResizeDialog dialog(frame_, String(u"Resize to fit screen"));
    dialog.setRequest({zarn::GuardedPtr<Graphic>(graphic.get()), setup_, 100, 100});
    // While the fit is automatic the scales are worked out by the dialog and cannot be edited, but
    // the picture can still be shifted by its offsets.
    EXPECT_TRUE(dialog.autoFitBox()->GetValue());
    EXPECT_FALSE(dialog.scaleXBox()->IsEnabled());
    EXPECT_TRUE(dialog.offsetXBox()->IsEnabled());
    EXPECT_GT(dialog.scaleXBox()->minimum(), 0.0) << "a scale of 0 makes no picture";

    dialog.autoFitBox()->SetValue(false);
    wxCommandEvent toggled(wxEVT_CHECKBOX, dialog.autoFitBox()->GetId());
    toggled.SetEventObject(dialog.autoFitBox());
    dialog.autoFitBox()->ProcessWindowEvent(toggled);
    EXPECT_TRUE(dialog.scaleXBox()->IsEnabled());
    EXPECT_TRUE(dialog.scaleYBox()->IsEnabled());
    EXPECT_TRUE(dialog.offsetYBox()->IsEnabled());

    // With the aspect kept, setting one scale carries the other along, so Y must read 3 without
    // being touched. A scale of 0 is not accepted as it stands: the box keeps a value above 0.
    dialog.scaleXBox()->setValue(3.0);
    EXPECT_DOUBLE_EQ(dialog.scaleYBox()->value(), 3.0);
    dialog.scaleXBox()->setValue(0.0);
    EXPECT_GT(dialog.scaleXBox()->value(), 0.0);

    const GraphicResizeSettings settings = dialog.settings();
    EXPECT_FALSE(settings.autoFit);
    EXPECT_TRUE(settings.maintainAspectRatio);
    EXPECT_TRUE(settings.transparent);
    EXPECT_EQ(settings.targetWidth, 100);
    EXPECT_EQ(settings.targetHeight, 100);
    // The preview is as wide as the requested target, 100, although the picture is 200 wide and
    // the scale was set to 3 before.
    EXPECT_EQ(dialog.previewView()->bitmap().GetWidth(), 100);
}

TEST_F(GraphicPickersTest, TypingScaleXSetsScaleYWhileTheAspectIsKept)
{
    const test::UiInputLock lock;
    const auto graphic = Graphic::temporaryFromBitmap(String(u"big.png"), solid(200, 100, 10, 200, 10));
    GraphicResizeDialog dialog(frame_, String(u"Resize to fit screen"));
    dialog.setRequest({zarn::GuardedPtr<Graphic>(graphic.get()), setup_, 100, 100});
    // The dialog is moved to where real input can reach it before it is activated, since the click
    // and the keys below go to whatever is on the screen there.
    dialog.Move(test::inputAreaFor(dialog.GetSize()));
    ASSERT_TRUE(test::activate(dialog));
    click(*dialog.autoFitBox());
    ASSERT_TRUE(test::waitUntil([&] { return dialog.scaleXBox()->IsEnabled(); }));
    wxWindow& edit = *dialog.scaleXBox()->edit();
    ASSERT_TRUE(test::focus(edit));
    // The old text is selected so that the typed 3 replaces it. Otherwise the digit would be
    // joined to what is already there.
    dialog.scaleXBox()->edit()->SelectAll();
    wxUIActionSimulator sim;
    sim.Text("3");
    sim.Char(WXK_TAB);
    // Typed keys arrive through the event loop some time later, so the test waits for the Y scale
    // and does not read it at once. Tab takes the focus out of the field, which is when the typed
    // text has to be taken over.
    ASSERT_TRUE(test::waitUntil([&] { return dialog.scaleYBox()->value() == 3.0; }));
    EXPECT_DOUBLE_EQ(dialog.scaleXBox()->value(), 3.0);
    EXPECT_FALSE(dialog.settings().autoFit);
    // Neither the digit nor the Tab may close the dialog.
    EXPECT_FALSE(dialog.hasEnded());
}

TEST_F(GraphicPickersTest, TheResizeDialogInPictures)
{
    const auto graphic = Graphic::temporaryFromBitmap(String(u"big.png"), solid(200, 100, 10, 160, 220));
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        GraphicResizeDialog dialog(frame_, String(u"Resize to fit screen"));
        dialog.setRequest({zarn::GuardedPtr<Graphic>(graphic.get()), setup_, 120, 120});
        ASSERT_TRUE(test::activate(dialog));
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(dialog, dark ? "GraphicResizeDialog-dark" : "GraphicResizeDialog"));
    }
}

// --- the file steps ---

TEST_F(GraphicPickersTest, FileDialogsStartInTheNearestFolderThatExists)
{
    zarn::ISettings* settings = zarn::appUserSettings();
    ASSERT_NE(settings, nullptr);
    const String remembered = folder_.at("remembered");
    ASSERT_TRUE(zarn::createDirectories(remembered));
    const String own = folder_.at("own");
    ASSERT_TRUE(zarn::createDirectories(own));
    // The documents folder is redirected into the test's own folder, so the fallback is not made
    // among the user's documents. The override is shared by the process and is reset at the end of
    // the test.
    zarn::documentsOverride() = folder_.at("documents");
    struct Case {
        String initial;
        String rememberedSetting;
        String folder;
        String name;
    };
    const String graphics = zarn::documentsSubfolder(u"Graphics", false);
    // The order of preference, case by case: the folder of the given file if it exists, then the
    // remembered folder, then Graphics under the documents. The file name is kept even when its
    // own folder is missing, as b.png shows, and stays empty when no file was given.
    const Case cases[] = {
        {zarn::joinPath(own, u"a.png"), remembered, own, u"a.png"},
        {zarn::joinPath(folder_.at("missing"), u"b.png"), remembered, remembered, u"b.png"},
        {String(), remembered, remembered, String()},
        {String(), folder_.at("missing"), graphics, String()},
    };
    for (const Case& c : cases) {
        settings->setValueForKey(u"GraphicPickerBase/folder", zarn::Variant(c.rememberedSetting));
        const auto [folder, name] = imageFolderChoice(c.initial);
        EXPECT_EQ(folder, c.folder) << zarn::toUtf8(c.initial);
        EXPECT_EQ(name, c.name);
    }
    EXPECT_TRUE(zarn::isDirectory(graphics)) << "the Graphics folder is made when it is needed";
    zarn::documentsOverride() = String();
}

TEST_F(GraphicPickersTest, LoadingAFileAddsItOnceAndReloadsItAfterwards)
{
    EXPECT_EQ(loadGraphicFromFile(String(), *setup_, frame_).get(), nullptr);
    const String path = imageFile(u"load.png", 10, 10);
    const zarn::GuardedPtr<Graphic> first = loadGraphicFromFile(path, *setup_, frame_);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(rows(), 1);
    // The file is rewritten two pixels wider under the same path. The second load must return the
    // same Graphic and no second row, and the width of 12 shows that the file was really read
    // again.
    imageFile(u"load.png", 12, 10);
    const zarn::GuardedPtr<Graphic> again = loadGraphicFromFile(path, *setup_, frame_);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(again->width(), 12) << "the known graphic is read again";
}

TEST_F(GraphicPickersTest, PreviewBoxesAndCaption)
{
    struct Case {
        wxRect rect;
        int side;
    };
    // The image box is one and a half times as wide as it is high, but at most half of the whole:
    // a height of 60 gives 90, which is under 150, while a height of 200 would give 300 and is
    // held to 50 of the 100.
    for (const Case& c : {Case{wxRect(0, 0, 300, 60), 90}, Case{wxRect(10, 5, 100, 200), 50}}) {
        const auto [image, text] = graphicPreviewBoxes(c.rect);
        EXPECT_EQ(image, wxRect(c.rect.x, c.rect.y, c.side, c.rect.height));
        // The text box starts one pixel inside the image box, so the two share an edge. For the
        // second case that is x = 10 + 50 - 1 = 59 with a width of 100 - 50 = 50.
        EXPECT_EQ(text, wxRect(c.rect.x + c.side - 1, c.rect.y, c.rect.width - c.side, c.rect.height));
    }
    wxBitmap target(300, 60);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Drawing without a graphic must simply get through. What it leaves is wiped before the real
    // picture is drawn, so it cannot affect the pixels read below.
    drawGraphicPreview(dc, {}, wxRect(0, 0, 300, 60));
    const auto graphic = Graphic::temporaryFromBitmap(String(u"shown.png"), solid(120, 60, 250, 0, 0));
    dc.Clear();
    drawGraphicPreview(dc, zarn::GuardedPtr<Graphic>(graphic.get()), wxRect(0, 0, 300, 60));
    dc.SelectObject(wxNullBitmap);
    const wxImage drawn = target.ConvertToImage();
    // The thumbnail sits in the image box, inside its margin.
    EXPECT_EQ(drawn.GetRed(45, 30), 250);
    EXPECT_EQ(drawn.GetGreen(45, 30), 0);
    EXPECT_EQ(drawn.GetRed(2, 2), 255) << "the margin stays clear";
}

} // namespace
