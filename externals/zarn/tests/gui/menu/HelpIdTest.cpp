/*
 * Checks the registry that maps help names to texts, first alone with XML tables and then through
 * the windows and actions that take texts from it. Parser tests fill a local registry, so their
 * entries stay apart, while the window tests use the singleton, because tagging by name looks
 * there. Tagging sets label and tooltip and makes the window answer a query for its identifier.
 * The answer travels in a GetHelpIdEvent, which is checked last.
 */
#include <gtest/gtest.h>

#include <string_view>

#include <wx/frame.h>
#include <wx/button.h>

#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "vantic/resources/helpResources.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

void loadText(gw::HelpIdRegistry& registry, std::string_view text)
{
    // The table is passed as a begin and an end pointer, so its length comes from the view and not
    // from a terminating null.
    registry.load(text.data(), text.data() + text.size());
}

TEST(HelpIdRegistryTest, LaterTablesOverrideSingleTexts)
{
    gw::HelpIdRegistry registry;
    // The title is decoded twice. The XML parser turns "&amp;amp;" into "&amp;" and "&amp;tab;"
    // into "&tab;"; the second pass makes these "&" and a tab, which gives "&Save", tab, "Ctrl+S".
    loadText(registry, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<resources>
  <item id="a"><title>&amp;amp;Save&amp;tab;Ctrl+S</title><tip>Old tip</tip><status>Status</status><context>7</context></item>
  <item id="b"><title>B</title></item>
</resources>)");
    loadText(registry, R"(<resources>
  <item id="a"><tip>New tip</tip><context>-1</context></item>
  <item id="b"><help>Help of b</help><context>0</context></item>
  <item id="c"><tip>C</tip></item>
</resources>)");

    const HelpIdData& a = registry.find("a");
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.title, u"&Save\tCtrl+S");
    EXPECT_EQ(a.tip, u"New tip");
    EXPECT_EQ(a.status, u"Status");
    // A context of -1 means none given, so the second table leaves the 7 of the first. Zero is a
    // real value: entry b goes from the default to 0.
    EXPECT_EQ(a.context, 7);
    const HelpIdData& b = registry.find("b");
    EXPECT_EQ(b.title, u"B");
    EXPECT_EQ(b.help, u"<help>Help of b</help>");
    EXPECT_EQ(b.context, 0);
    EXPECT_EQ(registry.find("c").context, -1);
    EXPECT_EQ(registry.entries().size(), 3u);
}

TEST(HelpIdRegistryTest, MissingNamesAndBadTablesThrow)
{
    gw::HelpIdRegistry registry;
    EXPECT_EQ(test::thrownText([&] { registry.find("nothing"); }), "Help ID not found: nothing");
    EXPECT_THROW(registry.find("nothing"), HelpIdNotFoundException);
    // The closing tag on the third line does not match. rfind with start 0 returns 0 only when the
    // message begins with the prefix, so the column stays open.
    EXPECT_EQ(test::thrownText([&] { loadText(registry, "<resources>\n<item id=\"x\">\n<tip>t</title>\n</resources>"); })
                  .rfind("Failed to parse help xml line 3 col ", 0),
              0u);
}

TEST(HelpIdRegistryTest, DeclaringANameKeepsWhatIsThere)
{
    HelpIdData& declared = gw::helpId("test/declared");
    EXPECT_EQ(declared.name, "test/declared");
    EXPECT_EQ(declared.context, -1);
    declared.tip = u"tip";
    EXPECT_EQ(gw::helpId("test/declared").tip, u"tip");
    // Equal addresses show that helpId hands out the registry's own entry, so the tip written
    // through the reference is what a later lookup finds.
    EXPECT_EQ(&gw::HelpIdRegistry::instance().find("test/declared"), &declared);
}

TEST(HelpIdRegistryTest, BuiltInTableLoads)
{
    const vantic::resources::EmbeddedResource* table = nullptr;
    for (const auto& row : vantic::resources::helpResources())
        if (std::string_view(row.name) == "help-default.xml")
            table = &row;
    // Stops the test here when no row has the name, since the pointer is dereferenced next.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::string_view(table->type), "string");
    gw::HelpIdRegistry registry;
    const auto* text = reinterpret_cast<const char*>(table->data);
    registry.load(text, text + table->size);
    const HelpIdData& save = registry.find("actions/fileSave");
    EXPECT_EQ(save.title, u"&Save Setup\tCtrl-S");
    EXPECT_EQ(save.status, u"Save setup to disk");
}

class HelpIdWindowTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "help ids");
        button_ = new wxButton(frame_, wxID_ANY, "Label");
        // SetUp writes both entries before each test: one with a title and tip, the other with
        // only a status, to show what an empty title does.
        gw::HelpIdRegistry::instance().parseEntry(
            "test/button", HelpIdData{"test/button", u"Title", u"Tip of the button", u"Status", u"", 3});
        gw::HelpIdRegistry::instance().parseEntry("test/untitled",
                                                  HelpIdData{"test/untitled", u"", u"", u"Status only", u"", -1});
    }
    // Destroying the frame also deletes the button, which is its child.
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    wxButton* button_ = nullptr;
};

TEST_F(HelpIdWindowTest, WindowsAnswerTheirIdentifierOnceTagged)
{
    EXPECT_EQ(gw::queryHelpId(button_), "");
    EXPECT_EQ(gw::queryHelpId(nullptr), "");
    gw::setHelpId("test/button", button_);
    EXPECT_EQ(gw::queryHelpId(button_), "test/button");
    EXPECT_EQ(button_->GetLabel(), "Title");
    EXPECT_EQ(button_->GetToolTipText(), "Tip of the button");
    // The event is the window's own: its parent does not answer for it.
    EXPECT_EQ(gw::queryHelpId(frame_), "");
}

TEST_F(HelpIdWindowTest, AnEmptyTitleLeavesTheLabel)
{
    AssignHelpId(gw::HelpIdRegistry::instance().find("test/untitled"), button_);
    EXPECT_EQ(button_->GetLabel(), "Label");
    EXPECT_EQ(button_->GetToolTipText(), "");
    EXPECT_EQ(gw::queryHelpId(button_), "test/untitled");
}

TEST_F(HelpIdWindowTest, UnknownNamesThrowAndNullWindowsAreLeftAlone)
{
    // The null window is tested before the name is looked up: the same unknown name throws as soon
    // as there is a window.
    EXPECT_NO_THROW(gw::setHelpId("test/unknown", nullptr));
    EXPECT_THROW(gw::setHelpId("test/unknown", button_), HelpIdNotFoundException);
    gw::Action action(wxID_SAVE, u"Save");
    EXPECT_THROW(gw::applyHelpToAction("test/unknown", action), HelpIdNotFoundException);
}

TEST_F(HelpIdWindowTest, ActionsTakeTipStatusAndName)
{
    gw::Action action(wxID_SAVE, u"Save");
    gw::applyHelpToAction("test/button", action);
    EXPECT_EQ(action.customToolTip(), u"Tip of the button");
    EXPECT_EQ(action.statusText(), u"Status");
    EXPECT_EQ(action.helpIdName(), "test/button");
    EXPECT_EQ(action.helpId(), u"test/button");
}

TEST_F(HelpIdWindowTest, EventCloneKeepsTheAnswer)
{
    GetHelpIdEvent event;
    EXPECT_EQ(event.GetId(), 0);
    event.setHelpId("x");
    // wx copies an event through Clone, so the derived class must carry its own text over. The
    // caller owns the copy, hence the unique_ptr.
    std::unique_ptr<wxEvent> copy(event.Clone());
    EXPECT_EQ(static_cast<GetHelpIdEvent&>(*copy).helpId(), "x");
}

} // namespace
} // namespace zarn
