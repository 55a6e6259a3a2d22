// The channel editor as the Channels tab drives it: the list's model and
// selection, the page of the channel's conversion type, the heading that
// follows renames and undo, removal, and pictures in both themes.

#include "../model/ChannelDocument.h"
#include "PageTestSupport.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelConversionType.h>
#include <channels/pages/ChannelEditor.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

namespace {

using channeltest::FileBuilder;
using channeltest::RecordingPage;
using channels::ChannelEditor;
using zarn::String;

std::string labelOf(const zarn::gui::wx::Label* label)
{
    return label->GetLabel().utf8_string();
}

class ChannelEditorTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(channeltest::twoChannels);
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(420, 300));
        editor_ = new ChannelEditor(frame_, 0);
        frame_->Show();
        list_ = channels->getFilterModel(0x400);
        editor_->setChannelModel(list_);
        editor_->setSetup(model);
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        ChannelEditor::setPageFactory(ChannelSensorType::Linear, {});
        list_ = {};
        ChannelDocumentTest::TearDown();
    }

    // The list's selection of the named channels' rows.
    zarn::ModelSelection rowsOf(std::initializer_list<const char16_t*> names) const
    {
        zarn::ModelSelection selection;
        for (const char16_t* name : names)
            selection.add(list_->indexOf(zarn::GuardedPtr<Channel>(&unified(name))));
        return selection;
    }
    void select(std::initializer_list<const char16_t*> names) { editor_->setSelection(rowsOf(names)); }
    // Linear channels get a recording page; the last one made is kept here.
    void registerLinearPage()
    {
        ChannelEditor::setPageFactory(ChannelSensorType::Linear, [this](wxWindow* parent) {
            made_ = new RecordingPage(parent, TID_SCALAR);
            ++pagesMade_;
            return made_;
        });
    }

    wxFrame* frame_ = nullptr;
    ChannelEditor* editor_ = nullptr;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list_;
    RecordingPage* made_ = nullptr;
    int pagesMade_ = 0;
};

struct SelectionCase {
    const char* what;
    std::vector<const char16_t*> rows;
    const char* shown;
};

class ChannelEditorSelectionTest : public ChannelEditorTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ChannelEditorSelectionTest, OneRowIsEditedAndAnyOtherCountShowsTheEmptyState)
{
    const SelectionCase& c = GetParam();
    select({u"Oil"});
    zarn::ModelSelection selection;
    for (const char16_t* name : c.rows)
        selection.add(list_->indexOf(zarn::GuardedPtr<Channel>(&unified(name))));
    editor_->setSelection(selection);
    if (!c.shown) {
        EXPECT_FALSE(editor_->channel());
        EXPECT_TRUE(editor_->showsEmptyState());
        EXPECT_TRUE(editor_->emptyLabel()->IsShown());
        EXPECT_FALSE(editor_->nameLabel()->IsShown());
        EXPECT_EQ(labelOf(editor_->emptyLabel()), "No channel selected");
        return;
    }
    ASSERT_TRUE(editor_->channel());
    EXPECT_EQ(nameOf(editor_->channel()->primaryChannel().get()), c.shown);
    EXPECT_FALSE(editor_->showsEmptyState());
    EXPECT_FALSE(editor_->emptyLabel()->IsShown());
    EXPECT_EQ(labelOf(editor_->nameLabel()), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelEditorSelectionTest,
                         ::testing::Values(SelectionCase{"one", {u"Water"}, "Water"},
                                           SelectionCase{"none", {}, nullptr},
                                           SelectionCase{"several", {u"Oil", u"Water"}, nullptr}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.what; });

TEST_F(ChannelEditorTest, WithoutAPageTheHeadingNamesTheConversionType)
{
    EXPECT_TRUE(editor_->showsEmptyState()) << "nothing is edited before a selection";
    select({u"Oil"});
    EXPECT_EQ(labelOf(editor_->nameLabel()), "Oil");
    EXPECT_EQ(labelOf(editor_->typeLabel()), "Linear (Y=mX+b)");
    EXPECT_EQ(editor_->currentPage(), nullptr);
    EXPECT_EQ(editor_->inputFilterFlags(), 0u);
    select({u"Water"});
    EXPECT_EQ(labelOf(editor_->typeLabel()), "Function");
    EXPECT_FALSE(editor_->pasteSensor()) << "no sensor copy yet: not handled";
    EXPECT_EQ(editor_->mode(), 0);
}

TEST_F(ChannelEditorTest, ThePageOfTheTypeIsMadeOnceAskedForItsInputsAndBound)
{
    registerLinearPage();
    select({u"Oil"});
    ASSERT_NE(made_, nullptr);
    EXPECT_EQ(editor_->currentPage(), made_);
    EXPECT_EQ(made_->calls, (std::vector<std::string>{"inputFilterFlags", "setChannel"}));
    EXPECT_EQ(editor_->inputFilterFlags(), 0x400u);
    EXPECT_EQ(made_->channel().get(), editor_->channel().get());
    EXPECT_TRUE(made_->IsShown());

    // Another type without a page: the page is let go and hidden.
    RecordingPage* page = made_;
    select({u"Water"});
    EXPECT_EQ(editor_->currentPage(), nullptr);
    EXPECT_FALSE(page->channel());
    select({u"Oil"});
    EXPECT_EQ(editor_->currentPage(), page);
    EXPECT_EQ(pagesMade_, 1) << "the page is kept for reuse";
    EXPECT_EQ(page->channel().get(), &unified(u"Oil"));
}

TEST_F(ChannelEditorTest, TheHeadingFollowsRenamesAndUndo)
{
    select({u"Oil"});
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Pressure"));
    EXPECT_EQ(labelOf(editor_->nameLabel()), "Pressure");
    history.undo();
    EXPECT_EQ(labelOf(editor_->nameLabel()), "Oil");
    // A conversion made elsewhere changes the type shown.
    unified(u"Oil").setSensorType(TID_MATHS);
    EXPECT_EQ(labelOf(editor_->typeLabel()), "Maths");
    history.undo();
    EXPECT_EQ(labelOf(editor_->typeLabel()), "Linear (Y=mX+b)");
}

TEST_F(ChannelEditorTest, ARemovedChannelLeavesTheEditorEmpty)
{
    registerLinearPage();
    select({u"Oil"});
    ASSERT_TRUE(channels->removeRows(zarn::ModelSelection(zarn::ModelIndex(channels->rowOf(unified(u"Oil")), 0))));
    EXPECT_FALSE(editor_->channel());
    EXPECT_TRUE(editor_->selection().isEmpty()) << "the removal was heard, not only found later";
    EXPECT_TRUE(editor_->showsEmptyState());
    EXPECT_FALSE(made_->channel());
    EXPECT_FALSE(made_->sensorItem());
    history.undo();
    EXPECT_FALSE(editor_->channel()) << "the list selects the channel again, not the editor";
}

TEST_F(ChannelEditorTest, AModelThatDoesNotOfferTheChannelLetsItGo)
{
    select({u"Oil"});
    editor_->setChannelModel(channels->getFilterModel(0x400));
    EXPECT_TRUE(editor_->channel()) << "the same rows";
    editor_->setChannelModel({});
    EXPECT_FALSE(editor_->channel());
    EXPECT_TRUE(editor_->showsEmptyState());
    // Without a model a selection names no channel.
    editor_->setSelection(rowsOf({u"Oil"}));
    EXPECT_FALSE(editor_->channel());
}

TEST_F(ChannelEditorTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        for (const bool empty : {false, true}) {
            const zarn::test::ScopedTheme theme(dark);
            auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(420, 240));
            auto* editor = new ChannelEditor(frame, 0);
            editor->setChannelModel(list_);
            editor->setSetup(model);
            if (!empty)
                editor->setSelection(rowsOf({u"Oil"}));
            frame->SetClientSize(frame->FromDIP(wxSize(400, 200)));
            frame->Show();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*editor); }));
            zarn::test::drainEvents();
            const std::string name =
                std::string("ChannelEditor") + (empty ? "-empty" : "") + (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(*editor, name.c_str()));
            frame->Destroy();
            zarn::test::drainEvents();
        }
    }
}

struct ConversionCase {
    const char* channel;
    ChannelSensorType type;
};

class ChannelConversionTypeTest : public channeltest::ChannelDocumentTest {};

// Each channel of the setup and the conversion type its page is chosen by.
TEST_F(ChannelConversionTypeTest, TheTypeFollowsTheSensor)
{
    open([](FileBuilder& f) {
        channeltest::twoChannels(f);
        const std::pair<const char*, uint16_t> sensors[] = {
            {"Maths", TID_MATHS}, {"Msg", TID_BIT_STRING}, {"Hist", TID_FUNCTION_STRING}, {"Flip", TID_TOGGLE_SSR}};
        for (const auto& [name, tid] : sensors) {
            const std::string sensor = std::string(name) + " sensor";
            f.append(f.setupItem, tid, sensor.c_str());
            f.output(name);
            f.link(name, 65, sensor.c_str());
        }
        f.set("Msg", VID_OUTPUT_TYPE, uint16_t{2});
        // No sensor: the channel's kind decides.
        f.output("Bare");
        f.output("BareText");
        f.set("BareText", VID_OUTPUT_TYPE, uint16_t{2});
    });
    const ConversionCase cases[] = {
        {"Oil", ChannelSensorType::Linear},  {"Water", ChannelSensorType::Function},
        {"Maths", ChannelSensorType::Maths}, {"Msg", ChannelSensorType::Text},
        {"Hist", ChannelSensorType::Text},   {"Flip", ChannelSensorType::Toggle},
        {"Bare", ChannelSensorType::None},   {"BareText", ChannelSensorType::Text},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(channels::channelConversionType(unified(String(c.channel).c_str())), c.type) << c.channel;
}

} // namespace
