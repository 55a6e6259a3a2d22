// The program's way through the Channels page: the demo opened in the main
// frame, a channel added, renamed in place (a refusal changing nothing) and
// removed, each one step that the frame's undo and redo take back and
// replay, the list refreshed once per step; the list clicked and typed into
// through the X server.

#include "ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"
#include "zarn/testing/MemoryClipboard.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/BitStringModel.h>
#include <channels/pages/ChannelConversionType.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageCase.h>
#include <channels/pages/ChannelEditorPageEcuText.h>
#include <channels/pages/ChannelEditorPageLinear.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pages/ChannelEditorPageNonLinear.h>
#include <channels/pages/ChannelEditorPageOnChange.h>
#include <channels/pages/ChannelEditorPageSimpleValue.h>
#include <channels/pages/ChannelEditorPageText.h>
#include <channels/pages/ChannelEditorPageTwoInputs.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/tables/FunctionTableEditorPanel.h>

#include <setup/channels/Channel.h>
#include <setup/sensors/SensorItems.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "panels/ActiveAppPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "qmr/script/MathScriptPanel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/ScrolledMenu.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/ClipboardText.h"
#include "zarn/testing/DoubleClickTime.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/LoggerTestSupport.h"

#include <opalite5/Identifiers.h>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace channeltab_test {
namespace {

namespace gw = zarn::gui::wx;
using vantic::channeltab::ChannelsTab;

void clickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

class ChannelsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ChannelsProgramTest() { frameSize_ = wxSize(1100, 700); }

    void open()
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(copyChannelsDemo(dir_)));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
        tab_ = dynamic_cast<ChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        list_ = tab_->channelList();
        ASSERT_NE(list_->model(), nullptr);
        resetCounter_ = list_->model()->reset.connect([this] { ++resets_; });
        // A step that only changed rows tells those rows instead of resetting.
        rowCounter_ = list_->model()->selectionChanged.connect(
            [this](const zarn::ModelSelection&, const zarn::Model*) { ++rowNotices_; });
    }
    channels::UnifiedChannelModel& unified() const
    {
        return dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    }
    bool has(const char16_t* name) const { return unified().findByName(zarn::String(name)) != nullptr; }
    std::string selectedName() const
    {
        const zarn::GuardedPtr<Channel> picked = list_->getSelectedChannel();
        return picked ? zarn::toUtf8(picked->name()) : std::string("(none)");
    }
    static std::string lastStep()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // Types over the selected row's name in its cell editor and commits it.
    void renameSelected(const char* text)
    {
        gw::ModelGridAuto& grid = *list_->grid();
        const std::vector<int> rows = grid.selection().uniqueRows();
        ASSERT_EQ(rows.size(), 1u);
        auto* edit = dynamic_cast<gw::TextEdit*>(grid.editCell(rows.front(), 0, true));
        ASSERT_NE(edit, nullptr);
        edit->Remove(0, edit->GetLastPosition());
        edit->WriteText(wxString::FromUTF8(text));
        edit->TransferDataFromWindow();
        zarn::test::drainEvents();
    }

    ChannelsSettings settings_;
    zarn::test::TempDir dir_{"channels-program"};
    ChannelsTab* tab_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    int resets_ = 0;
    int rowNotices_ = 0;
    zarn::SignalConnection resetCounter_;
    zarn::SignalConnection rowCounter_;
};

TEST_F(ChannelsProgramTest, AddRenameRemoveAreStepsThatUndoAndRedoReplay)
{
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    ASSERT_EQ(history.entryCount(), 0u);

    // Added under the display's default kind and name, and selected.
    clickButton(*list_->addButton());
    ASSERT_TRUE(has(u"Channel 6"));
    EXPECT_EQ(selectedName(), "Channel 6");
    EXPECT_EQ(tab_->channelEditor()->channel().get(), list_->getSelectedChannel().get());
    EXPECT_EQ(history.entryCount(), 1u);

    // Renamed in place; a taken name is refused and shown, nothing changes.
    renameSelected("Oil Pressure");
    EXPECT_EQ(lastStep(), "Rename channel 'Channel 6' to 'Oil Pressure'");
    EXPECT_TRUE(has(u"Oil Pressure"));
    EXPECT_EQ(selectedName(), "Oil Pressure");
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    renameSelected("Channel 2");
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "A channel already exists called \"Channel 2\"");
    EXPECT_TRUE(has(u"Oil Pressure"));
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ChannelsProgram-renamed"));

    // Removed as one step.
    clickButton(*list_->removeButton());
    EXPECT_FALSE(has(u"Oil Pressure"));
    EXPECT_EQ(lastStep(), "Remove Channel: Oil Pressure");
    EXPECT_EQ(history.entryCount(), 3u);

    // Each undo and redo refreshes the list once: a reset for the channel
    // added again or removed, a notice of its row alone for a rename.
    const std::vector<std::pair<const char*, bool>> steps = {
        {"actions/undo", true}, {"actions/undo", false}, {"actions/redo", true}, {"actions/redo", false}};
    const std::vector<std::vector<bool>> expected = {
        {true, false}, {false, true}, {true, false}, {false, false}};
    const bool reshapes[] = {true, false, false, true};
    for (size_t i = 0; i < steps.size(); ++i) {
        resets_ = 0;
        rowNotices_ = 0;
        EXPECT_TRUE(trigger(steps[i].first));
        zarn::test::drainEvents();
        EXPECT_EQ(has(u"Oil Pressure"), expected[i][0]) << i;
        EXPECT_EQ(has(u"Channel 6"), expected[i][1]) << i;
        if (reshapes[i]) {
            EXPECT_EQ(resets_, 1) << i;
        } else {
            EXPECT_EQ(resets_, 0) << i;
            EXPECT_EQ(rowNotices_, 1) << i;
        }
    }
}

TEST_F(ChannelsProgramTest, APredefinedChannelIsNotRemoved)
{
    open();
    // The list's row, not the input of the same name.
    const zarn::GuardedPtr<Channel> predefined(list_->model()->findByName(zarn::String(u"Battery Volts (Internal)")));
    ASSERT_TRUE(predefined);
    list_->selectChannels({predefined});
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    clickButton(*list_->removeButton());
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()),
              "Can't delete predefined channel \"Battery Volts (Internal)\"");
    EXPECT_TRUE(has(u"Battery Volts (Internal)"));
    EXPECT_EQ(zarn::CommandHistory::instance().entryCount(), 0u);
}

// --- the conversion pages ---

// The user replaces the edit's text and leaves it, which commits it.
void userTypes(gw::TextEdit& edit, const char* text)
{
    edit.SelectAll();
    edit.WriteText(wxString::FromUTF8(text));
    edit.TransferDataFromWindow();
    zarn::test::drainEvents();
}

// Opens the grid cell's editor, types over it and commits it.
void userTypesInCell(gw::AbstractModelGrid& grid, int row, int column, const char* text)
{
    auto* edit = dynamic_cast<gw::TextEdit*>(grid.editCell(row, column, true));
    ASSERT_NE(edit, nullptr) << "no editor in cell " << row << ", " << column;
    userTypes(*edit, text);
}

template <class Page>
Page& pageOf(channels::ChannelEditor& editor)
{
    auto* page = dynamic_cast<Page*>(editor.currentPage());
    if (page == nullptr)
        throw std::runtime_error("the editor shows another page");
    return *page;
}

struct ConversionEdit {
    const char16_t* channel;
    // What the user changes on the page the editor shows.
    std::function<void(channels::ChannelEditor&)> edit;
    std::string step;
    // What the page shows of the value edited.
    std::function<std::string(channels::ChannelEditor&)> shown;
};

std::string textOf(const gw::TextEdit* edit)
{
    return edit->GetValue().utf8_string();
}

TEST_F(ChannelsProgramTest, EachConversionPageEditsItsChannelInOneStepThatUndoes)
{
    open();
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const auto unifiedChannel = [this](const char16_t* name) {
        return zarn::GuardedPtr<Channel>(unified().findByName(zarn::String(name)));
    };
    const std::vector<ConversionEdit> edits = {
        {kLinearDemo, [](channels::ChannelEditor& e) { userTypes(*pageOf<channels::ChannelEditorPageLinear>(e).scaleEdit(), "30"); },
         "Change scale on Fuel Pressure",
         [](channels::ChannelEditor& e) { return textOf(pageOf<channels::ChannelEditorPageLinear>(e).scaleEdit()); }},
        {kFunctionDemo,
         [](channels::ChannelEditor& e) {
             userTypesInCell(*pageOf<channels::ChannelEditorPageNonLinear>(e).tableEditor()->gridEditor().grid(), 0, 1,
                             "125");
         },
         "Modified non-linear scale for 'Coolant Temp'",
         [](channels::ChannelEditor& e) {
             const auto& rows = pageOf<channels::ChannelEditorPageNonLinear>(e).tableEditor()->rows().rows();
             return rows.empty() ? std::string() : std::to_string(static_cast<int>(rows.front().real.toDouble()));
         }},
        {kTextDemo,
         [](channels::ChannelEditor& e) {
             // The simple form: Value, then Text; the first item is "N".
             userTypesInCell(*pageOf<channels::ChannelEditorPageText>(e).gridEditor().grid(), 0, 1, "Neutral");
         },
         "Set Text Sensor Item Text",
         [](channels::ChannelEditor& e) {
             auto& page = pageOf<channels::ChannelEditorPageText>(e);
             return zarn::toUtf8(channels::BitStringModel::itemText(page.shownModel()->rowItem(0)));
         }},
        {kBitmaskDemo, [](channels::ChannelEditor& e) { userTypes(*pageOf<channels::ChannelEditorPageBitmask>(e).maskEdit(), "F0F"); },
         "Change bit mask on Status Bits",
         [](channels::ChannelEditor& e) { return textOf(pageOf<channels::ChannelEditorPageBitmask>(e).maskEdit()); }},
        {kDifferentiatorDemo,
         [](channels::ChannelEditor& e) { userTypes(*pageOf<channels::ChannelEditorPageDifferential>(e).windowEdit(), "2"); },
         "Change period on Throttle Rate",
         [](channels::ChannelEditor& e) { return textOf(pageOf<channels::ChannelEditorPageDifferential>(e).windowEdit()); }},
        {kMathsDemo,
         [](channels::ChannelEditor& e) {
             // Typed, then the editor left, which stores a script that checks.
             auto& page = pageOf<channels::ChannelEditorPageMath>(e);
             page.scriptPanel()->setText(zarn::String(u"$1 * 3 + 1"));
             page.scriptPanel()->editor()->focusLost.emit();
             zarn::test::drainEvents();
         },
         "Changed Maths Script",
         [](channels::ChannelEditor& e) {
             return zarn::toUtf8(pageOf<channels::ChannelEditorPageMath>(e).scriptPanel()->getText());
         }},
        {kEtaDemo,
         [&](channels::ChannelEditor& e) { pageOf<channels::ChannelEditorPageETA>(e).picker(1)->setChannel(unifiedChannel(u"Pit Switch")); },
         "Change distance input on Pit ETA",
         [](channels::ChannelEditor& e) { return pageOf<channels::ChannelEditorPageETA>(e).picker(1)->textEdit()->GetValue().utf8_string(); }},
        {kIfDemo,
         [&](channels::ChannelEditor& e) { pageOf<channels::ChannelEditorPageIf>(e).picker(2)->setChannel(unifiedChannel(u"Lap Distance")); },
         "Change condition input on Pit Speed",
         [](channels::ChannelEditor& e) { return pageOf<channels::ChannelEditorPageIf>(e).picker(2)->textEdit()->GetValue().utf8_string(); }},
        {kCaseDemo,
         [](channels::ChannelEditor& e) {
             userTypesInCell(*pageOf<channels::ChannelEditorPageCase>(e).editor().grid(), 1, 1, "7");
         },
         "Set case value on Map Select",
         [](channels::ChannelEditor& e) {
             return zarn::toUtf8(pageOf<channels::ChannelEditorPageCase>(e).model().text(zarn::ModelIndex(1, 1), 0));
         }},
        {kEcuTextDemo, [](channels::ChannelEditor& e) { userTypes(*pageOf<channels::ChannelEditorPageEcuText>(e).lengthEdit(), "20"); },
         "Change ECU text length on ECU Message",
         [](channels::ChannelEditor& e) { return textOf(pageOf<channels::ChannelEditorPageEcuText>(e).lengthEdit()); }},
    };
    for (const ConversionEdit& c : edits) {
        const std::string name = zarn::toUtf8(std::u16string_view(c.channel));
        SCOPED_TRACE(name);
        const size_t shownBefore = history.entryCount();
        list_->selectChannels({unifiedChannel(c.channel)});
        zarn::test::drainEvents();
        ASSERT_EQ(editor.channel().get(), unifiedChannel(c.channel).get())
            << "selected: " << selectedName();
        ASSERT_NE(editor.currentPage(), nullptr) << "no page for " << name;
        const size_t steps = history.entryCount();
        EXPECT_EQ(steps, shownBefore) << "showing the page wrote nothing";
        const std::string before = c.shown(editor);

        c.edit(editor);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(lastStep(), c.step);
        const std::string after = c.shown(editor);
        EXPECT_NE(after, before);

        // The frame's undo takes the edit back and the page follows; redo replays it.
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(c.shown(editor), before);
        EXPECT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
        EXPECT_EQ(c.shown(editor), after);
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ChannelsProgram-conversion"));
}

TEST_F(ChannelsProgramTest, ATypePickedInTheSelectorConvertsTheChannelAndUndoes)
{
    open();
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const zarn::GuardedPtr<Channel> channel(unified().findByName(zarn::String(kLinearDemo)));
    ASSERT_TRUE(channel);
    list_->selectChannels({channel});
    zarn::test::drainEvents();
    ASSERT_EQ(editor.channel().get(), channel.get());
    ASSERT_NE(dynamic_cast<channels::ChannelEditorPageLinear*>(editor.currentPage()), nullptr);
    const size_t steps = history.entryCount();

    // The user clicks "Maths".
    wxRadioButton* maths = editor.typeSelector()->button(ChannelSensorType::Maths);
    ASSERT_NE(maths, nullptr);
    ASSERT_TRUE(maths->IsShown());
    maths->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, maths->GetId());
    click.SetEventObject(maths);
    maths->GetEventHandler()->ProcessEvent(click);
    zarn::test::drainEvents();
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Change sensor type on channel " + zarn::toUtf8(std::u16string_view(kLinearDemo)));
    EXPECT_EQ(channels::channelConversionType(*channel), ChannelSensorType::Maths);
    EXPECT_NE(dynamic_cast<channels::ChannelEditorPageMath*>(editor.currentPage()), nullptr);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ChannelsProgram-typeSwitched"));

    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(channels::channelConversionType(*channel), ChannelSensorType::Linear);
    EXPECT_EQ(editor.typeSelector()->selectedType(), ChannelSensorType::Linear);
    EXPECT_NE(dynamic_cast<channels::ChannelEditorPageLinear*>(editor.currentPage()), nullptr);
    EXPECT_EQ(history.entryCount(), steps + 1) << "the step stays for redo; showing the page added none";
}

// --- Copy and Paste of a conversion ---

TEST_F(ChannelsProgramTest, EditCopyAndPasteCarryAConversionAsOneStepThatUndoes)
{
    zarn::test::MemoryClipboard clipboard;
    open();
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const zarn::GuardedPtr<Channel> linear(unified().findByName(zarn::String(kLinearDemo)));
    const zarn::GuardedPtr<Channel> function(unified().findByName(zarn::String(kFunctionDemo)));
    ASSERT_TRUE(linear && function);
    const double gain = multiplierOf(*linear->sensor());
    // Edit > Copy and Paste go to the page the user works in.
    list_->grid()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_EQ(vantic::panels::getActiveAppPanel(), static_cast<vantic::panels::AppPanel*>(tab_));
    const auto pick = [&](const zarn::GuardedPtr<Channel>& channel) {
        list_->selectChannels({channel});
        zarn::test::drainEvents();
        ASSERT_EQ(editor.channel().get(), channel.get());
        mainFrame_->refreshActionStates();
    };

    pick(linear);
    EXPECT_TRUE(action("actions/editCopy").isEnabled());
    EXPECT_TRUE(trigger("actions/editCopy"));
    ASSERT_TRUE(clipboard.text());
    EXPECT_TRUE(!clipboard.text()->empty() && clipboard.text()->front() == u'<');
    EXPECT_EQ(history.entryCount(), 0u) << "a copy changes nothing";

    pick(function);
    EXPECT_TRUE(action("actions/editPaste").isEnabled());
    EXPECT_TRUE(trigger("actions/editPaste"));
    zarn::test::drainEvents();
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Paste sensor on channel " + zarn::toUtf8(std::u16string_view(kFunctionDemo)));
    EXPECT_EQ(channels::channelConversionType(*function), ChannelSensorType::Linear);
    EXPECT_EQ(multiplierOf(*function->sensor()), gain);
    EXPECT_NE(function->sensor().get(), linear->sensor().get()) << "a copy, not a share";
    EXPECT_NE(dynamic_cast<channels::ChannelEditorPageLinear*>(editor.currentPage()), nullptr);
    EXPECT_EQ(clipboard.depth, 0) << "every busy cursor ended";
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ChannelsProgram-conversionPasted"));

    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(channels::channelConversionType(*function), ChannelSensorType::Function);
    EXPECT_NE(dynamic_cast<channels::ChannelEditorPageNonLinear*>(editor.currentPage()), nullptr);
}

TEST_F(ChannelsProgramTest, APasteThatCannotGoOnTheChannelSaysWhyAndChangesNothing)
{
    zarn::test::MemoryClipboard clipboard;
    open();
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const zarn::GuardedPtr<Channel> linear(unified().findByName(zarn::String(kLinearDemo)));
    const zarn::GuardedPtr<Channel> function(unified().findByName(zarn::String(kFunctionDemo)));
    // A predefined channel's conversion keeps its kind.
    const zarn::GuardedPtr<Channel> predefined(list_->model()->findByName(zarn::String(u"Battery Volts (Internal)")));
    ASSERT_TRUE(linear && function && predefined);
    ASSERT_TRUE(predefined->isPredefined());
    list_->grid()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_EQ(vantic::panels::getActiveAppPanel(), static_cast<vantic::panels::AppPanel*>(tab_));
    list_->selectChannels({function});
    zarn::test::drainEvents();
    ASSERT_TRUE(trigger("actions/editCopy"));
    const zarn::String functionText = clipboard.text().value_or(zarn::String());

    struct Case {
        const char* what;
        zarn::GuardedPtr<Channel> target;
        zarn::String text;
        const char* told;
    };
    const Case cases[] = {
        {"a function onto a predefined channel", predefined, functionText, "Can't paste sensor of this type."},
        {"text that cannot be read", linear, zarn::String(u"<opalite><scalar"),
         "Clipboard does not appear to contain valid sensor data."},
        {"plain text", linear, zarn::String(u"12.5"), "Can't paste sensor of this type."},
    };
    for (const Case& c : cases) {
        clipboard.setText(c.text);
        list_->selectChannels({c.target});
        zarn::test::drainEvents();
        ASSERT_EQ(tab_->channelEditor()->channel().get(), c.target.get()) << c.what;
        mainFrame_->refreshActionStates();
        EXPECT_FALSE(action("actions/editPaste").isEnabled()) << c.what;
        const uint16_t before = c.target->getTid();
        const zarn::test::ScopedMemoryLogger log;
        ++gw::messageBoxSuppressCount();
        EXPECT_TRUE(trigger("actions/editPaste")) << c.what;
        --gw::messageBoxSuppressCount();
        zarn::test::drainEvents();
        bool told = false;
        for (const std::string& line : log.lines())
            told = told || line.find(c.told) != std::string::npos;
        EXPECT_TRUE(told) << c.what << ": " << c.told;
        EXPECT_EQ(c.target->getTid(), before) << c.what;
        EXPECT_EQ(history.entryCount(), 0u) << c.what;
    }
}

// A key with its modifiers, through the X server; waits for its releases.
void press(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, key, modifiers)) << key;
    zarn::test::drainEvents();
}

// A left click in the middle of the window, through the X server.
void clickInto(wxWindow& window)
{
    wxUIActionSimulator sim;
    const wxSize size = window.GetClientSize();
    ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(wxPoint(size.x / 2, size.y / 2))));
    zarn::test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    zarn::test::drainEvents();
}

// Ctrl+C and Ctrl+V in a channel's name field, through the frame's shortcuts,
// carry the name as text: no conversion is copied, and the other channel's
// conversion is not replaced by the one on the clipboard.
TEST_F(ChannelsProgramTest, EditKeysInTheNameFieldCarryItsText)
{
    zarn::test::MemoryClipboard clipboard;
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const zarn::GuardedPtr<Channel> linear(unified().findByName(zarn::String(kLinearDemo)));
    const zarn::GuardedPtr<Channel> function(unified().findByName(zarn::String(kFunctionDemo)));
    ASSERT_TRUE(linear && function);
    const auto pick = [&](const zarn::GuardedPtr<Channel>& channel) {
        list_->selectChannels({channel});
        zarn::test::drainEvents();
        ASSERT_EQ(editor.channel().get(), channel.get());
    };
    gw::TextEdit& name = *editor.nameField();

    pick(linear);
    clickInto(name);
    ASSERT_EQ(wxWindow::FindFocus(), &name);
    press('a', wxMOD_CONTROL);
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editCopy").isEnabled());
    press('c', wxMOD_CONTROL);
    EXPECT_EQ(zarn::test::clipboardText().value_or("(none)"), gw::toWx(zarn::String(kLinearDemo)));
    EXPECT_FALSE(clipboard.holds()) << "a conversion was copied";

    // A conversion on the clipboard, as Edit > Copy on the list puts it there.
    list_->grid()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_TRUE(trigger("actions/editCopy"));
    ASSERT_TRUE(clipboard.holds());

    // Ctrl+V in the other channel's name field pastes the name there.
    pick(function);
    clickInto(name);
    ASSERT_EQ(wxWindow::FindFocus(), &name);
    press('a', wxMOD_CONTROL);
    press('v', wxMOD_CONTROL);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return name.GetValue() == gw::toWx(zarn::String(kLinearDemo)); })) << name.GetValue();
    EXPECT_EQ(channels::channelConversionType(*function), ChannelSensorType::Function);
    EXPECT_EQ(history.entryCount(), 0u);
    // Ctrl+Z takes the paste back in the field.
    press('z', wxMOD_CONTROL);
    EXPECT_EQ(name.GetValue(), gw::toWx(zarn::String(kFunctionDemo)));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(zarn::toUtf8(function->name()), zarn::toUtf8(std::u16string_view(kFunctionDemo)));
    EXPECT_EQ(channels::channelConversionType(*function), ChannelSensorType::Function);
}

// Ctrl+Z and Ctrl+Y in the maths script's editor undo and redo the typing
// there; the document's last step stays.
TEST_F(ChannelsProgramTest, UndoKeysInTheScriptEditorWorkOnItsText)
{
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const zarn::GuardedPtr<Channel> maths(unified().findByName(zarn::String(kMathsDemo)));
    ASSERT_TRUE(maths);
    list_->selectChannels({maths});
    zarn::test::drainEvents();
    ASSERT_EQ(editor.channel().get(), maths.get());
    auto& page = pageOf<channels::ChannelEditorPageMath>(editor);
    // A step of the document first: the script stored.
    page.scriptPanel()->setText(zarn::String(u"$1 * 3"));
    page.scriptPanel()->editor()->focusLost.emit();
    zarn::test::drainEvents();
    const int steps = history.position();
    ASSERT_GT(steps, 0);

    gw::CodeEditor& script = *page.scriptPanel()->editor();
    clickInto(script);
    ASSERT_EQ(wxWindow::FindFocus(), &script);
    press(WXK_END, wxMOD_CONTROL);
    press('9');
    ASSERT_EQ(zarn::toUtf8(page.scriptPanel()->getText()), "$1 * 39");
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/undo").isEnabled());
    press('z', wxMOD_CONTROL);
    EXPECT_EQ(zarn::toUtf8(page.scriptPanel()->getText()), "$1 * 3");
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(wxWindow::FindFocus(), &script);
    press('y', wxMOD_CONTROL);
    EXPECT_EQ(zarn::toUtf8(page.scriptPanel()->getText()), "$1 * 39");
    EXPECT_EQ(history.position(), steps);
}

// The Maths page in a window of 1920 by 1080: the script editor takes the
// page's width, and a message longer than that wraps, whole, under it.
class MathsPageProgramTest : public ChannelsProgramTest {
protected:
    MathsPageProgramTest() { frameSize_ = wxSize(1920, 1080); }
};

TEST_F(MathsPageProgramTest, TheEditorFillsThePageAndALongMessageShowsWhole)
{
    open();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    list_->selectChannels({zarn::GuardedPtr<Channel>(unified().findByName(zarn::String(kMathsDemo)))});
    zarn::test::drainEvents();
    auto& page = pageOf<channels::ChannelEditorPageMath>(editor);
    mainFrame_->Layout();
    zarn::test::drainEvents();
    // Right of the script only the splitter's sash and its narrow empty pane.
    const wxWindow& script = *page.scriptPanel();
    EXPECT_LE(page.GetClientSize().x - script.GetRect().GetRight(), gw::scaleByDpi(&page, 48))
        << "the script is " << script.GetSize().x << " of " << page.GetClientSize().x << " wide";

    // A unit expression, which the maths refuses, written at length.
    std::string units;
    while (units.size() < 400)
        units += units.empty() ? "no such units" : " no such units";
    page.scriptPanel()->setText(zarn::fromUtf8("$1 [" + units + "] * 2"));
    const std::string message = "Error: Unit expressions are not supported: [" + units + "]";
    gw::Label& label = *page.statusLabel()->label();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return zarn::toUtf8(label.unwrappedText()) == message && !label.layoutUpdatePending();
    })) << zarn::toUtf8(label.unwrappedText());
    mainFrame_->Layout();
    zarn::test::drainEvents();
    std::vector<std::string> faults;
    const wxArrayString lines = wxSplit(label.GetLabel(), '\n', '\0');
    EXPECT_GT(lines.size(), 1u) << "the message fits one line; make it longer";
    for (const wxString& line : lines)
        if (label.GetTextExtent(line).x > label.GetClientSize().x)
            faults.push_back("line \"" + line.utf8_string() + "\" wider than the label");
    if (label.GetClientSize().y < static_cast<int>(lines.size()) * label.GetCharHeight())
        faults.push_back(std::to_string(lines.size()) + " lines in " + std::to_string(label.GetClientSize().y) + " px");
    if (!page.GetScreenRect().Contains(label.GetScreenRect()))
        faults.push_back("the label runs out of the page");
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(zarn::test::cutControls(page), std::vector<std::string>{});
}

// The maths page's channel menu in the main frame: opened by a click on its
// tool, Escape closes it, and a click in the script afterwards inserts
// nothing; Escape leaves the script as it was.
TEST_F(ChannelsProgramTest, EscapeClosesTheMathsChannelMenu)
{
    open();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const zarn::GuardedPtr<Channel> maths(unified().findByName(zarn::String(kMathsDemo)));
    ASSERT_TRUE(maths);
    list_->selectChannels({maths});
    zarn::test::drainEvents();
    auto& page = pageOf<channels::ChannelEditorPageMath>(editor);
    const std::string script = zarn::toUtf8(page.scriptPanel()->getText());
    const auto tool = std::find_if(page.tools().begin(), page.tools().end(),
                                   [](const auto& t) { return zarn::toUtf8(t.label) == "Channel"; });
    ASSERT_NE(tool, page.tools().end());
    const wxRect rect = page.toolBar()->GetToolRect(tool->id);
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.click(sim, page.toolBar()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2)));
    wxWeakRef<wxWindow> menu;
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<gw::ScrolledMenu*>(window); found != nullptr && found->IsShown())
                menu = found;
        return menu.get() != nullptr;
    })) << "the tool opens the channel menu";
    press(WXK_DOWN);
    press(WXK_ESCAPE);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !menu || !menu->IsShown(); })) << "Escape closes the menu";
    EXPECT_EQ(zarn::toUtf8(page.scriptPanel()->getText()), script);
    clickInto(*page.scriptPanel()->editor());
    EXPECT_EQ(zarn::toUtf8(page.scriptPanel()->getText()), script) << "the click inserts nothing";
    EXPECT_FALSE(menu && menu->IsShown());
}

// --- the list as a person uses it, through the X server ---

// A name typed key by key into the cell editor renames the channel in one
// step; a refused rename records none; after an edit that commits as the
// focus leaves it, a click on another channel selects that channel, also
// when the edit moved the rows under the pointer. Message boxes are kept.
class ChannelListInputProgramTest : public ChannelsProgramTest {
protected:
    void SetUp() override
    {
        ChannelsProgramTest::SetUp();
        ++gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        --gw::messageBoxSuppressCount();
        ChannelsProgramTest::TearDown();
    }
    gw::ModelGridAuto& grid() const { return *list_->grid(); }
    const zarn::CommandHistory& history() const { return zarn::CommandHistory::instance(); }
    int rowOf(const char* name) const
    {
        for (int row = 0; row < grid().rowAxis().count(); ++row)
            if (grid().cellText(row, 0) == zarn::fromUtf8(name))
                return row;
        return -1;
    }
    std::string editedName() const
    {
        const zarn::GuardedPtr<Channel> edited = tab_->channelEditor()->channel();
        return edited ? zarn::toUtf8(edited->name()) : std::string("(none)");
    }
    // The channel's row selected and the list holding the keyboard, as after
    // a first click on it.
    void selectRow(const char* name)
    {
        ASSERT_GE(rowOf(name), 0) << name;
        list_->selectChannels({zarn::GuardedPtr<Channel>(list_->model()->findByName(zarn::fromUtf8(name)))});
        ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
        ASSERT_EQ(selectedName(), name);
    }
    // A click on the selected row opens its name editor.
    gw::TextEdit* openNameEditor(const char* name)
    {
        selectRow(name);
        if (HasFatalFailure())
            return nullptr;
        zarn::test::clickCell(grid(), rowOf(name), 0);
        auto* edit = dynamic_cast<gw::TextEdit*>(grid().editor());
        EXPECT_NE(edit, nullptr) << "a click on the selected name opens its editor";
        return edit;
    }
};

TEST_F(ChannelListInputProgramTest, ANameTypedKeyByKeyInTheCellRenamesTheChannel)
{
    open();
    const size_t steps = history().entryCount();
    gw::TextEdit* edit = openNameEditor("Channel 3");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), edit) << "the open editor has the focus";
    zarn::test::typeKeys("Oil Pressure");
    EXPECT_EQ(zarn::toUtf8(edit->text()), "Oil Pressure") << "every letter reached the editor";
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "");
    EXPECT_GE(rowOf("Oil Pressure"), 0);
    EXPECT_LT(rowOf("Channel 3"), 0);
    EXPECT_EQ(history().entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Rename channel 'Channel 3' to 'Oil Pressure'");
    EXPECT_EQ(selectedName(), "Oil Pressure");
}

TEST_F(ChannelListInputProgramTest, ARefusedRenameRecordsNoStep)
{
    open();
    const size_t steps = history().entryCount();
    const int position = history().position();
    gw::TextEdit* edit = openNameEditor("Channel 3");
    ASSERT_NE(edit, nullptr);
    // The name removed and Enter pressed.
    zarn::test::pressKey(WXK_BACK);
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "Can't set a blank channel name");
    EXPECT_GE(rowOf("Channel 3"), 0);
    grid().closeEditor(zarn::CloseEditorAction::Commit);
    zarn::test::drainEvents();
    EXPECT_EQ(history().entryCount(), steps);
    EXPECT_EQ(history().position(), position);
}

// A predefined channel keeps the display's fixed output name: no way into the
// list's name editor opens it (a click on the selected row, Enter, F2, a
// double click), what is typed next renames nothing and records no step, and
// the form shows the name read-only.
struct PredefinedWayIn {
    const char* what;
    enum class Key { Click, Enter, F2, DoubleClick } key;
};

void PrintTo(const PredefinedWayIn& way, std::ostream* out)
{
    *out << way.what;
}

class PredefinedChannelRenameTest : public ChannelListInputProgramTest,
                                    public ::testing::WithParamInterface<PredefinedWayIn> {
protected:
    // The first predefined channel the list shows.
    std::string predefinedRow() const
    {
        for (int row = 0; row < grid().rowAxis().count(); ++row) {
            const zarn::ModelIndex base = grid().model()->mapToBase(grid().model()->index(row, 0, {}));
            const zarn::GuardedPtr<Channel> channel = list_->model()->item(base.row());
            if (channel && channel->isPredefined())
                return zarn::toUtf8(channel->name());
        }
        return {};
    }
};

const PredefinedWayIn kPredefinedWaysIn[] = {
    {"AClickOnTheSelectedRow", PredefinedWayIn::Key::Click},
    {"Enter", PredefinedWayIn::Key::Enter},
    {"F2", PredefinedWayIn::Key::F2},
    {"ADoubleClick", PredefinedWayIn::Key::DoubleClick},
};

TEST_P(PredefinedChannelRenameTest, NoWayOpensItsNameEditor)
{
    open();
    if (!list_->showPredefinedBox()->GetValue())
        zarn::test::clickWindow(*list_->showPredefinedBox());
    const std::string name = predefinedRow();
    ASSERT_FALSE(name.empty()) << "the demo lists a predefined channel";
    const int before = history().position();
    selectRow(name.c_str());
    ASSERT_FALSE(HasFatalFailure());
    switch (GetParam().key) {
    case PredefinedWayIn::Key::Click:
        zarn::test::clickCell(grid(), rowOf(name.c_str()), 0);
        break;
    case PredefinedWayIn::Key::Enter:
        zarn::test::pressKey(WXK_RETURN);
        break;
    case PredefinedWayIn::Key::F2:
        zarn::test::pressKey(WXK_F2);
        break;
    case PredefinedWayIn::Key::DoubleClick: {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(grid(), rowOf(name.c_str()), 0)));
        sim.MouseDblClick();
        zarn::test::drainEvents();
        break;
    }
    }
    EXPECT_EQ(grid().editor(), nullptr) << "no name editor over " << name;
    zarn::test::typeKeys("ZZ");
    zarn::test::pressKey(WXK_TAB);
    EXPECT_TRUE(has(zarn::fromUtf8(name).c_str())) << name << " keeps its name";
    EXPECT_GE(rowOf(name.c_str()), 0);
    EXPECT_EQ(history().position(), before) << "no step";
    EXPECT_EQ(editedName(), name);
    EXPECT_FALSE(tab_->channelEditor()->nameField()->IsEnabled()) << "the form shows the name read-only";
}

INSTANTIATE_TEST_SUITE_P(Ways, PredefinedChannelRenameTest, ::testing::ValuesIn(kPredefinedWaysIn),
                         [](const ::testing::TestParamInfo<PredefinedWayIn>& info) {
                             return std::string(info.param.what);
                         });

// Type-to-find in the list: a chord with Ctrl is a command, never a letter
// typed, so the selection stays; the letter alone finds the first channel
// that begins with it.
TEST_F(ChannelListInputProgramTest, AChordWithCtrlIsNoLetterTyped)
{
    open();
    // A letter that begins channels of the demo and makes no shortcut with Ctrl.
    int first = -1;
    for (int row = 0; row < grid().rowAxis().count() && first < 0; ++row)
        if (zarn::toLower(grid().cellText(row, 0)).compare(0, 1, u"e") == 0)
            first = row;
    ASSERT_GE(first, 0) << "the demo has a channel that begins with E";
    selectRow("Channel 3");
    ASSERT_FALSE(HasFatalFailure());
    for (const int modifiers : {int(wxMOD_CONTROL), wxMOD_CONTROL | wxMOD_SHIFT}) {
        zarn::test::pressKey('e', modifiers);
        EXPECT_EQ(selectedName(), "Channel 3") << modifiers;
        EXPECT_EQ(editedName(), "Channel 3") << modifiers;
    }
    zarn::test::typeKeys("e");
    EXPECT_EQ(selectedName(), zarn::toUtf8(grid().cellText(first, 0))) << "the letter alone finds its row";
}

// A rename started by a click on the selected name, by Enter or by F2, typed
// in the cell and ended in every way a person ends it (Return, Tab,
// Shift+Tab, a click on the form, a click on another channel, Escape, another
// window taking the keyboard), then Ctrl+Z and Ctrl+Y: after each, every row
// shows the document's name (the open editor's text where an editor covers a
// row), no editor is left over the row, the selection and the editor's name
// field show the selected channel, and a click on a row selects the channel
// it shows.
struct RenameWay {
    const char* what;
    // Opens the name editor of the selected row.
    enum class Start { Click, Enter, F2 } start;
    // Typed at the end of the name, or over all of it; a name that keeps
    // the row's place or one that moves it.
    const char* typed;
    bool overwrite;
    const char* renamed;
    // Ends the edit; Escape takes the typing back.
    enum class End { Return, Tab, ShiftTab, ClickForm, ClickRow, Escape, OtherWindow } end;
};

void PrintTo(const RenameWay& way, std::ostream* out)
{
    *out << way.what;
}

// The channel clicked to end an edit by a click on another row.
constexpr const char* kClickedRow = "Coolant Temp";

using Start = RenameWay::Start;
using End = RenameWay::End;

const RenameWay kRenameWays[] = {
    {"ClickThenEnterKeepingThePlace", Start::Click, "b", false, "Channel 3b", End::Return},
    {"EnterThenEnterKeepingThePlace", Start::Enter, "b", false, "Channel 3b", End::Return},
    {"F2ThenEnterKeepingThePlace", Start::F2, "b", false, "Channel 3b", End::Return},
    {"ClickThenEnterMovingTheRow", Start::Click, "Channel 9", true, "Channel 9", End::Return},
    {"F2ThenEnterMovingTheRow", Start::F2, "Boost", true, "Boost", End::Return},
    {"ClickThenClickKeepingThePlace", Start::Click, "b", false, "Channel 3b", End::ClickRow},
    {"ClickThenClickMovingTheRow", Start::Click, "Boost", true, "Boost", End::ClickRow},
    {"ClickThenTabKeepingThePlace", Start::Click, "b", false, "Channel 3b", End::Tab},
    {"ClickThenTabMovingTheRow", Start::Click, "Oil Temp", true, "Oil Temp", End::Tab},
    {"F2ThenShiftTabKeepingThePlace", Start::F2, "b", false, "Channel 3b", End::ShiftTab},
    {"ClickThenShiftTabMovingTheRow", Start::Click, "Oil Temp", true, "Oil Temp", End::ShiftTab},
    {"ClickThenAClickOnTheFormKeepingThePlace", Start::Click, "b", false, "Channel 3b", End::ClickForm},
    {"ClickThenAClickOnTheFormMovingTheRow", Start::Click, "Oil Temp", true, "Oil Temp", End::ClickForm},
    {"ClickThenEscape", Start::Click, "Oil Temp", true, "Oil Temp", End::Escape},
    {"F2ThenEscapeAfterTyping", Start::F2, "b", false, "Channel 3b", End::Escape},
    {"ClickThenAnotherWindowKeepingThePlace", Start::Click, "b", false, "Channel 3b", End::OtherWindow},
    {"EnterThenAnotherWindowMovingTheRow", Start::Enter, "Oil Temp", true, "Oil Temp", End::OtherWindow},
};

class ChannelListRenameTest : public ChannelListInputProgramTest,
                              public ::testing::WithParamInterface<RenameWay> {
protected:
    // The text the row shows: the editor's where one is open over it.
    std::string shownText(int row) const
    {
        if (auto* edit = dynamic_cast<gw::TextEdit*>(grid().editor());
            edit != nullptr && edit->IsShown() && grid().currentRow() == row)
            return zarn::toUtf8(edit->text());
        return zarn::toUtf8(grid().cellText(row, 0));
    }
    // Every row on the list shows the name of the channel it stands for.
    void expectRowsShowTheDocument(const char* after)
    {
        SCOPED_TRACE(after);
        channels::ChannelFilterModel& model = *list_->model();
        ASSERT_EQ(grid().rowAxis().count(), model.rowCount());
        for (int row = 0; row < grid().rowAxis().count(); ++row) {
            const zarn::ModelIndex base = grid().model()->mapToBase(grid().model()->index(row, 0, {}));
            const zarn::GuardedPtr<Channel> channel = model.item(base.row());
            ASSERT_TRUE(channel) << row;
            EXPECT_EQ(shownText(row), zarn::toUtf8(channel->name())) << "row " << row;
        }
        EXPECT_EQ(grid().editor(), nullptr) << "no editor is left over a row";
    }
    void startRename(RenameWay::Start start)
    {
        selectRow("Channel 3");
        ASSERT_FALSE(HasFatalFailure());
        switch (start) {
        case RenameWay::Start::Click:
            zarn::test::clickCell(grid(), rowOf("Channel 3"), 0);
            break;
        case RenameWay::Start::Enter:
            zarn::test::pressKey(WXK_RETURN);
            break;
        case RenameWay::Start::F2:
            zarn::test::pressKey(WXK_F2);
            break;
        }
        auto* edit = dynamic_cast<gw::TextEdit*>(grid().editor());
        ASSERT_NE(edit, nullptr) << "the name's editor opens";
        ASSERT_TRUE(zarn::test::waitUntil([edit] { return wxWindow::FindFocus() == edit; }));
        EXPECT_EQ(zarn::toUtf8(edit->text()), "Channel 3");
        edit->SetInsertionPointEnd();
    }
    // Types the text after the name, or over it.
    static void typeName(const char* text, bool overwrite)
    {
        if (overwrite)
            zarn::test::pressKey('a', wxMOD_CONTROL);
        zarn::test::typeKeys(text);
    }
    // A point of the channel's form, in the window, where no control lies.
    wxPoint emptyPartOfTheForm() const
    {
        wxWindow& form = *tab_->channelEditor();
        const wxRect area = form.GetScreenRect().Intersect(mainFrame_->GetScreenRect()).Deflate(8);
        for (int y = area.GetBottom(); y > area.GetTop(); y -= 8)
            for (int x = area.GetLeft(); x < area.GetRight(); x += 8) {
                wxWindow* under = wxFindWindowAtPoint(wxPoint(x, y));
                if (under != nullptr && (under == &form || form.IsDescendant(under)) &&
                    dynamic_cast<wxPanel*>(under) != nullptr && !under->GetChildren().empty())
                    return wxPoint(x, y);
            }
        return wxDefaultPosition;
    }
    void endRename(RenameWay::End end)
    {
        switch (end) {
        case End::Return:
            zarn::test::pressKey(WXK_RETURN);
            break;
        case End::Tab:
            zarn::test::pressKey(WXK_TAB);
            break;
        case End::ShiftTab:
            zarn::test::pressKey(WXK_TAB, wxMOD_SHIFT);
            break;
        case End::ClickForm: {
            const wxPoint at = emptyPartOfTheForm();
            ASSERT_NE(at, wxDefaultPosition) << "the form has room without a control";
            wxUIActionSimulator sim;
            zarn::test::InputArrivals arrivals;
            ASSERT_TRUE(arrivals.click(sim, at));
            zarn::test::drainEvents();
            break;
        }
        case End::ClickRow:
            zarn::test::clickCell(grid(), rowOf(kClickedRow), 0);
            break;
        case End::Escape:
            zarn::test::pressKey(WXK_ESCAPE);
            break;
        case End::OtherWindow: {
            // Another program's window takes the keyboard, then the user comes back.
            const wxSize size(200, 120);
            auto* other = new wxFrame(nullptr, wxID_ANY, "other", zarn::test::inputAreaFor(size), size);
            ASSERT_TRUE(zarn::test::activate(*other));
            zarn::test::drainEvents();
            other->Destroy();
            ASSERT_TRUE(zarn::test::activate(*mainFrame_));
            zarn::test::drainEvents();
            break;
        }
        }
    }
};

TEST_P(ChannelListRenameTest, EveryRowShowsTheDocumentsNameAfterTheRenameItsUndoAndItsRedo)
{
    const RenameWay& way = GetParam();
    open();
    const bool renames = way.end != End::Escape;
    const char* const renamed = renames ? way.renamed : "Channel 3";
    const char* selected = way.end == End::ClickRow ? kClickedRow : renamed;
    const auto expectNamed = [&](const char* name, const char* gone, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_NE(unified().findByName(zarn::fromUtf8(name)), nullptr);
        EXPECT_GE(rowOf(name), 0) << "a row has the name";
        EXPECT_LT(rowOf(gone), 0) << "no row has the other name";
        expectRowsShowTheDocument("on the list as shown");
        const char* picked = std::string(name) == "Channel 3" && way.end != End::ClickRow ? name : selected;
        EXPECT_EQ(selectedName(), picked);
        EXPECT_EQ(editedName(), picked);
        EXPECT_EQ(zarn::toUtf8(tab_->channelEditor()->nameField()->text()), picked) << "the name field";
        // Scrolled away and back, the rows still show the document.
        grid().ensureCellVisible(grid().rowAxis().count() - 1, 0);
        zarn::test::drainEvents();
        grid().ensureCellVisible(0, 0);
        zarn::test::drainEvents();
        expectRowsShowTheDocument("after scrolling");
    };
    const int before = history().position();
    startRename(way.start);
    ASSERT_FALSE(HasFatalFailure());
    typeName(way.typed, way.overwrite);
    endRename(way.end);
    ASSERT_FALSE(HasFatalFailure());
    const std::string step = "Rename channel 'Channel 3' to '" + std::string(way.renamed) + "'";
    if (renames) {
        EXPECT_EQ(lastStep(), step);
        expectNamed(renamed, "Channel 3", "the rename");
    } else {
        EXPECT_EQ(history().position(), before) << "Escape renames nothing";
        expectNamed("Channel 3", way.renamed, "Escape");
    }
    zarn::test::pressKey('z', wxMOD_CONTROL);
    expectNamed("Channel 3", way.renamed, "Ctrl+Z");
    EXPECT_EQ(history().position(), before);
    // A click on the selected row after the undo edits the name it shows.
    selectRow("Channel 3");
    ASSERT_FALSE(HasFatalFailure());
    zarn::test::clickCell(grid(), rowOf("Channel 3"), 0);
    auto* edit = dynamic_cast<gw::TextEdit*>(grid().editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(zarn::toUtf8(edit->text()), "Channel 3") << "the editor opens on the document's name";
    zarn::test::pressKey(WXK_ESCAPE);
    EXPECT_EQ(grid().editor(), nullptr) << "Escape ends the edit";
    zarn::test::pressKey('y', wxMOD_CONTROL);
    if (renames)
        EXPECT_EQ(lastStep(), step);
    else
        EXPECT_EQ(history().position(), before) << "nothing to redo";
    EXPECT_GE(rowOf(renamed), 0);
    expectRowsShowTheDocument("Ctrl+Y");
    EXPECT_EQ(zarn::toUtf8(tab_->channelEditor()->nameField()->text()), renamed) << "the name field";
    // Clicks as quick as a person's: one where the click before Ctrl+Y landed
    // comes from the toolkit as a double click, also when the redo moved
    // another row there.
    const zarn::test::ScopedDoubleClickTime quick(5000);
    ASSERT_TRUE(quick.applied());
    for (const char* clicked : {"Channel 4", renamed}) {
        zarn::test::clickCell(grid(), rowOf(clicked), 0);
        EXPECT_EQ(selectedName(), clicked) << "a click on the row selects its channel";
        EXPECT_EQ(editedName(), clicked);
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*grid().viewport(), wxString("ChannelListRename-") + way.what));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelListRenameTest, ::testing::ValuesIn(kRenameWays),
                         [](const ::testing::TestParamInfo<RenameWay>& info) {
                             return std::string(info.param.what);
                         });

// A rename ended by a click on another row: the clicked row stays where the
// pointer found it, in view and selected, wherever the new name sorts the
// renamed row, in a list longer than its window at the smallest size a
// person uses.
struct RenameThenClickAway {
    const char* what;
    const char* renamed;
    // The row clicked: the first one in view or the last one in view.
    bool clickFirstInView;
    // The list scrolled to its middle first.
    bool scrolled;
};

void PrintTo(const RenameThenClickAway& way, std::ostream* out)
{
    *out << way.what;
}

class ChannelListRenameClickAwayTest : public ChannelListInputProgramTest,
                                       public ::testing::WithParamInterface<RenameThenClickAway> {
protected:
    ChannelListRenameClickAwayTest() { frameSize_ = wxSize(1024, 700); }
};

const RenameThenClickAway kRenamesThenClicksAway[] = {
    {"ToTheEndThenARowAtTheTop", "zz_Last Channel", true, false},
    {"ToTheEndThenARowAtTheBottom", "zz_Last Channel", false, false},
    {"ToTheTopThenARowAtTheBottom", "__First Channel", false, false},
    {"ToTheTopThenARowAtTheTop", "__First Channel", true, false},
    {"ScrolledToTheEndThenARowAtTheTop", "zz_Last Channel", true, true},
    {"ScrolledToTheEndThenARowAtTheBottom", "zz_Last Channel", false, true},
    {"ScrolledToTheTopThenARowAtTheBottom", "__First Channel", false, true},
    {"ScrolledToTheTopThenARowAtTheTop", "__First Channel", true, true},
};

TEST_P(ChannelListRenameClickAwayTest, TheClickedRowStaysInView)
{
    const RenameThenClickAway& way = GetParam();
    open();
    if (!list_->showPredefinedBox()->GetValue())
        zarn::test::clickWindow(*list_->showPredefinedBox());
    zarn::test::drainEvents();
    int first = 0;
    int last = 0;
    grid().visibleRows(first, last);
    ASSERT_LT(last + 4, grid().rowAxis().count()) << "the list is longer than its window";
    if (way.scrolled) {
        // A user's channel named into the middle of the list, the list scrolled to it.
        unified().renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(unified().findByName(u"Channel 4")),
                                zarn::String(u"Mid_Channel"));
        zarn::test::drainEvents();
        const int mid = rowOf("Mid_Channel");
        ASSERT_GT(mid, last) << "the name sorts past the first page";
        grid().ensureCellVisible(std::min(grid().rowAxis().count() - 1, mid + (last - first) / 2), 0);
        zarn::test::drainEvents();
        grid().visibleRows(first, last);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(mid > first + 1 && mid < last - 1);
    }
    // A user's channel in the middle of the view, renamed in its cell.
    int middle = -1;
    for (int row = (first + last) / 2; row <= last && middle < 0; ++row) {
        const zarn::ModelIndex base = grid().model()->mapToBase(grid().model()->index(row, 0, {}));
        const zarn::GuardedPtr<Channel> channel = list_->model()->item(base.row());
        if (channel && !channel->isPredefined())
            middle = row;
    }
    ASSERT_GE(middle, 0) << "a user's channel in view";
    const std::string name = zarn::toUtf8(grid().cellText(middle, 0));
    gw::TextEdit* edit = openNameEditor(name.c_str());
    ASSERT_NE(edit, nullptr);
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys(way.renamed);
    // The row the pointer goes to, as the list shows it before the click.
    grid().visibleRows(first, last);
    const int target = way.clickFirstInView ? first + 1 : last - 1;
    ASSERT_NE(target, middle);
    const std::string clicked = zarn::toUtf8(grid().cellText(target, 0));
    const wxPoint at = zarn::test::cellOnScreen(grid(), target, 0);
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, at));
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
    }
    // Whatever the program posts after the click has run.
    for (int pass = 0; pass < 5; ++pass) {
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_TRUE(has(zarn::fromUtf8(way.renamed).c_str())) << "the click committed the name";
    EXPECT_EQ(selectedName(), clicked) << "the click selects the row it hit";
    EXPECT_EQ(editedName(), clicked);
    const int now = rowOf(clicked.c_str());
    ASSERT_GE(now, 0);
    grid().visibleRows(first, last);
    EXPECT_TRUE(now >= first && now <= last) << clicked << " at row " << now << ", rows " << first << "-" << last
                                             << " in view";
    EXPECT_TRUE(grid().isCellVisible(now, 0)) << "the clicked row is in view";
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, wxString("ChannelListRenameClickAway-") + way.what));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelListRenameClickAwayTest, ::testing::ValuesIn(kRenamesThenClicksAway),
                         [](const ::testing::TestParamInfo<RenameThenClickAway>& info) {
                             return std::string(info.param.what);
                         });

// An edit made elsewhere commits as the click takes the focus; the click
// still selects the channel clicked, and the editor follows it.
struct EditThenClick {
    const char* what;
    // Leaves an uncommitted edit of the channel (selected and shown).
    std::function<void(ChannelListInputProgramTest&)> edit;
    const char* renamedTo;
};

class ChannelListEditThenClickTest : public ChannelListInputProgramTest,
                                     public ::testing::WithParamInterface<EditThenClick> {
public:
    void typeInNameField(const char* text)
    {
        gw::TextEdit* name = tab_->channelEditor()->nameField();
        ASSERT_TRUE(zarn::test::focus(*name));
        name->SelectAll();
        zarn::test::typeKeys(text);
    }
    void typeInCell(const char* text)
    {
        gw::TextEdit* edit = openNameEditor("Channel 3");
        ASSERT_NE(edit, nullptr);
        zarn::test::typeKeys(text);
    }
};

const EditThenClick kEditsThenClicks[] = {
    // "Boost" sorts above the clicked row: rows below it do not move.
    {"NameFieldRowsStay", [](ChannelListInputProgramTest& t) {
         static_cast<ChannelListEditThenClickTest&>(t).typeInNameField("Boost");
     }, "Boost"},
    // "Zeta" sorts below it: the clicked channel moves up a row under the pointer.
    {"NameFieldRowsMove", [](ChannelListInputProgramTest& t) {
         static_cast<ChannelListEditThenClickTest&>(t).typeInNameField("Zeta");
     }, "Zeta"},
    {"CellEditorRowsMove", [](ChannelListInputProgramTest& t) {
         static_cast<ChannelListEditThenClickTest&>(t).typeInCell("Zeta");
     }, "Zeta"},
};

TEST_P(ChannelListEditThenClickTest, AClickOnAnotherChannelSelectsIt)
{
    open();
    selectRow("Channel 3");
    ASSERT_EQ(editedName(), "Channel 3");
    GetParam().edit(*this);
    ASSERT_FALSE(HasFatalFailure());
    zarn::test::clickCell(grid(), rowOf("Coolant Temp"), 0);
    EXPECT_GE(rowOf(GetParam().renamedTo), 0) << "the edit was committed";
    EXPECT_EQ(selectedName(), "Coolant Temp");
    EXPECT_EQ(editedName(), "Coolant Temp") << "the editor shows the clicked channel";
    zarn::test::drainEvents();
    EXPECT_EQ(selectedName(), "Coolant Temp") << "nothing takes the click back later";
    EXPECT_EQ(editedName(), "Coolant Temp");
}

INSTANTIATE_TEST_SUITE_P(Edits, ChannelListEditThenClickTest, ::testing::ValuesIn(kEditsThenClicks),
                         [](const ::testing::TestParamInfo<EditThenClick>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace channeltab_test
