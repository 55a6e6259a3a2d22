// The Images page driven as a user would: the details of the selection,
// where a graphic is used, the dithering box, each command as one undo step,
// merging with its undo, exports that meet existing files or are cancelled,
// a Replace with a file that does not read, and pictures in both themes.

#include "../setuptab/SetupTabTestSupport.h"

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicGrid.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicPickerDialog.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/Screen.h>
#include <screens/zoom/ZoomControls.h>
#include <screens/zoom/ZoomedBitmapView.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "FileDialogTestSupport.h"
#include "configure/ConfigureTab.h"
#include "graphics/GraphicBitmapPanel.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/Slider.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
namespace msgbox = zarn::gui::wx::msgbox;
using namespace setuptab_test;
using vantic::graphics::GraphicBitmapPanel;
using vantic::graphics::GraphicInfo;
using zarn::GuardedPtr;
using zarn::RCPtr;
using zarn::String;

// Answers the modal dialogs the page opens, one at a time as each shows.
class ModalAnswerer : public wxTimer {
public:
    // The timer ticks every 30 ms, also inside the nested event loop of a modal dialog. That is
    // how a dialog gets its answer while the click that opened it has not yet returned.
    explicit ModalAnswerer(std::function<void(wxDialog&)> answer) : answer_(std::move(answer)) { Start(30); }
    ~ModalAnswerer() override { Stop(); }
    // Counted before the answer runs, so a dialog is included even while its answer is still being
    // given.
    int seen() const noexcept { return seen_; }

    void Notify() override
    {
        // An answer may handle events itself, and a tick among them would start a second answer
        // inside the first.
        if (busy_)
            return;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            // A dialog just answered can stay on the screen until its click is handled. Comparing
            // with current_ stops the next tick from answering it twice.
            if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen() || dialog == current_.get())
                continue;
            current_ = dialog;
            ++seen_;
            busy_ = true;
            answer_(*dialog);
            busy_ = false;
            // Leaving after one dialog also ends the walk over the window list, which the answer
            // may have changed by closing a window.
            return;
        }
    }

private:
    std::function<void(wxDialog&)> answer_;
    // The weak reference becomes null when the dialog is destroyed, so a later dialog at the same
    // address still counts as new.
    wxWeakRef<wxDialog> current_;
    int seen_ = 0;
    bool busy_ = false;
};

// Tests call open() first, then fill the model with addGraphic() and drive the page by select() or
// real clicks. The helpers that prepare data clear the undo history, so steps() counts from zero
// for the commands under test.
class GraphicBitmapPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // The source refers to a member of this fixture, so TearDown has to unset it before the
        // fixture is destroyed.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        const wxSize size = frame_->FromDIP(wxSize(640, 520));
        // Clicks are sent to screen positions, so the frame is placed in the area that
        // inputAreaFor() gives for its size.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(size), size));
        // Messages from the page then end up as the text that lastMessage() reads. TearDown lowers
        // the count again, which keeps the two calls in balance.
        ++gw::messageBoxSuppressCount();
        msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        --gw::messageBoxSuppressCount();
        // page_ is a borrowed pointer to a child of the frame, so it is dropped before the base
        // class tears down. The setup is released after that.
        page_ = nullptr;
        SetupTabWindowTest::TearDown();
        setup_.reset();
        zarn::setAppUserSettingsSource(nullptr);
    }

    // Makes a new page but keeps an existing setup_, so a test can supply its own document or
    // reset it to get an empty one.
    GraphicBitmapPanel& open()
    {
        page_ = place(new GraphicBitmapPanel(frame_));
        if (!setup_)
            setup_ = newSetup(kPlainDisplay);
        page_->setSetup(setup_);
        // Simulated mouse and key input needs the window to be active.
        EXPECT_TRUE(zarn::test::activate(*frame_));
        frame_->Layout();
        zarn::test::drainEvents();
        return *page_;
    }

    // Valid after open() has given the page a setup; without one graphicModel() is null and this
    // would dereference it.
    GraphicModel& model() { return *page_->graphicModel(); }

    // Red and green form a pattern that wraps at 256: column 37 gives 259, stored as 3. The shade
    // is the blue value, so two pictures of one size can still differ in content.
    String writeImage(const std::string& name, int width, int height, uint8_t shade = 100)
    {
        zarn::image::RgbaImage image(width, height, true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, uint8_t(x * 7), uint8_t(y * 5), shade, 255);
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(dir_.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return dir_.at(name);
    }
    // A stored graphic made from a new file, outside the history.
    GuardedPtr<Graphic> addGraphic(const std::string& name, int width, int height, uint8_t shade = 100)
    {
        const String path = writeImage(name, width, height, shade);
        GuardedPtr<GraphicSource> source;
        {
            // The inner scope ends the suspension before the history is cleared and before the
            // test runs its commands.
            SetupUndoSuspension quiet(*setup_);
            source = model().addFromFile(path, path);
        }
        // Leaves no entry from the preparation, so a test can expect exactly one step after its
        // command.
        history_.clear();
        zarn::test::drainEvents();
        // A failed import gives an empty pointer here, not a call on a null source.
        return source ? source->graphicAt(0) : GuardedPtr<Graphic>();
    }
    // A gauge on page `id` (made when missing) that shows the graphic.
    RCPtr<SetupItem> placeOnPage(const Graphic& graphic, uint16_t id)
    {
        // An existing page is used again, so calling this twice with the same id puts two gauges
        // on one page.
        SetupUndoSuspension quiet(*setup_);
        RCPtr<SetupItem> page = setup_->screen().pageItem(id);
        if (!page)
            page = setup_->screen().createPage(id);
        RCPtr<SetupItem> gauge = page->appendChild(TID_GAUGE);
        EXPECT_TRUE(graphic.attachTo(gauge));
        history_.clear();
        return gauge;
    }
    // Gives the graphic a user that is not on a page: an output channel directly under the root,
    // which the where-used text lists by its name.
    RCPtr<SetupItem> selectorNamed(const Graphic& graphic, const char16_t* name)
    {
        SetupUndoSuspension quiet(*setup_);
        RCPtr<SetupItem> channel = setup_->rootItem()->appendChild(TID_OUTPUT);
        channel->setUtf16(VID_NAME, name);
        EXPECT_TRUE(graphic.attachAsEntry(channel, 0));
        history_.clear();
        return channel;
    }

    // Replaces the whole selection, so an empty list of rows clears it. The drained events let the
    // details and the buttons catch up before the checks.
    void select(const std::vector<int>& rows)
    {
        zarn::ModelSelection selection;
        for (int row : rows)
            selection.add(model().index(row, 0, zarn::ModelIndex()));
        page_->list()->setSelectionFrom(selection, &model());
        zarn::test::drainEvents();
    }
    // A left click on the row's thumbnail through the X server, with Ctrl
    // held when asked.
    void clickRow(int row, bool control = false)
    {
        gw::AbstractModelGrid& grid = *page_->list();
        // The row is scrolled into view first, since its rectangle is then turned into a screen
        // position for the pointer.
        grid.ensureCellVisible(row, 0);
        zarn::test::drainEvents();
        wxWindow& window = *grid.viewport();
        // The rectangle is relative to the viewport window, not to the grid, so the viewport
        // converts it to screen coordinates.
        const wxRect cell = grid.cellRect(row, 0);
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(cell.GetPosition() + cell.GetSize() / 2)));
        // Ctrl goes down before the press and up after the release, so the click adds the row to
        // the selection and does not replace it.
        if (control)
            sim.KeyDown(WXK_CONTROL);
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        if (control)
            sim.KeyUp(WXK_CONTROL);
        zarn::test::drainEvents();
    }
    // If the button opens a modal dialog, this returns only after that dialog has closed. Whatever
    // answers the dialog must be set up before the call.
    void clickButton(wxWindow& button)
    {
        // A disabled button would swallow the click without a trace, so the state is checked
        // first. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(button.IsEnabled());
        wxUIActionSimulator sim;
        const wxPoint middle = button.ClientToScreen(wxPoint(button.GetClientSize().x / 2, button.GetClientSize().y / 2));
        ASSERT_TRUE(zarn::test::movePointer(sim, middle));
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        zarn::test::drainEvents();
    }
    String label(const gw::LabelSelectable* value) const { return gw::fromWx(value->GetValue()); }
    String lastMessage() const { return msgbox::automationLastError(); }
    size_t steps() const { return history_.entryCount(); }

    zarn::MemorySettings settings_;
    zarn::test::TempDir dir_{"images-page"};
    std::shared_ptr<SetupModel> setup_;
    GraphicBitmapPanel* page_ = nullptr;
};

// The graphic is added but not selected, so the empty fields come from the selection and not from
// an empty model.
TEST_F(GraphicBitmapPanelTest, WithNothingSelectedTheDetailsAreEmptyAndOnlyDeleteUnusedIsOffered)
{
    GraphicBitmapPanel& page = open();
    addGraphic("logo.png", 64, 32);
    EXPECT_EQ(label(page.filenameLabel()), u"");
    EXPECT_EQ(label(page.resolutionLabel()), u"");
    EXPECT_EQ(label(page.sizeLabel()), u"");
    EXPECT_EQ(label(page.whereUsedLabel()), u"[unused]");
    EXPECT_EQ(page.ditherBox()->Get3StateValue(), wxCHK_CHECKED);
    // With no graphic to dither the box offers nothing.
    EXPECT_FALSE(page.ditherBox()->IsEnabled());
    EXPECT_FALSE(page.preview()->bitmap().IsOk());
    EXPECT_FALSE(page.deleteButton()->IsEnabled());
    EXPECT_FALSE(page.replaceButton()->IsEnabled());
    EXPECT_FALSE(page.exportButton()->IsEnabled());
    EXPECT_FALSE(page.mergeButton()->IsEnabled());
    EXPECT_TRUE(page.importButton()->IsEnabled());
    // The button depends on the list having rows, not on the selection. It stays enabled when
    // every graphic is used and is disabled once the list is empty.
    EXPECT_TRUE(page.deleteUnusedButton()->IsEnabled());
    // A selected graphic offers it again.
    select({0});
    EXPECT_TRUE(page.ditherBox()->IsEnabled());
    select({});
    EXPECT_FALSE(page.ditherBox()->IsEnabled());
}

// The zoom row keeps its buttons and text at their own width; the slider takes the rest.
TEST_F(GraphicBitmapPanelTest, TheZoomSliderTakesTheWidthTheButtonsKeepTheirs)
{
    GraphicBitmapPanel& page = open();
    screens::zoom::ZoomControls& zoom = *page.zoomControls();
    // No control may be wider than its best size, so none of them has taken up spare width from
    // the row.
    for (wxWindow* control : {static_cast<wxWindow*>(zoom.fitButton()), static_cast<wxWindow*>(zoom.zoomText()),
                              static_cast<wxWindow*>(zoom.zoomOutButton()), static_cast<wxWindow*>(zoom.zoomInButton())})
        EXPECT_LE(control->GetSize().x, control->GetBestSize().x) << control->GetName();
    // The slider has to be more than twice as wide as each button: beside a button of 30 pixels it
    // needs at least 61.
    for (wxWindow* button : {static_cast<wxWindow*>(zoom.fitButton()), static_cast<wxWindow*>(zoom.zoomOutButton()),
                             static_cast<wxWindow*>(zoom.zoomInButton())})
        EXPECT_GT(zoom.zoomSlider()->GetSize().x, 2 * button->GetSize().x);
}

TEST_F(GraphicBitmapPanelTest, ClickedThumbnailsShowTheirDetailsMergedAndTheButtonsFollow)
{
    GraphicBitmapPanel& page = open();
    const GuardedPtr<Graphic> a = addGraphic("a.png", 64, 32);
    // The same size as the first picture but another shade, so the two share a resolution while
    // their contents differ.
    const GuardedPtr<Graphic> b = addGraphic("b.png", 64, 32, 200);
    const GuardedPtr<Graphic> c = addGraphic("c.png", 100, 50);
    {
        // Dithering is turned off on one graphic without an undo step, which gives the table below
        // both a plain and a mixed state.
        SetupUndoSuspension quiet(*setup_);
        c->setDithered(false);
    }
    clickRow(0);
    EXPECT_EQ(label(page.filenameLabel()), a->path().path);
    EXPECT_EQ(label(page.resolutionLabel()), u"64 x 32");
    EXPECT_EQ(label(page.sizeLabel()), zarn::formatBinarySize(a->dataSize()));
    EXPECT_EQ(label(page.whereUsedLabel()), u"[unused]");
    EXPECT_TRUE(page.preview()->bitmap().IsOk());
    EXPECT_EQ(page.preview()->bitmap().GetWidth(), 64);
    EXPECT_TRUE(page.replaceButton()->IsEnabled());
    EXPECT_FALSE(page.mergeButton()->IsEnabled());

    struct Case {
        std::vector<int> rows;
        const char16_t* resolution;
        wxCheckBoxState dither;
    };
    // Rows 0 and 1 are both 64 x 32 and dithered, so their values are shown as they are. Rows 0
    // and 2 differ in both, so the text becomes "{Multiple}" and the box undetermined.
    const Case cases[] = {
        {{0, 1}, u"64 x 32", wxCHK_CHECKED},
        {{2}, u"100 x 50", wxCHK_UNCHECKED},
        {{0, 2}, u"{Multiple}", wxCHK_UNDETERMINED},
    };
    // Inside the loop c is the case and hides the graphic of the same name; after the loop c is
    // the graphic again.
    for (const Case& c : cases) {
        // The plain click drops the rows of the previous case; the Ctrl clicks then add the
        // others.
        clickRow(c.rows.front());
        for (size_t i = 1; i < c.rows.size(); ++i)
            clickRow(c.rows[i], true);
        EXPECT_EQ(page.selectedRows(), c.rows);
        EXPECT_EQ(label(page.resolutionLabel()), c.resolution);
        EXPECT_EQ(page.ditherBox()->Get3StateValue(), c.dither);
        EXPECT_EQ(label(page.filenameLabel()), c.rows.size() > 1 ? u"{Multiple}" : page.collectInfo().filename);
        // Merge needs at least two graphics, while Replace and the preview need exactly one.
        EXPECT_EQ(page.mergeButton()->IsEnabled(), c.rows.size() > 1);
        EXPECT_EQ(page.replaceButton()->IsEnabled(), c.rows.size() == 1);
        EXPECT_EQ(page.preview()->bitmap().IsOk(), c.rows.size() == 1);
    }
    // A file that has gone shows its name only.
    fs::remove(dir_.file("c.png"));
    select({2});
    c->path();
    EXPECT_EQ(GraphicBitmapPanel::infoOf(*c, *setup_).filename, u"c.png");
}

TEST_F(GraphicBitmapPanelTest, WhereUsedNamesThePagesInOrderThenTheOtherUsers)
{
    GraphicBitmapPanel& page = open();
    const GuardedPtr<Graphic> graphic = addGraphic("gear.png", 16, 16);
    // Two gauges on page 3 and one on page 1, placed out of order. The expected text names page 1
    // first and page 3 once, then the channel.
    placeOnPage(*graphic, 3);
    placeOnPage(*graphic, 1);
    placeOnPage(*graphic, 3);
    selectorNamed(*graphic, u"Gear");
    select({0});
    const String expected =
        setup_->screen().pageName(1) + u"," + setup_->screen().pageName(3) + u",Gear";
    EXPECT_EQ(label(page.whereUsedLabel()), expected);
    // The label was just found equal to this string, so the check also rules out a blank after the
    // commas in the label.
    EXPECT_EQ(expected.find(u", "), std::u16string::npos);
}

TEST_F(GraphicBitmapPanelTest, TheDitherBoxWritesEverySelectedGraphicInOneStep)
{
    GraphicBitmapPanel& page = open();
    const GuardedPtr<Graphic> a = addGraphic("a.png", 8, 8);
    const GuardedPtr<Graphic> b = addGraphic("b.png", 8, 8);
    {
        SetupUndoSuspension quiet(*setup_);
        // One graphic on and one off makes the box undetermined, the state from which the click
        // starts.
        b->setDithered(false);
    }
    select({0, 1});
    ASSERT_EQ(page.ditherBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    clickButton(*page.ditherBox());
    // The test does not fix which way an undetermined box turns. It reads the new state and
    // requires both graphics to follow it.
    const bool on = page.ditherBox()->Get3StateValue() != wxCHK_UNCHECKED;
    EXPECT_EQ(a->isDithered(), on);
    EXPECT_EQ(b->isDithered(), on);
    // Two graphics changed but one entry: a single undo takes back the whole click.
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(entryText(0), u"Set graphic dithering mode");
    // Filling the details never counts as a click.
    page.refreshDetails();
    EXPECT_EQ(steps(), 1u);
}

TEST_F(GraphicBitmapPanelTest, DeleteAndDeleteAllUnusedAreOneStepEachAndUsedGraphicsStay)
{
    GraphicBitmapPanel& page = open();
    const GuardedPtr<Graphic> used = addGraphic("used.png", 8, 8);
    addGraphic("spare.png", 8, 8);
    // The gauge is what makes the first graphic count as used, and it later shows whether the
    // reference is cleared and restored.
    const RCPtr<SetupItem> gauge = placeOnPage(*used, 1);

    clickButton(*page.deleteUnusedButton());
    ASSERT_EQ(model().rowCount(zarn::ModelIndex()), 1);
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(entryText(0), u"Delete unused graphics");
    // Every graphic is used now: nothing changes and no step is added.
    clickButton(*page.deleteUnusedButton());
    // A command that finds nothing to delete must not leave an empty step that the user would have
    // to undo.
    EXPECT_EQ(model().rowCount(zarn::ModelIndex()), 1);
    EXPECT_EQ(steps(), 1u);

    clickRow(0);
    clickButton(*page.deleteButton());
    EXPECT_EQ(model().rowCount(zarn::ModelIndex()), 0);
    // Deleting a used graphic leaves the gauge in place but takes away its reference, so nothing
    // points to an item that is gone.
    EXPECT_FALSE(gauge->getReference(Graphic::kGraphicReference));
    ASSERT_EQ(steps(), 2u);
    EXPECT_EQ(entryText(1), u"Delete graphics");
    EXPECT_TRUE(page.selectedRows().empty());
    EXPECT_FALSE(page.deleteUnusedButton()->IsEnabled());
    history_.undo();
    zarn::test::drainEvents();
    ASSERT_EQ(model().rowCount(zarn::ModelIndex()), 1);
    // One undo brings back both the graphic and the reference of the gauge, which shows that the
    // two changes share a step.
    EXPECT_TRUE(gauge->getReference(Graphic::kGraphicReference));
}

TEST_F(GraphicBitmapPanelTest, ImportStoresTheFileSelectsItAndReportsAFileThatDoesNotRead)
{
    GraphicBitmapPanel& page = open();
    addGraphic("first.png", 8, 8);
    const String path = writeImage("new.png", 20, 10);
    const String broken = dir_.at("broken.png");
    // The name ends in .png but the content is plain text, so the failure comes from reading the
    // image and not from finding the file.
    std::ofstream(dir_.file("broken.png")) << "not an image";
    String answer = path;
    String asked = u"-";
    // Stands in for the file dialog. The lambda holds answer by reference, so changing the
    // variable changes what the next click receives; an empty string means cancelled.
    page.setOpenQuestion([&](const String& initial) {
        asked = initial;
        return answer;
    });
    clickButton(*page.importButton());
    // asked starts as "-", so the empty value proves that the question was put and that Import
    // suggests no file.
    EXPECT_EQ(asked, u"");
    ASSERT_EQ(model().rowCount(zarn::ModelIndex()), 2);
    // The new graphic lands in row 1, after the first one, and the selection moves to it.
    EXPECT_EQ(page.selectedRows(), std::vector<int>{1});
    EXPECT_EQ(label(page.resolutionLabel()), u"20 x 10");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(entryText(0), u"Load graphic");

    // The same file again reloads the graphic it made: no new row.
    clickButton(*page.importButton());
    EXPECT_EQ(model().rowCount(zarn::ModelIndex()), 2);

    answer = broken;
    // The count is taken just before the broken file, so the comparison does not depend on whether
    // the reload above added a step.
    const size_t before = steps();
    clickButton(*page.importButton());
    EXPECT_EQ(model().rowCount(zarn::ModelIndex()), 2);
    EXPECT_NE(lastMessage().find(u"Failed to load image from file"), std::u16string::npos) << zarn::toUtf8(lastMessage());
    EXPECT_EQ(steps(), before);

    // Cancelling asks nothing more.
    answer = String();
    clickButton(*page.importButton());
    EXPECT_EQ(model().rowCount(zarn::ModelIndex()), 2);
}

TEST_F(GraphicBitmapPanelTest, ReplaceFollowsTheNewFileAndAFileThatDoesNotReadChangesNothing)
{
    GraphicBitmapPanel& page = open();
    const GuardedPtr<Graphic> graphic = addGraphic("old.png", 16, 16);
    const RCPtr<SetupItem> gauge = placeOnPage(*graphic, 1);
    {
        // A rescale origin, as a resized copy has.
        SetupUndoSuspension quiet(*setup_);
        RCPtr<SetupItem> origin = graphic->item()->appendChild(TID_TEMPLATE_FILE);
        origin->setUtf16(VID_FILE_NAME, graphic->path().path.c_str());
    }
    history_.clear();
    std::ofstream(dir_.file("broken.png")) << "not an image";
    // The unreadable file is tried first, while the graphic still has its old picture, path and
    // rescale origin to lose.
    String answer = dir_.at("broken.png");
    String asked;
    page.setOpenQuestion([&](const String& initial) {
        asked = initial;
        return answer;
    });
    clickRow(0);
    const std::string hash = graphic->hash();
    clickButton(*page.replaceButton());
    // Unlike Import, Replace starts its question from the present file of the graphic.
    EXPECT_EQ(asked, graphic->path().path);
    EXPECT_NE(lastMessage().find(u"Failed to load image from file: "), std::u16string::npos) << zarn::toUtf8(lastMessage());
    EXPECT_TRUE(graphic->rescaleOrigin()) << "the rescale origin stays";
    // An equal hash and width show that the stored picture is still the old one, and zero steps
    // that the failed command left nothing to undo.
    EXPECT_EQ(graphic->hash(), hash);
    EXPECT_EQ(graphic->width(), 16);
    EXPECT_EQ(steps(), 0u);

    answer = writeImage("new.png", 30, 20);
    clickButton(*page.replaceButton());
    // The guarded pointer is still set, so the picture was changed inside the same graphic and no
    // new one took its place.
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->width(), 30);
    EXPECT_EQ(graphic->path().path, answer);
    // The origin belonged to the old picture, so a successful replacement removes it.
    EXPECT_FALSE(graphic->rescaleOrigin());
    // The gauge still refers to the same item and therefore shows the new picture without being
    // changed itself.
    EXPECT_EQ(gauge->getReference(Graphic::kGraphicReference).get(), graphic->item().get());
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(entryText(0), u"Replace graphic");
    EXPECT_EQ(label(page.resolutionLabel()), u"30 x 20");
}

TEST_F(GraphicBitmapPanelTest, MergeLeavesTheChosenGraphicForEveryGaugeAndOneUndoBringsAllBack)
{
    GraphicBitmapPanel& page = open();
    // Three shades make three different pictures of one size, each with its own gauge, so every
    // reference can be followed through the merge.
    const GuardedPtr<Graphic> a = addGraphic("a.png", 8, 8, 10);
    const GuardedPtr<Graphic> b = addGraphic("b.png", 8, 8, 90);
    const GuardedPtr<Graphic> c = addGraphic("c.png", 8, 8, 180);
    const RCPtr<SetupItem> onA = placeOnPage(*a, 1);
    const RCPtr<SetupItem> onB = placeOnPage(*b, 1);
    const RCPtr<SetupItem> onC = placeOnPage(*c, 2);
    // Held by a counted pointer, so the item can still be compared after the merge whatever
    // happens to the Graphic object.
    const RCPtr<SetupItem> itemB = b->item();
    clickRow(0);
    clickRow(1, true);
    clickRow(2, true);
    ASSERT_TRUE(page.mergeButton()->IsEnabled());

    String title;
    // Made before the click on Merge, because that click does not return until the picker has
    // closed.
    ModalAnswerer answer([&](wxDialog& dialog) {
        title = gw::fromWx(dialog.GetTitle());
        // B's tile made current, then OK pressed through the X server; the
        // dialog's own loop takes the input.
        auto& picker = dynamic_cast<GraphicPickerDialog&>(dialog);
        // The picker's tiles follow the selected rows, so index 1 is the second graphic. Choosing
        // the middle one shows that the merge does not simply keep the first.
        picker.setCurrent(picker.shownModel()->sourceAt(1));
        wxWindow& ok = *picker.okButton();
        wxUIActionSimulator sim;
        EXPECT_TRUE(zarn::test::movePointer(sim, ok.ClientToScreen(wxPoint(ok.GetClientSize().x / 2, ok.GetClientSize().y / 2))));
        sim.MouseClick();
    });
    clickButton(*page.mergeButton());
    EXPECT_EQ(answer.seen(), 1);
    EXPECT_EQ(title, u"Select Merge Graphic");
    ASSERT_EQ(model().rowCount(zarn::ModelIndex()), 1);
    EXPECT_EQ(model().itemAt(0).get(), itemB.get());
    for (const RCPtr<SetupItem>& gauge : {onA, onB, onC})
        EXPECT_EQ(gauge->getReference(Graphic::kGraphicReference).get(), itemB.get());
    // The survivor was in row 1 and is now in row 0; the selection has to follow it there.
    EXPECT_EQ(page.selectedRows(), std::vector<int>{0});
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(entryText(0), u"Merge graphics");

    history_.undo();
    zarn::test::drainEvents();
    ASSERT_EQ(model().rowCount(zarn::ModelIndex()), 3);
    // After the undo each gauge is compared with the item now in its row, so the check does not
    // rely on pointers taken before the merge.
    for (const auto& [gauge, row] : {std::pair{onA, 0}, std::pair{onB, 1}, std::pair{onC, 2}})
        EXPECT_EQ(gauge->getReference(Graphic::kGraphicReference).get(), model().itemAt(row).get());
}

class GraphicExportTest : public GraphicBitmapPanelTest {
protected:
    // Three graphics selected, the second one's name already in the folder.
    void prepare()
    {
        GraphicBitmapPanel& page = open();
        addGraphic("one.png", 8, 8);
        addGraphic("two.png", 9, 9);
        addGraphic("three.png", 10, 10);
        fs::create_directory(out_);
        // The text "old" is no image, so the content of the file tells later whether the export
        // wrote over it.
        std::ofstream(out_ / "two.png") << "old";
        // The folder question serves an export of several graphics; a single one asks for a file
        // name through the save dialog.
        page.setFolderQuestion([this](const String&) { return zarn::fromUtf8(out_.string()); });
        select({0, 1, 2});
    }
    // The conflict question answered with the button, "Apply to all" ticked when asked.
    ModalAnswerer answering(int id, bool applyToAll = false)
    {
        // Returned as a prvalue, so the object is built directly in the caller's variable. The
        // started timer is never copied or moved.
        return ModalAnswerer([this, id, applyToAll](wxDialog& dialog) {
            ++questions_;
            // The box is ticked before EndModal(), since the page reads the answer once the dialog
            // has ended.
            if (applyToAll)
                if (auto* box = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("applyToAll", &dialog)))
                    box->SetValue(true);
            dialog.EndModal(id);
        });
    }
    bool exists(const char* name) const { return fs::exists(out_ / name); }
    std::string contents(const char* name) const
    {
        // A missing file reads as an empty string, which is not equal to "old", so a file that was
        // lost does not pass as kept.
        std::ifstream in(out_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // dir_ belongs to the base class and already exists at this point. This forms the path but
    // does not create the folder; prepare() does that.
    fs::path out_ = dir_.dir() / "out";
    int questions_ = 0;
};

TEST_F(GraphicExportTest, TheAnswerToAConflictDecidesWhatIsWritten)
{
    struct Case {
        int answer;
        std::vector<const char*> written;
        // Tells whether two.png must still hold its old text: true for skipping and for keeping
        // both, false for replacing.
        bool oldKept;
        const char16_t* message;
    };
    // In each case two.png is the one conflict. Keeping both writes the new picture as "two
    // (1).png" and leaves the old file beside it.
    const Case cases[] = {
        {msgbox::kSkipFile, {"one.png", "three.png"}, true, u"Export successful"},
        {msgbox::kReplaceFile, {"one.png", "two.png", "three.png"}, false, u"Export successful"},
        {msgbox::kKeepBothFiles, {"one.png", "two (1).png", "three.png"}, true, u"Export successful"},
    };
    prepare();
    for (const Case& c : cases) {
        // The folder is emptied and the old file written again, so a file from the previous case
        // cannot satisfy this one.
        fs::remove_all(out_);
        fs::create_directory(out_);
        std::ofstream(out_ / "two.png") << "old";
        questions_ = 0;
        msgbox::clearAutomationLastError();
        {
            // The block ends the answerer, and with it the timer, before the results are checked.
            ModalAnswerer answer = answering(c.answer);
            clickButton(*page_->exportButton());
        }
        // Three files but one name already taken, so one question.
        EXPECT_EQ(questions_, 1) << c.answer;
        for (const char* name : c.written)
            EXPECT_TRUE(exists(name)) << name;
        EXPECT_EQ(contents("two.png") == "old", c.oldKept) << c.answer;
        EXPECT_EQ(lastMessage(), c.message);
    }
}

TEST_F(GraphicExportTest, ACancelPartWayIsReportedWithWhatWasWritten)
{
    prepare();
    {
        ModalAnswerer answer = answering(wxID_CANCEL);
        clickButton(*page_->exportButton());
    }
    // The graphics are written in row order: one.png is done before the conflict at two.png, stays
    // after the cancel, and three.png is never reached.
    EXPECT_TRUE(exists("one.png"));
    EXPECT_FALSE(exists("three.png"));
    EXPECT_EQ(contents("two.png"), "old");
    const std::u16string message = lastMessage();
    EXPECT_EQ(message.find(u"Export successful"), std::u16string::npos) << zarn::toUtf8(lastMessage());
    EXPECT_NE(message.find(u"Export cancelled"), std::u16string::npos) << zarn::toUtf8(lastMessage());
    // The report has to name the file already written, so the user knows what the cancelled export
    // left behind.
    EXPECT_NE(message.find(zarn::fromUtf8((out_ / "one.png").string())), std::u16string::npos);
}

// A graphic without a path is written as image.png: an image.png already
// there is asked about before it is replaced.
TEST_F(GraphicExportTest, AGraphicWithoutPathAsksAboutTheImagePngItWouldReplace)
{
    prepare();
    // Removes the usual conflict, so the single question counted below must be about image.png.
    fs::remove(out_ / "two.png");
    std::ofstream(out_ / "image.png") << "old";
    {
        SetupUndoSuspension quiet(*setup_);
        model().graphicAt(0)->item()->setUtf16(VID_FILE_NAME, u"");
    }
    model().graphicAt(0)->load();
    {
        ModalAnswerer answer = answering(msgbox::kSkipFile);
        clickButton(*page_->exportButton());
    }
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(contents("image.png"), "old");
    // The fallback name carries its extension; a file called just "image" would mean that the name
    // was used without it.
    EXPECT_FALSE(exists("image"));
    EXPECT_EQ(lastMessage(), u"Export successful");
}

TEST_F(GraphicExportTest, ApplyToAllAsksOnceAndAGraphicWithoutPathIsWrittenAsImagePng)
{
    prepare();
    // A second conflict beside two.png. Without the ticked box there would be two questions, so a
    // count of one shows that the first answer was used again.
    std::ofstream(out_ / "three.png") << "old";
    {
        SetupUndoSuspension quiet(*setup_);
        model().graphicAt(0)->item()->setUtf16(VID_FILE_NAME, u"");
    }
    model().graphicAt(0)->load();
    {
        ModalAnswerer answer = answering(msgbox::kSkipFile, true);
        clickButton(*page_->exportButton());
    }
    EXPECT_EQ(questions_, 1);
    // No image.png was there before, so the graphic without a path is written even though the
    // conflicts are skipped.
    EXPECT_TRUE(exists("image.png"));
    EXPECT_EQ(contents("two.png"), "old");
    EXPECT_EQ(contents("three.png"), "old");
    EXPECT_EQ(lastMessage(), u"Export successful");
}

// One graphic through the real save dialog: a name typed without its
// extension takes ".png" before the question about the file it replaces.
TEST_F(GraphicExportTest, OneGraphicGoesWhereTheSaveDialogSaysWithPngAddedAndAsksBeforeReplacing)
{
    GraphicBitmapPanel& page = open();
    addGraphic("one.png", 8, 8);
    fs::create_directory(out_);
    select({0});
    struct Case {
        const char* typed;
        std::vector<int> answers;  // No: the dialog comes again and is cancelled
        const char* written;       // empty: nothing written
    };
    // "copy" meets copy.png and is first refused, then accepted. "fresh" becomes fresh.png with no
    // question, and "kept.bmp" keeps the extension that was typed.
    for (const Case& c : {Case{"copy", {wxID_NO}, ""}, Case{"copy", {wxID_YES}, "copy.png"},
                          Case{"fresh", {}, "fresh.png"}, Case{"kept.bmp", {}, "kept.bmp"}}) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answers.size()));
        // Written again in every round, because an accepted answer replaces its content.
        std::ofstream(out_ / "copy.png", std::ios::trunc) << "old";
        msgbox::clearAutomationLastError();
        // Shared pointers let the dialog handler and this loop use the same record; the handler
        // fills it in while the click below is still running.
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        // After a No the save dialog opens again, so a second record is passed for it. In the
        // other cases no second dialog is expected.
        const bool refused = !c.answers.empty() && c.answers.back() == wxID_NO;
        filedialogtest::answerSaveDialog(seen, wxString::FromUTF8((out_ / c.typed).string()),
                                         refused ? again : nullptr);
        {
            zarn::test::MessageBoxAnswers boxes(c.answers);
            clickButton(*page.exportButton());
            if (!c.answers.empty()) {
                // Comparing the whole list also proves that the question was put once, and that it
                // names the file with the extension added.
                EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"copy.png\" already exists.  Overwrite?"});
            }
        }
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->message, "Save Image File");
        // Shows both that the dialog came back after a refusal and that it did not come back
        // otherwise.
        EXPECT_EQ(again->answered, refused);
        if (std::string(c.typed).find('.') == std::string::npos) {
            EXPECT_FALSE(exists(c.typed)) << "no file of the bare name";
        }
        if (*c.written != 0) {
            EXPECT_TRUE(exists(c.written));
            EXPECT_NE(contents(c.written), "old");
            EXPECT_EQ(lastMessage(), u"Export successful");
        } else {
            // After the refusal the old file is untouched and no message is given, neither of
            // success nor of failure.
            EXPECT_EQ(contents("copy.png"), "old");
            EXPECT_EQ(lastMessage(), u"");
        }
    }
}

TEST_F(GraphicExportTest, AFailedSaveIsReported)
{
    GraphicBitmapPanel& page = open();
    addGraphic("one.png", 8, 8);
    // This test does not call prepare(), so neither the out folder nor "missing" inside it exists,
    // and the file cannot be opened for writing.
    const String answer = zarn::fromUtf8((out_ / "missing" / "copy.png").string());
    page.setSaveQuestion([&](const String&) { return answer; });
    select({0});
    clickButton(*page.exportButton());
    EXPECT_EQ(lastMessage(), u"Graphic export failed:");
}

TEST_F(GraphicBitmapPanelTest, ShowItemSelectsTheGraphicsRowAndLeavesTheItemToOtherPages)
{
    GraphicBitmapPanel& page = open();
    addGraphic("a.png", 8, 8);
    const GuardedPtr<Graphic> b = addGraphic("b.png", 8, 8);
    // The return value is false although the row gets selected, so a caller that asks several
    // pages goes on to the next.
    EXPECT_FALSE(page.showItem(b->item()));
    EXPECT_EQ(page.selectedRows(), std::vector<int>{1});
    EXPECT_FALSE(page.showItem(setup_->rootItem()));
    // An item that is not a graphic leaves the earlier selection as it was.
    EXPECT_EQ(page.selectedRows(), std::vector<int>{1});
}

TEST_F(GraphicBitmapPanelTest, TheConfigureTabMakesThePageForAGraphicAndGoesOnAsking)
{
    vantic::configure::ConfigurePages pages;
    // The slot in the table is one less than the item number. The other slots keep their default
    // values.
    pages[vantic::configure::kImagesItem - 1] = [](wxWindow* parent) -> wxWindow* {
        return new GraphicBitmapPanel(parent);
    };
    auto* tab = place(new vantic::configure::ConfigureTab(frame_, nullptr, pages));
    setup_ = newSetup(kPlainDisplay);
    tab->setSetup(setup_);
    // No page exists yet, so the model is taken from the setup. A cast to a reference throws if
    // the type is different, where a pointer would become null.
    auto& graphics = dynamic_cast<GraphicModel&>(setup_->graphicModel());
    GuardedPtr<GraphicSource> second;
    {
        SetupUndoSuspension quiet(*setup_);
        graphics.addFromFile(writeImage("a.png", 8, 8), String());
        second = graphics.addFromFile(writeImage("b.png", 8, 8), String());
    }
    // False for the same reason as in showItem(): the page selects the row but does not claim the
    // item. The page is there afterwards.
    EXPECT_FALSE(tab->navigateTo(second->item()));
    ASSERT_NE(tab->imagesPage(), nullptr);
    // Borrowed for the checks that follow and set back to null at the end, because the tab made
    // this page, not open().
    page_ = tab->imagesPage();
    EXPECT_EQ(page_->graphicModel(), &graphics);
    EXPECT_EQ(page_->selectedRows(), std::vector<int>{1});
    page_ = nullptr;
}

TEST_F(GraphicBitmapPanelTest, WithoutASetupTheListIsEmptyAndTheCommandsDoNothing)
{
    page_ = place(new GraphicBitmapPanel(frame_));
    page_->setSetup(nullptr);
    EXPECT_EQ(page_->graphicModel(), nullptr);
    EXPECT_FALSE(page_->deleteUnusedButton()->IsEnabled());
    // The commands are called directly, without a button. No answer is prepared, so a dialog
    // opened by one of them would keep the test waiting.
    page_->importGraphic();
    page_->exportSelected();
    page_->deleteAllUnused();
    EXPECT_EQ(label(page_->whereUsedLabel()), u"[unused]");
}

TEST_F(GraphicBitmapPanelTest, PicturesInBothThemes)
{
    // The whole page on the screen.
    frame_->SetPosition(wxPoint(1000, 260));
    for (bool dark : {false, true}) {
        // Set before open(), so the page is built under the theme, and kept until the end of the
        // round, so both pictures are taken with it.
        const zarn::test::ScopedTheme theme(dark);
        // From the second round on the old page is removed. Resetting setup_ makes open() create a
        // new document, so the graphics begin at row 0 again.
        if (page_ != nullptr) {
            page_->Destroy();
            page_ = nullptr;
            setup_.reset();
        }
        GraphicBitmapPanel& page = open();
        const GuardedPtr<Graphic> a = addGraphic("logo.png", 120, 60);
        addGraphic("icon.png", 24, 24, 220);
        addGraphic("wide.png", 200, 40, 40);
        placeOnPage(*a, 1);
        select({0});
        EXPECT_TRUE(gw::bitmapFromVariant(model().thumbnailAt(0, 100, 75), &page).IsOk());
        frame_->Refresh();
        frame_->Update();
        // The picture is taken from the screen, so the page has to be painted there first.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(page); }));
        // GTK eases the check mark in; the picture waits for its end.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // The result is not used: the call is a pause of 500 ms that keeps handling events, which
        // a plain sleep would not do.
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(page, dark ? "GraphicBitmapPanel-dark" : "GraphicBitmapPanel-light"));
        // And with nothing selected.
        select({});
        frame_->Refresh();
        frame_->Update();
        // The second pause is counted from the end of the first, so the time spent on saving the
        // first picture is already part of its 500 ms.
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled + std::chrono::milliseconds(500); });
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(page, dark ? "GraphicBitmapPanel-none-dark" : "GraphicBitmapPanel-none-light"));
    }
}

} // namespace
