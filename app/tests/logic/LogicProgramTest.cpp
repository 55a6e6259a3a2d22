// The program's way through the Logic Channels page: the page listed in the
// configure tab, a logic channel added with the list's button, its sensor
// copied with Edit > Copy and pasted onto a second one with the context
// command, one step that the frame's undo takes back; a logic channel added
// through the add-channel dialog, one entry that the frame's undo takes back;
// the list and the condition cells clicked and typed into through the X server;
// a notification's label typed into its cell, named in Edit > History.

#include "LogicTestSupport.h"
#include "MainFrameProgramTest.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/BitStringColumnEditors.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pages/LogicEditorPageNotification.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <wx/app.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "logic/AddChannelDialog.h"
#include "logic/LogicChannelsTab.h"
#include "logic/LogicEditor.h"
#include "logic/LogicListTab.h"
#include "logic/NotificationsTab.h"
#include "panels/UndoHistoryPanel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/UiWait.h"

namespace logictab_test {
namespace {

using vantic::logictab::LogicChannelsTab;

const std::filesystem::path kDemoFile = std::filesystem::path(VANTIC_APP_TEST_DATA) / "channels-demo.ovkvx7.zvs";

void clickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

std::string lastStep()
{
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    return history.position() > 0
               ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
               : std::string();
}

class LogicProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        zarn::gui::wx::installSystemClipboard();
    }
    void open()
    {
        const zarn::String path = dir_.at("channels-demo.ovkvx7.zvs");
        std::filesystem::copy_file(kDemoFile, zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logic"));
        tab_ = dynamic_cast<LogicChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    channels::UnifiedChannelModel& unified() const
    {
        return dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    }
    // The page's list holds the focus: the frame's commands go to the page.
    // (In a text field they would work on its text.)
    void focusPage() { ASSERT_TRUE(zarn::test::focus(*tab_->channelList()->grid()->viewport())); }

    zarn::test::TempDir dir_{"logic-program"};
    LogicChannelsTab* tab_ = nullptr;
};

TEST_F(LogicProgramTest, ASensorCopiedWithEditCopyPastesOntoAnotherLogicChannel)
{
    open();
    EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"notifications"));
    EXPECT_NE(dynamic_cast<vantic::logictab::NotificationsTab*>(mainFrame_->configureTab()->currentPage()), nullptr);
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logic"));

    clickButton(*tab_->channelList()->addButton());
    const zarn::GuardedPtr<Channel> first = tab_->channelList()->getSelectedChannel();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->kindFlags() & ChannelKind::Alarm);
    EXPECT_EQ(tab_->logicEditor()->channel().get(), first.get());

    focusPage();
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editCopy").isEnabled());
    putClipboardText(zarn::String(u"nothing yet"));
    EXPECT_TRUE(trigger("actions/editCopy"));
    EXPECT_EQ(clipboardText().substr(0, 1), zarn::String(u"<"));

    const int rowsBefore = tab_->channelList()->sortProxy().rowCount(zarn::ModelIndex::invalid());
    clickButton(*tab_->channelList()->addButton());
    EXPECT_EQ(tab_->channelList()->sortProxy().rowCount(zarn::ModelIndex::invalid()), rowsBefore + 1);
    zarn::test::waitUntil([&] { return tab_->channelList()->getSelectedChannel().get() != first.get(); }, std::chrono::milliseconds(2000));
    const zarn::GuardedPtr<Channel> second = tab_->channelList()->getSelectedChannel();
    ASSERT_TRUE(second);
    ASSERT_NE(second.get(), first.get());
    EXPECT_EQ(tab_->logicEditor()->channel().get(), second.get());
    const std::string secondName = zarn::toUtf8(second->name());
    focusPage();
    const int before = zarn::CommandHistory::instance().position();
    EXPECT_TRUE(trigger("actions/context/pasteSensor"));
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before + 1);
    EXPECT_EQ(lastStep(), "Paste sensor on channel " + secondName);
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before);
    zarn::test::drainEvents();
    EXPECT_TRUE(second) << "alive";
    EXPECT_EQ(tab_->channelList()->getSelectedChannel().get(), second.get());
    EXPECT_EQ(tab_->logicEditor()->channel().get(), second.get());
    EXPECT_EQ(tab_->logicEditor()->nameEdit()->GetValue().utf8_string(), secondName);
}

TEST_F(LogicProgramTest, AnAddedLogicChannelIsOneEntryThatTheFramesUndoTakesBack)
{
    open();
    vantic::logictab::installAddChannelDialog();
    channels::ChannelSelectionDialog selection(mainFrame_, unified().getFilterModel(0x1000), 0);
    ASSERT_TRUE(selection.isAddAllowed());
    const int before = zarn::CommandHistory::instance().position();
    std::string undoLabel;
    wxTheApp->CallAfter([&undoLabel] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<vantic::logictab::AddChannelDialog*>(window); dialog && dialog->IsShown()) {
                undoLabel = zarn::toUtf8(dialog->undoAction().label());
                dialog->editor()->onNameEdited(zarn::String(u"Pit Limiter On"));
                clickButton(*dialog->FindWindow(wxID_OK));
            }
    });
    selection.addChannel();
    channels::ChannelSelectionDialog::setAddChannelRunner({});
    EXPECT_EQ(undoLabel, zarn::toUtf8(action("actions/undo").label())) << "the dialog's Undo reads as the program's";
    const zarn::GuardedPtr<Channel> made = selection.getChannel();
    ASSERT_TRUE(made);
    EXPECT_EQ(zarn::toUtf8(made->name()), "Pit Limiter On");
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before + 1);
    EXPECT_EQ(lastStep(), "Add Channel Pit Limiter On");
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_FALSE(made) << "the one entry takes the channel away";
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before);
}

// --- the pages used through the X server ---

namespace gw = zarn::gui::wx;
using vantic::logictab::LogicListTab;

// A click on a row of the list selects it; a logic condition's Input cell
// takes a channel name typed key by key; typing on a selected Limit cell
// replaces its value.
class LogicGridInputProgramTest : public LogicProgramTest {
protected:
    void SetUp() override
    {
        LogicProgramTest::SetUp();
        // What the program's start installs: the cells' editors.
        channels::installChannelViews();
        channels::installChannelColumnEditors();
        channels::installNumberColumnEditor();
        channels::installBitStringColumnEditors();
    }
    // The demo with the page of the key shown.
    void open(const char16_t* page)
    {
        LogicProgramTest::open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(page));
        page_ = dynamic_cast<LogicListTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(page_, nullptr);
        zarn::test::drainEvents();
    }
    gw::ModelGridAuto& list() const { return *page_->channelList()->grid(); }
    std::string selectedName() const
    {
        const zarn::GuardedPtr<Channel> picked = page_->channelList()->getSelectedChannel();
        return picked ? zarn::toUtf8(picked->name()) : std::string("(none)");
    }
    std::string editedName() const
    {
        const zarn::GuardedPtr<Channel> edited = page_->logicEditor()->channel();
        return edited ? zarn::toUtf8(edited->name()) : std::string("(none)");
    }
    // The first logic channel's page with one condition, its grid holding the keyboard.
    gw::AbstractModelGrid& conditions()
    {
        auto* page = dynamic_cast<channels::LogicEditorPageChannel*>(page_->logicEditor()->currentPage());
        if (page == nullptr)
            throw std::runtime_error("no logic channel page");
        gw::AbstractModelGrid& grid = *page->conditionEditor().grid();
        if (grid.rowAxis().count() == 0)
            zarn::test::press(*page->conditionEditor().button(gw::GenericModelEditor::Add));
        return grid;
    }
    void selectCell(gw::AbstractModelGrid& grid, int row, int column)
    {
        grid.select(zarn::ModelSelection(grid.index(row, column)));
        ASSERT_TRUE(zarn::test::focus(*grid.viewport()));
    }

    LogicListTab* page_ = nullptr;
};

struct ListPage {
    const char* name;
    const char16_t* key;
};
const ListPage kListPages[] = {{"LogicChannels", u"logic"}, {"Notifications", u"notifications"}};

class LogicListClickTest : public LogicGridInputProgramTest, public ::testing::WithParamInterface<ListPage> {};

TEST_P(LogicListClickTest, AClickOnARowSelectsIt)
{
    open(GetParam().key);
    const int before = list().rowAxis().count();
    for (int i = 0; i < 2; ++i)
        zarn::test::press(*page_->channelList()->addButton());
    const int rows = list().rowAxis().count();
    ASSERT_EQ(rows, before + 2);
    for (const int row : {0, rows - 1, 1}) {
        const std::string name = zarn::toUtf8(list().cellText(row, 0));
        SCOPED_TRACE(name);
        zarn::test::clickCell(list(), row, 0);
        EXPECT_EQ(selectedName(), name);
        EXPECT_EQ(editedName(), name) << "the editor shows the clicked channel";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, LogicListClickTest, ::testing::ValuesIn(kListPages),
                         [](const ::testing::TestParamInfo<ListPage>& info) { return std::string(info.param.name); });

TEST_F(LogicGridInputProgramTest, TheInputCellTakesAChannelNameTypedKeyByKey)
{
    open(u"logic");
    zarn::test::press(*page_->channelList()->addButton());
    gw::AbstractModelGrid& grid = conditions();
    ASSERT_EQ(grid.rowAxis().count(), 1);
    const size_t steps = zarn::CommandHistory::instance().entryCount();
    selectCell(grid, 0, 0);
    zarn::test::clickCell(grid, 0, 0);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(grid.editor());
    ASSERT_NE(picker, nullptr) << "a click on the selected Input cell opens the channel picker";
    EXPECT_EQ(wxWindow::FindFocus(), picker->textEdit()) << "the click leaves the focus in the picker";
    zarn::test::typeKeys("Coolant Temp");
    EXPECT_EQ(zarn::toUtf8(picker->textEdit()->text()), "Coolant Temp");
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(zarn::toUtf8(grid.cellText(0, 0)), "Coolant Temp");
    EXPECT_EQ(zarn::CommandHistory::instance().entryCount(), steps + 1);
}

TEST_F(LogicGridInputProgramTest, TypingOnASelectedLimitReplacesIt)
{
    open(u"logic");
    zarn::test::press(*page_->channelList()->addButton());
    gw::AbstractModelGrid& grid = conditions();
    ASSERT_EQ(grid.rowAxis().count(), 1);
    constexpr int limit = 2;
    selectCell(grid, 0, limit);
    zarn::test::typeKeys("12");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_EQ(zarn::toUtf8(grid.cellText(0, limit)), "12");

    selectCell(grid, 0, limit);
    zarn::test::typeKeys("58");
    auto* edit = dynamic_cast<gw::TextEdit*>(grid.editor());
    ASSERT_NE(edit, nullptr) << "typing opens the limit's editor";
    EXPECT_EQ(zarn::toUtf8(edit->text()), "58") << "the typed value replaces the old one";
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(zarn::toUtf8(grid.cellText(0, limit)), "58");
}

// "!=" typed on a selected Condition cell is no condition of the cell: the
// program says so in a message box naming the ones it takes, whether Enter
// ends the edit or a click on another cell, and the condition stays "<"
// (the nearest entry, "=", would be the opposite).
TEST_F(LogicGridInputProgramTest, AConditionTheCellDoesNotOfferIsRefusedWithAMessage)
{
    open(u"logic");
    zarn::test::press(*page_->channelList()->addButton());
    gw::AbstractModelGrid& grid = conditions();
    ASSERT_EQ(grid.rowAxis().count(), 1);
    constexpr int condition = 1;
    constexpr int limit = 2;
    ASSERT_EQ(zarn::toUtf8(grid.cellText(0, condition)), "<");
    const size_t steps = zarn::CommandHistory::instance().entryCount();
    const std::string refusal = "\"!=\" is not accepted: it names none of the choices "
                                "\"<\", \">\", \"=\", \"<>\", \"<=\", \">=\".";
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "a click on the Limit cell");
        const zarn::test::MessageBoxAnswers boxes({wxID_OK});
        selectCell(grid, 0, condition);
        zarn::test::typeKeys("!=");
        ASSERT_NE(grid.editor(), nullptr) << "typing opens the condition's editor";
        if (byEnter)
            zarn::test::pressKey(WXK_RETURN);
        else
            zarn::test::clickCell(grid, 0, limit);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return grid.editor() == nullptr; })) << "the edit ends";
        EXPECT_EQ(boxes.texts, std::vector<std::string>{refusal});
        EXPECT_EQ(zarn::toUtf8(grid.cellText(0, condition)), "<");
        EXPECT_EQ(zarn::CommandHistory::instance().entryCount(), steps);
    }
}

// "+" on the Notifications page makes a notification with its first, empty
// message; Add appends a second. The grid draws a row for each message the
// saved file holds, also one without any text, so that each can be chosen
// and removed.
TEST_F(LogicGridInputProgramTest, EveryMessageTheFileHoldsHasARowTheUserSees)
{
    open(u"notifications");
    zarn::test::press(*page_->channelList()->addButton());
    const zarn::GuardedPtr<Channel> made = page_->channelList()->getSelectedChannel();
    ASSERT_TRUE(made);
    auto* notification = dynamic_cast<channels::LogicEditorPageNotification*>(page_->logicEditor()->currentPage());
    ASSERT_NE(notification, nullptr);
    gw::AbstractModelGrid& grid = *notification->messageEditor().grid();
    zarn::test::press(*notification->messageEditor().button(gw::GenericModelEditor::Add));
    zarn::test::drainEvents();

    const zarn::String path = dir_.at("messages.ovkvx7.zvs");
    ASSERT_TRUE(mainFrame_->setup()->saveAs(path));
    const auto savedMessages = [&] {
        const std::shared_ptr<SetupModel> saved = SetupModel::create(path);
        const zarn::RCPtr<SetupItem> item = saved->findItemNamed(TID_OUTPUT, made->name());
        const zarn::RCPtr<SetupItem> sensor = item ? item->getReference(65) : nullptr;
        return sensor ? sensor->itemCount(TID_GROUP) : -1;
    };
    ASSERT_EQ(savedMessages(), 2);
    ASSERT_EQ(grid.rowAxis().count(), 2);

    // What the grid draws: each message's row stands out from the empty
    // area below the last row, even with no text in it and not selected.
    // GTK draws at its own time: the grid is looked at until it has drawn
    // the rows (on a loaded machine the first look may come before).
    wxImage shown;
    const auto look = [&] {
        shown = zarn::test::controlBitmap(*grid.viewport()).ConvertToImage();
        return shown.IsOk();
    };
    ASSERT_TRUE(look());
    const auto band = [&](int top, int height) {
        std::vector<unsigned char> pixels;
        const wxRect cell = grid.cellRect(0, 1);
        for (int y = top; y < top + height && y < shown.GetHeight(); ++y)
            for (int x = cell.GetLeft(); x <= cell.GetRight() && x < shown.GetWidth(); ++x)
                pixels.insert(pixels.end(), {shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)});
        return pixels;
    };
    const wxRect first = grid.cellRect(0, 1);
    const wxRect last = grid.cellRect(1, 1);
    // A row's band reaches to the next row's top.
    const int height = last.GetTop() - first.GetTop();
    ASSERT_GT(height, 0);
    ASSERT_LT(last.GetTop() + 2 * height, shown.GetHeight()) << "room below the rows";
    EXPECT_TRUE(zarn::test::waitUntil(
        [&] { return look() && band(first.GetTop(), height) != band(last.GetTop() + 2 * height, height); }))
        << "the unselected empty message draws nothing";

    // The first message, chosen with a click, goes with Remove.
    zarn::test::clickCell(grid, 0, 1);
    EXPECT_EQ(grid.selection().uniqueRows(), std::vector<int>{0});
    zarn::test::press(*notification->messageEditor().button(gw::GenericModelEditor::Remove));
    zarn::test::drainEvents();
    EXPECT_EQ(grid.rowAxis().count(), 1);
    ASSERT_TRUE(mainFrame_->setup()->saveAs(path));
    EXPECT_EQ(savedMessages(), 1);
}

// A notification's label typed into its cell: Edit > History names the step
// with the column it changed.
TEST_F(LogicGridInputProgramTest, ANotificationsLabelIsNamedInTheHistoryByItsColumn)
{
    open(u"notifications");
    zarn::test::press(*page_->channelList()->addButton());
    auto* page = dynamic_cast<channels::LogicEditorPageNotification*>(page_->logicEditor()->currentPage());
    ASSERT_NE(page, nullptr);
    gw::AbstractModelGrid& grid = *page->messageEditor().grid();
    if (grid.rowAxis().count() == 0)
        zarn::test::press(*page->messageEditor().button(gw::GenericModelEditor::Add));
    ASSERT_GE(grid.rowAxis().count(), 1);
    constexpr int label = 1;
    selectCell(grid, 0, label);
    zarn::test::typeKeys("COOLANT HOT ");
    zarn::test::pressKey('2', wxMOD_SHIFT);
    zarn::test::typeKeys("C");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_EQ(zarn::toUtf8(grid.cellText(0, label)), "COOLANT HOT @C");

    ASSERT_TRUE(trigger("actions/undoHistory"));
    zarn::test::drainEvents();
    vantic::panels::UndoHistoryPanel* history = vantic::panels::UndoHistoryPanel::instance();
    ASSERT_NE(history, nullptr);
    const gw::ModelGridAuto& rows = history->grid();
    ASSERT_GT(rows.rowAxis().count(), 0);
    EXPECT_EQ(zarn::toUtf8(rows.cellText(rows.rowAxis().count() - 1, 0)), "Set Label to COOLANT HOT @C");
}

} // namespace
// In either theme the Input cell's suggestions, typed into as a person
// types, draw a frame that stands out from the grid of the page they lie
// over: along each side their outermost line reads against the grid's
// colour at 3:1.
class LogicInputSuggestionsTest : public LogicGridInputProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    LogicInputSuggestionsTest() : theme_(GetParam()) {}
    zarn::test::ScopedTheme theme_;
};

TEST_P(LogicInputSuggestionsTest, TheListStandsOutFromTheGridUnderIt)
{
    open(u"logic");
    zarn::test::press(*page_->channelList()->addButton());
    gw::AbstractModelGrid& grid = conditions();
    selectCell(grid, 0, 0);
    zarn::test::clickCell(grid, 0, 0);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(grid.editor());
    ASSERT_NE(picker, nullptr);
    zarn::test::typeKeys("Coo");
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->suggestions().isPopupShown(); }));
    wxWindow& list = *picker->suggestions().popupWindow();
    const wxColour under = gw::systemColour(gw::SystemColour::Window);
    std::vector<std::string> merging;
    zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        const wxImage shown = zarn::test::controlBitmap(list).ConvertToImage();
        merging.clear();
        if (!shown.IsOk())
            return false;
        const int w = shown.GetWidth(), h = shown.GetHeight();
        for (const auto& [side, line] : {std::pair{"top", wxRect(0, 0, w, 1)}, std::pair{"bottom", wxRect(0, h - 1, w, 1)},
                                         std::pair{"left", wxRect(0, 0, 1, h)}, std::pair{"right", wxRect(w - 1, 0, 1, h)}})
            if (gw::shareStandingOut(shown.GetSubImage(line), under) < 0.9)
                merging.push_back(side);
        return merging.empty();
    });
    EXPECT_EQ(merging, std::vector<std::string>{}) << "on the grid's " << under.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    EXPECT_TRUE(zarn::test::saveControlPng(list, GetParam() ? "LogicInputSuggestions-dark" : "LogicInputSuggestions-light"));
    zarn::test::pressKey(WXK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogicInputSuggestionsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// The Notifications page at the window's first size and at 1280x800, in
// both themes: a notification made with "+" shows its editor whole in the
// room beside the list, with nothing to scroll to sideways while the room
// to its right stands empty, and its message grid's columns fill the grid.
struct NotificationsSize {
    wxSize frame;
    bool dark;
};

class NotificationsLayoutProgramTest : public LogicGridInputProgramTest,
                                       public ::testing::WithParamInterface<NotificationsSize> {
protected:
    NotificationsLayoutProgramTest() : theme_(GetParam().dark) { frameSize_ = GetParam().frame; }
    zarn::test::ScopedTheme theme_;
};

TEST_P(NotificationsLayoutProgramTest, TheEditorTakesTheRoomItNeedsBesideTheList)
{
    open(u"notifications");
    zarn::test::press(*page_->channelList()->addButton());
    ASSERT_TRUE(page_->channelList()->getSelectedChannel());
    auto* notification = dynamic_cast<channels::LogicEditorPageNotification*>(page_->logicEditor()->currentPage());
    ASSERT_NE(notification, nullptr);
    wxWindow& editor = *page_->logicEditor();
    std::vector<std::string> faults;
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        return zarn::test::showsText(*notification);
    }));
    const auto collect = [&] {
        faults = zarn::test::cutControls(*page_);
        // Nothing of the editor lies past its right edge, in a window that scrolls sideways.
        const wxRect room = editor.GetScreenRect();
        std::function<void(wxWindow&)> walk = [&](wxWindow& window) {
            for (wxWindow* child : window.GetChildren()) {
                if (child->IsTopLevel() || !child->IsShownOnScreen())
                    continue;
                const wxRect rect = child->GetScreenRect();
                if (rect.width > 0 && rect.GetRight() > room.GetRight())
                    faults.push_back(zarn::test::describeWindow(*child) + " ends at " + std::to_string(rect.GetRight()) +
                                     ", past the editor's edge at " + std::to_string(room.GetRight()));
                walk(*child);
            }
        };
        walk(editor);
        for (std::string& covered : zarn::test::controlsUnderScrollBars(editor))
            faults.push_back(std::move(covered));
        const zarn::test::ShownScrollBars bars = zarn::test::shownScrollBars(*notification);
        if (!bars.horizontal.IsEmpty())
            faults.push_back("the page scrolls sideways " + zarn::test::screenRectText(bars.horizontal));
        for (wxWindow* scrolled = notification; scrolled != nullptr && scrolled != &editor;
             scrolled = scrolled->GetParent()) {
            if (!zarn::test::shownScrollBars(*scrolled).horizontal.IsEmpty())
                faults.push_back(zarn::test::describeWindow(*scrolled) + " scrolls sideways");
        }
        gw::AbstractModelGrid& grid = *notification->messageEditor().grid();
        if (int(grid.columnAxis().totalSize()) > grid.viewport()->GetClientSize().x)
            faults.push_back("the messages' columns take " + std::to_string(int(grid.columnAxis().totalSize())) +
                             " of the grid's " + std::to_string(grid.viewport()->GetClientSize().x));
        return faults.empty();
    };
    zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return collect();
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "NotificationsTab-" + std::to_string(GetParam().frame.x) +
                                                            (GetParam().dark ? "-dark" : "-light")));
}

INSTANTIATE_TEST_SUITE_P(Frames, NotificationsLayoutProgramTest,
                         ::testing::Values(NotificationsSize{wxSize(1131, 800), false},
                                           NotificationsSize{wxSize(1131, 800), true},
                                           NotificationsSize{wxSize(1280, 800), false},
                                           NotificationsSize{wxSize(1280, 800), true}),
                         [](const ::testing::TestParamInfo<NotificationsSize>& info) {
                             return "At" + std::to_string(info.param.frame.x) + (info.param.dark ? "Dark" : "Light");
                         });

} // namespace logictab_test
