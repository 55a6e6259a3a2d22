// The Image Selectors page in a window: the list of selector channels and its
// add button, the editor following the list's selection (one, none, two),
// typed edits each as one named step, a shared sensor copied before an edit,
// and pictures of the page in both themes.

#include "../channels/ChannelsTestSupport.h"
#include "SetupTabTestSupport.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicPickerLarge.h>
#include <screens/graphics/GraphicResizeDialog.h>
#include <screens/graphics/GraphicSelectorEditor.h>
#include <screens/graphics/GraphicSelectorModel.h>
#include <screens/graphics/GraphicSource.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>

#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "graphics/GraphicSelectorPanel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"
#include "zarn/os/Files.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"

namespace graphics_test {
namespace {

using vantic::graphics::GraphicSelectorPanel;
using zarn::RCPtr;
using zarn::String;

// The first display model that has graphic selectors.
uint16_t selectorDisplay()
{
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo display;
        display.setType(type);
        if (display.supportsChannelType(TID_BITMAP_SEL))
            return type;
    }
    return 0;
}

class GraphicSelectorPanelTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        frame_->SetSize(wxSize(980, 520));
        const uint16_t display = selectorDisplay();
        ASSERT_NE(display, 0) << "no display model has graphic selectors";
        setup_ = newSetup(display);
        panel_ = place(new GraphicSelectorPanel(frame_));
        panel_->setSetup(setup_);
        frame_->Show();
        frame_->Layout();
        settle();
        history_.clear();
    }
    void TearDown() override
    {
        if (panel_ != nullptr)
            panel_->setSetup(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            zarn::test::drainEvents();
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->ProcessIdle();
            editor().onUpdateUi();
        }
        zarn::test::drainEvents();
    }
    RCPtr<SetupItem> addSelector(const char16_t* name)
    {
        const std::shared_ptr<setupparts::Channel> made = setup_->addChannel(10, String(name)).lock();
        settle();
        return made ? made->item() : RCPtr<SetupItem>();
    }
    void select(const std::vector<RCPtr<SetupItem>>& items)
    {
        std::vector<zarn::GuardedPtr<Channel>> channels;
        for (const RCPtr<SetupItem>& item : items) {
            ASSERT_TRUE(list().selectItem(item));
            channels.push_back(list().getSelectedChannel());
        }
        list().selectChannels(channels);
        settle();
    }
    // Replaces the edit's text by typing, then Enter, as a user would.
    void type(wxWindow& edit, const char* text)
    {
        ASSERT_TRUE(zarn::test::activate(*frame_));
        ASSERT_TRUE(zarn::test::focus(edit));
        if (auto* box = dynamic_cast<wxTextEntry*>(&edit))
            box->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text);
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        settle();
    }
    double entryValue(const RCPtr<SetupItem>& channel, int entry, uint16_t vid) const
    {
        double value = 0.0;
        if (const RCPtr<SetupItem> row = channel->getReference(65)->item(TID_GROUP, entry))
            row->getValueTP(vid, &value);
        return value;
    }
    int entryCount(const RCPtr<SetupItem>& channel) const { return channel->getReference(65)->itemCount(TID_GROUP); }
    String lastStep() const
    {
        return history_.position() > 0 ? entryText(static_cast<size_t>(history_.position() - 1)) : String();
    }
    String channelName(const RCPtr<SetupItem>& item) const
    {
        std::u16string name;
        item->getUtf16(VID_NAME, name);
        return String(name);
    }

    // An image file of that size in the test's folder.
    String imageFile(const char* name, int width, int height)
    {
        zarn::image::RgbaImage image(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, uint8_t(40 + x * 6), uint8_t(90 + y * 8), 200, 255);
        const String path = folder_.at(name);
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        EXPECT_TRUE(zarn::writeFileBytes(path, png.data(), png.size()));
        return path;
    }
    // The "Graphic" cell's picker of the row, as the grid opens it.
    GraphicPickerLarge* graphicCell(int row)
    {
        GraphicSelectorModel& model = editor().model();
        return dynamic_cast<GraphicPickerLarge*>(
            model.createEditor(editor().grid(), model, zarn::ModelIndex(row, 6), zarn::Variant(), nullptr));
    }
    // Opens the file through the cell picker's Open button.
    void openInCell(int row, const String& path)
    {
        GraphicPickerLarge* picker = graphicCell(row);
        ASSERT_NE(picker, nullptr);
        picker->chooseFile = [path](wxWindow*, const String&) { return path; };
        zarn::test::press(*picker->openButton());
        settle();
        picker->Destroy();
        settle();
    }
    const Graphic* rowGraphic(int row) { return editor().model().traits().rowGraphic(editor().model().item(row)).get(); }

    channels::ChannelListPanel& list() const { return *panel_->channelList(); }
    GraphicSelectorEditor& editor() const { return *panel_->editor(); }

    channeltab_test::ChannelsSettings settings_;
    zarn::test::UiInputLock inputLock_;
    std::shared_ptr<SetupModel> setup_;
    GraphicSelectorPanel* panel_ = nullptr;
    zarn::test::TempDir folder_{"graphic-selector-test"};
};

// Answers the next "Resize Graphic for Selector" with OK or Cancel, keeping
// what it was asked.
class ResizeAnswer : public wxModalDialogHook {
public:
    explicit ResizeAnswer(bool accept) : accept_(accept) { Register(); }
    ~ResizeAnswer() override { Unregister(); }
    int asked = 0;
    wxString title;
    int targetWidth = 0;
    int targetHeight = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* resize = dynamic_cast<GraphicResizeDialog*>(dialog);
        if (resize == nullptr)
            return wxID_NONE;
        ++asked;
        title = resize->GetTitle();
        targetWidth = resize->request().targetWidth;
        targetHeight = resize->request().targetHeight;
        wxWeakRef<wxDialog> weak(resize);
        wxTheApp->CallAfter([this, weak, resize] {
            if (weak)
                zarn::test::press(accept_ ? *static_cast<wxWindow*>(resize->okButton())
                                          : *static_cast<wxWindow*>(resize->cancelButton()));
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    bool accept_;
};

TEST_F(GraphicSelectorPanelTest, TheListShowsSelectorsAndItsAddButtonMakesOne)
{
    EXPECT_EQ(list().filterFlags(), GraphicSelectorPanel::kSelectorChannels);
    EXPECT_FALSE(list().showPredefinedBox()->IsShown());
    EXPECT_EQ(list().newChannelKind(), 10);
    EXPECT_EQ(panel_->mainSplitter()->firstSize(), zarn::gui::wx::scaleByDpi(panel_, 140));
    EXPECT_EQ(panel_->editorSplitter()->firstSize(), zarn::gui::wx::scaleByDpi(panel_, 640));

    zarn::test::press(*list().addButton());
    settle();
    ASSERT_EQ(list().model()->rowCount(), 1);
    EXPECT_EQ(zarn::toUtf8(list().model()->text(list().model()->index(0, 0, zarn::ModelIndex::invalid()),
                                                zarn::kDisplayRole)),
              "Selector 1");
    EXPECT_EQ(history_.position(), 1);
}

TEST_F(GraphicSelectorPanelTest, TheEditorFollowsTheSelection)
{
    const RCPtr<SetupItem> gear = addSelector(u"Gear");
    const RCPtr<SetupItem> flag = addSelector(u"Flag");
    ASSERT_TRUE(gear && flag);
    history_.clear();

    select({gear});
    EXPECT_EQ(editor().nameEdit()->GetValue(), "Gear");
    EXPECT_EQ(editor().countValue()->value(), 2);
    EXPECT_EQ(editor().model().rowCount(), 2);
    for (wxWindow* control : {static_cast<wxWindow*>(editor().nameEdit()), static_cast<wxWindow*>(editor().countValue()),
                              static_cast<wxWindow*>(editor().grid()), static_cast<wxWindow*>(editor().channelPicker())})
        EXPECT_TRUE(control->IsEnabled());
    EXPECT_EQ(zarn::toUtf8(editor().model().text(zarn::ModelIndex(0, 0), zarn::kDisplayRole)), "Default");

    select({gear, flag});
    EXPECT_EQ(editor().nameEdit()->GetValue(), "{Multiple}");
    EXPECT_EQ(editor().model().rowCount(), 0);
    EXPECT_FALSE(editor().nameEdit()->IsEnabled());
    EXPECT_FALSE(editor().grid()->IsEnabled());

    // The page shows an item it lists, and no other.
    EXPECT_TRUE(panel_->showItem(flag));
    settle();
    EXPECT_EQ(editor().nameEdit()->GetValue(), "Flag");
    EXPECT_FALSE(panel_->showItem(setup_->rootItem()));
    EXPECT_FALSE(panel_->showItem({}));

    // Channel values are edited as unsigned integers, times as real numbers;
    // the Index column has no editor.
    struct EditorCase {
        int column;
        bool uinteger;
        bool real;
    };
    for (const EditorCase c : {EditorCase{0, false, false}, EditorCase{1, true, false}, EditorCase{5, false, true}}) {
        SCOPED_TRACE(c.column);
        GraphicSelectorModel& model = editor().model();
        wxWindow* made = model.createEditor(editor().grid(), model, zarn::ModelIndex(1, c.column), zarn::Variant(),
                                            nullptr);
        EXPECT_EQ(dynamic_cast<zarn::gui::wx::UIntEdit*>(made) != nullptr, c.uinteger);
        EXPECT_EQ(dynamic_cast<zarn::gui::wx::DoubleEdit*>(made) != nullptr, c.real);
        if (made != nullptr)
            made->Destroy();
    }

    list().selectChannels({});
    settle();
    EXPECT_EQ(editor().nameEdit()->GetValue(), "");
    EXPECT_EQ(editor().countValue()->value(), 2);
    EXPECT_FALSE(editor().countValue()->IsEnabled());
    EXPECT_FALSE(editor().selfTestDelay()->IsEnabled());
    EXPECT_EQ(history_.position(), 0) << "showing changes nothing";
}

TEST_F(GraphicSelectorPanelTest, TypedEditsAreOneNamedStepEach)
{
    const RCPtr<SetupItem> gear = addSelector(u"Gear");
    select({gear});
    history_.clear();

    struct Case {
        wxWindow* edit;
        const char* text;
        const char* step;
    };
    const Case cases[] = {
        {editor().countValue()->edit(), "4", "Set Graphic Selector Count"},
        {editor().selfTestDelay()->edit(), "2.5", "Set Graphic Selector Self Test Duration"},
        {editor().selfTestIcon()->edit(), "3", "Set Graphic Selector Self Test Icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const int before = history_.position();
        type(*c.edit, c.text);
        EXPECT_EQ(history_.position(), before + 1);
        EXPECT_EQ(zarn::toUtf8(lastStep()), c.step);
    }
    ASSERT_EQ(entryCount(gear), 4);
    // New rows continue from the last row's value.
    EXPECT_EQ(entryValue(gear, 2, VID_DOUBLE), 2.0);
    EXPECT_EQ(entryValue(gear, 3, VID_DOUBLE), 3.0);
    EXPECT_EQ(editor().model().rowCount(), 4);
    EXPECT_EQ(entryValue(gear, 0, VID_SELF_TEST_DELAY), 2.5);
    int32_t icon = 0;
    gear->getReference(65)->item(TID_GROUP, 0)->getValueTP(VID_SELF_TEST_ICON_INDEX, &icon);
    EXPECT_EQ(icon, 3);

    type(*editor().countValue()->edit(), "2");
    EXPECT_EQ(entryCount(gear), 2);
    EXPECT_EQ(editor().model().rowCount(), 2);

    // A count outside 2 to 255 stops at the limit.
    type(*editor().countValue()->edit(), "1");
    EXPECT_EQ(editor().countValue()->value(), 2);
    EXPECT_EQ(entryCount(gear), 2);

    // The input picker's choice, as its dialog or its suggestions make it.
    const std::shared_ptr<setupparts::Channel> speed = setup_->addChannel(6, String(u"Speed")).lock();
    ASSERT_TRUE(speed);
    settle();
    const int beforeInput = history_.position();
    editor().channelPicker()->setChannel(zarn::GuardedPtr<Channel>(setup_->channelOfItem(speed->item()).get()));
    settle();
    EXPECT_EQ(history_.position(), beforeInput + 1);
    EXPECT_EQ(zarn::toUtf8(lastStep()), "Set Graphic Selector Input");
    EXPECT_EQ(gear->getReference(1).get(), speed->item().get());

    type(*editor().nameEdit(), "Gear Icon");
    EXPECT_EQ(zarn::toUtf8(channelName(gear)), "Gear Icon");

    // Undo takes the steps back one by one and the editor follows.
    history_.undo();
    settle();
    EXPECT_EQ(editor().nameEdit()->GetValue(), "Gear");
}

// The two channels share one sensor: an edit through the page copies the
// sensor for the edited channel; the other keeps its table.
TEST_F(GraphicSelectorPanelTest, AnEditOfASharedSelectorLeavesTheOtherChannelAlone)
{
    const RCPtr<SetupItem> gear = addSelector(u"Gear");
    const RCPtr<SetupItem> flag = addSelector(u"Flag");
    const zarn::GuardedPtr<SetupChannel> gearChannel = setup_->channelOfItem(gear);
    const zarn::GuardedPtr<SetupChannel> flagChannel = setup_->channelOfItem(flag);
    ASSERT_TRUE(gearChannel && flagChannel);
    flagChannel->shareSensorOf(zarn::GuardedPtr<Channel>(gearChannel.get()));
    const RCPtr<SetupItem> shared = gear->getReference(65);
    ASSERT_EQ(flag->getReference(65).get(), shared.get());
    select({flag});

    type(*editor().countValue()->edit(), "5");
    EXPECT_NE(flag->getReference(65).get(), shared.get());
    EXPECT_EQ(gear->getReference(65).get(), shared.get());
    EXPECT_EQ(entryCount(flag), 5);
    EXPECT_EQ(entryCount(gear), 2);
    EXPECT_EQ(editor().model().rowCount(), 5) << "the table follows the copy";
    EXPECT_EQ(zarn::toUtf8(lastStep()), "Set Graphic Selector Count");
}

// A graphic opened in a row's cell is stored for the row in one step; one of
// another size than the others asks "Resize Graphic for Selector" first.
TEST_F(GraphicSelectorPanelTest, TheGraphicCellStoresTheOpenedGraphicResizedToTheSelector)
{
    const RCPtr<SetupItem> gear = addSelector(u"Gear");
    select({gear});
    type(*editor().countValue()->edit(), "3");
    history_.clear();

    GraphicPickerLarge* first = graphicCell(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sizeFilter(), (std::pair{0, 0})) << "no graphic yet, no size";
    first->Destroy();

    {
        ResizeAnswer answer(true);
        openInCell(1, imageFile("wide.png", 32, 16));
        EXPECT_EQ(answer.asked, 0) << "the first graphic sets the size";
    }
    ASSERT_NE(rowGraphic(1), nullptr);
    EXPECT_EQ(rowGraphic(1)->width(), 32);
    EXPECT_EQ(zarn::toUtf8(lastStep()), "Modify Graphic Selector");
    ASSERT_TRUE(gear->getReference(1000));

    GraphicPickerLarge* second = graphicCell(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sizeFilter(), (std::pair{32, 16}));
    second->Destroy();

    {
        ResizeAnswer answer(false);
        openInCell(2, imageFile("square.png", 16, 16));
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(answer.title, "Resize Graphic for Selector");
        EXPECT_EQ(answer.targetWidth, 32);
        EXPECT_EQ(answer.targetHeight, 16);
        EXPECT_EQ(rowGraphic(2), nullptr) << "Cancel stores nothing for the row";
        EXPECT_FALSE(gear->getReference(1001));
    }
    {
        ResizeAnswer answer(true);
        openInCell(2, imageFile("square.png", 16, 16));
        EXPECT_EQ(answer.asked, 1);
        ASSERT_NE(rowGraphic(2), nullptr);
        EXPECT_EQ(rowGraphic(2)->width(), 32);
        EXPECT_EQ(rowGraphic(2)->height(), 16);
    }

    // The only row with a graphic may change the selector's size.
    {
        ResizeAnswer answer(true);
        GraphicPickerLarge* cell = graphicCell(2);
        ASSERT_NE(cell, nullptr);
        zarn::test::press(*cell->clearButton());
        settle();
        cell->Destroy();
        settle();
        EXPECT_EQ(rowGraphic(2), nullptr);
        openInCell(1, imageFile("tall.png", 16, 40));
        EXPECT_EQ(answer.asked, 0);
        EXPECT_EQ(rowGraphic(1)->height(), 40);
    }
}

TEST_F(GraphicSelectorPanelTest, PicturesInBothThemes)
{
    const RCPtr<SetupItem> gear = addSelector(u"Gear");
    addSelector(u"Flag");
    {
        const zarn::test::ScopedTheme theme(false);
        panel_->setSetup(nullptr);
    }
    const zarn::GuardedPtr<SetupChannel> gearChannel = setup_->channelOfItem(gear);
    zarn::GuardedPtr<GraphicSourceInput> input = graphicSourceForChannelItem(gear).get()->asInput();
    ASSERT_TRUE(input);
    input->setEntryCount(4);
    input->setSelfTestDelay(1.5);
    gear->getReference(65)->item(TID_GROUP, 2)->insertValueT<double>(VID_ON_TIME, 0.5);
    auto* graphics = dynamic_cast<GraphicModel*>(&setup_->graphicModel());
    ASSERT_NE(graphics, nullptr);
    for (const auto& [row, file] : {std::pair{1, "one.png"}, std::pair{2, "two.png"}}) {
        const zarn::GuardedPtr<GraphicSource> added = graphics->addFromFile(imageFile(file, 24, 16), String());
        ASSERT_TRUE(added);
        input->setGraphicAt(row, added.get()->graphicAt(0));
    }
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Image Selectors", wxPoint(0, 0), wxSize(1000, 560));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new GraphicSelectorPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        panel->setSetup(setup_);
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        ASSERT_TRUE(panel->channelList()->selectItem(gear));
        for (int round = 0; round < 5; ++round) {
            zarn::test::drainEvents();
            wxTheApp->ProcessIdle();
            panel->editor()->onUpdateUi();
            wxYield();
            wxMilliSleep(2);
        }
        EXPECT_EQ(panel->editor()->model().rowCount(), 4);
        EXPECT_TRUE(panel->editor()->nameEdit()->IsEnabled());
        // Two-line titles fit their header.
        wxWindow* header = panel->editor()->header()->window();
        ASSERT_NE(header, nullptr);
        EXPECT_GE(header->GetSize().y, 2 * panel->GetCharHeight());
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "GraphicSelectorPanel-dark" : "GraphicSelectorPanel"));
        panel->setSetup(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
} // namespace graphics_test
