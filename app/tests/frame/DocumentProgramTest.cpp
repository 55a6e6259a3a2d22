/*
 * Drives the real main frame through whole setup documents for tests. SetUp points the
 * process-wide documents folder, settings path and settings source at a scratch folder before the
 * base fixture starts, and TearDown puts them back after the base has finished. In between, the
 * helpers arm an answer in the dialog hook, trigger a menu action, withdraw the answer and let the
 * event loop settle before they assert. The walk and check helpers then read the setup those steps
 * left open.
 */
#include "DocumentProgramTest.h"

#include <filesystem>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelEditor.h>
#include "zarn/gui/wx/tabs/PageContainer.h"

#include <setup/channels/Channel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupFileTypes.h>

#include "can/CanTab.h"
#include "channels/ChannelsTab.h"
#include "checks/SetupCheckStatusPanel.h"
#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "files/BrowseSetupDialog.h"
#include "files/NewSetupDialog.h"
#include "files/SetupFileCommands.h"
#include "frame/StatusBar.h"
#include "logic/LogicListTab.h"
#include "settings/UserSettings.h"
#include "setuptab/SetupTab.h"
#include "frame/ProgramServices.h"
#include "timers/TimersTab.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/UiWait.h"

namespace document_test {

namespace gw = zarn::gui::wx;
using vantic::configure::ConfigureItem;
using vantic::configure::ConfigureTab;

namespace {

// Rows of this level are left out by checkMessages(), so expectNoIssues() never fails on them.
constexpr int kCheckInfoLevel = 3;

// A new setup of a display with an odometer but no speed source: the units
// check tells of the speed input without input, new as well as reopened.
const std::string kSpeedInputWithoutInput = "Odometer input 'Speed Input' does not have an input";

// Idle handlers can queue new events, so the queue is drained again after the idle pass; a single
// drain could leave the frame half updated.
void settle()
{
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
}

// The page's list of channels, when it is one of the pages with a list.
channels::ChannelListPanel* channelListOf(wxWindow* page)
{
    if (auto* tab = dynamic_cast<vantic::channeltab::ChannelsTab*>(page))
        return tab->channelList();
    if (auto* tab = dynamic_cast<vantic::logictab::LogicListTab*>(page))
        return tab->channelList();
    if (auto* tab = dynamic_cast<vantic::timers::TimersTab*>(page))
        return tab->channelList();
    return nullptr;
}

} // namespace

// wxWidgets calls this before a modal dialog is shown. Any result but wxID_NONE becomes the result
// of ShowModal() and the dialog never appears, so no case here blocks the test. A dialog is
// answered only while its value is armed: displayType not 0, or path not empty.
int FileDialogAnswers::Enter(wxDialog* dialog)
{
    if (auto* chooser = dynamic_cast<vantic::files::NewSetupDialog*>(dialog); chooser && displayType != 0) {
        chooser->selectType(displayType);
        return wxID_OK;
    }
    if (auto* browser = dynamic_cast<vantic::files::BrowseSetupDialog*>(dialog); browser && !path.empty()) {
        browser->navigateTo(zarn::parentPath(path));
        // ChangeValue() sets the text without sending a text event, unlike SetValue().
        browser->fileNameBox()->ChangeValue(gw::toWx(zarn::fileName(path)));
        return wxID_OK;
    }
    unexpected.push_back(dialog->GetTitle().utf8_string());
    return wxID_CANCEL;
}

std::vector<uint16_t> offeredTypes()
{
    return offeredDisplayTypes();
}

std::string displayCaseName(const ::testing::TestParamInfo<uint16_t>& info)
{
    return "Display" + std::to_string(info.param);
}

std::string demoCaseName(const ::testing::TestParamInfo<const char*>& info)
{
    // googletest allows no hyphens or dots in case names, so the file name can't be used as it is.
    // Any name that starts with neither "design" nor "gauges" becomes ChannelsDemo; since case
    // names must be unique, a further demo setup needs a branch of its own.
    const std::string name(info.param);
    if (name.starts_with("design"))
        return "DesignDemo";
    return name.starts_with("gauges") ? "GaugesDemo" : "ChannelsDemo";
}

DocumentProgramTest::DocumentProgramTest()
{
    frameSize_ = wxSize(1100, 700);
}

// Defined here, where UserSettings is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
DocumentProgramTest::~DocumentProgramTest() = default;

void DocumentProgramTest::SetUp()
{
    vantic::frame::installProgramServices();
    // The overrides outlive a single test, so the old values are kept for TearDown to restore.
    previousDocuments_ = zarn::documentsOverride();
    zarn::documentsOverride() = dir_.at("documents");
    previousSettingsPath_ = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(dir_.at("user_settings.xml"));
    settings_ = std::make_unique<vantic::settings::UserSettings>();
    settings_->setFilePath(dir_.at("user_settings.xml"));
    // The source hands out a plain pointer while the fixture keeps ownership, so TearDown clears
    // the source before it resets settings_.
    zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return settings_.get(); });
    MainFrameProgramTest::SetUp();
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
}

void DocumentProgramTest::TearDown()
{
    // Nothing is asked on the way out: the test's setups are left as they are.
    if (mainFrame_ != nullptr && mainFrame_->setup())
        mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
    // The frame goes down while the scratch settings are still in place; only then are the source,
    // the settings and the paths undone.
    MainFrameProgramTest::TearDown();
    zarn::setAppUserSettingsSource(nullptr);
    settings_.reset();
    zarn::Settings::setDefaultPath(previousSettingsPath_);
    zarn::documentsOverride() = previousDocuments_;
    EXPECT_EQ(answers_.unexpected, std::vector<std::string>()) << "dialogs no test step answers";
}

void DocumentProgramTest::newSetup(uint16_t displayType)
{
    // The answer is armed only during the trigger, so the dialog has to come up before trigger()
    // returns. A New Setup dialog at any other time counts as unexpected and fails in TearDown.
    answers_.displayType = displayType;
    trigger("actions/fileNew");
    answers_.displayType = 0;
    settle();
    ASSERT_NE(mainFrame_->setup(), nullptr);
    ASSERT_EQ(mainFrame_->setup()->displayTypeInfo().type, displayType);
}

void DocumentProgramTest::openSetup(const zarn::String& path)
{
    answers_.path = path;
    trigger("actions/fileOpen");
    answers_.path.clear();
    settle();
    ASSERT_NE(mainFrame_->setup(), nullptr);
    // The comparison is exact: the path must be spelled the way the setup reports it.
    ASSERT_EQ(mainFrame_->setup()->path(), path);
}

void DocumentProgramTest::saveSetupAs(const zarn::String& path)
{
    answers_.path = path;
    trigger("actions/fileSaveAs");
    answers_.path.clear();
    settle();
    ASSERT_TRUE(std::filesystem::exists(zarn::toUtf8(path))) << zarn::toUtf8(path);
    ASSERT_EQ(mainFrame_->setup()->path(), path);
}

void DocumentProgramTest::typeCtrlShortcut(const char* key, int code)
{
    const wxAcceleratorEntry& shortcut = action(key).accelerator();
    // The flags must equal Ctrl alone, so a shortcut of Ctrl+Shift and the same key fails here
    // before anything is typed.
    ASSERT_EQ(shortcut.GetFlags(), wxACCEL_CTRL) << key;
    ASSERT_EQ(shortcut.GetKeyCode(), code) << key;
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, code, wxMOD_CONTROL)) << key;
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
}

zarn::String DocumentProgramTest::copyOfTestSetup(const char* name)
{
    const zarn::String path = dir_.at(name);
    // Without overwrite_existing, a second copy under the same name in one test would throw.
    std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / name, zarn::toUtf8(path),
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

// A failed assertion ends the walk at that page, but only returns from this method; the calling
// test goes on unless it checks for fatal failures. The place is the page key alone, or the key, a
// slash and the inner page's key or channel's name.
void DocumentProgramTest::showEveryPage(const std::function<void(const std::string& place)>& check, bool rows)
{
    ConfigureTab& tab = *mainFrame_->configureTab();
    // Item ids start at 1, so the count itself is the last id.
    for (int id = 1; id <= vantic::configure::kConfigureItemCount; ++id) {
        if (!tab.isItemVisible(id))
            continue;
        tab.showPage(id);
        settle();
        ConfigureItem* item = tab.ensureItem(id);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(tab.currentPage(), item->page) << zarn::toUtf8(item->key);
        const std::string page = zarn::toUtf8(item->key);
        check(page);
        if (id == vantic::configure::kSetupItem && tab.setupTab() != nullptr) {
            vantic::setuptab::SetupTab& setupTab = *tab.setupTab();
            for (int row = 0; row < setupTab.pageModel().rowCount(zarn::ModelIndex::invalid()); ++row) {
                if (!setupTab.isRowAvailable(row))
                    continue;
                const zarn::String key = setupTab.pageModel().item(row).key;
                ASSERT_TRUE(setupTab.showPageByKey(key)) << zarn::toUtf8(key);
                settle();
                check(page + "/" + zarn::toUtf8(key));
            }
        }
        // A CAN page that can't be shown is passed over, whereas an available Setup tab row that
        // can't be shown is a failure.
        if (id == vantic::configure::kCanItem && item->panel != nullptr)
            for (const char16_t* key : {vantic::cantab::CanTab::kReceiveKey, vantic::cantab::CanTab::kRequestKey,
                                        vantic::cantab::CanTab::kTransmitKey})
                if (item->panel->showPageByKey(key)) {
                    settle();
                    check(page + "/" + zarn::toUtf8(zarn::String(key)));
                }
        channels::ChannelListPanel* list = rows ? channelListOf(item->page) : nullptr;
        if (list != nullptr) {
            channels::ChannelFilterModel* listed = list->model();
            for (int row = 0; listed != nullptr && row < listed->rowCount(zarn::ModelIndex::invalid()); ++row) {
                // The row count is read anew each round, and a row whose pointer is empty is
                // skipped.
                const zarn::GuardedPtr<Channel> channel = listed->item(row);
                if (!channel)
                    continue;
                const std::string name = zarn::toUtf8(channel->name());
                list->selectChannels({channel});
                settle();
                check(page + "/" + name);
            }
        }
    }
}

channels::ChannelEditor* DocumentProgramTest::editorOfAnOwnChannel()
{
    ConfigureTab& tab = *mainFrame_->configureTab();
    tab.showPage(vantic::configure::kChannelsItem);
    zarn::test::drainEvents();
    auto* channelsTab = dynamic_cast<vantic::channeltab::ChannelsTab*>(tab.currentPage());
    if (channelsTab == nullptr || channelsTab->channelList()->model() == nullptr)
        return nullptr;
    channels::ChannelFilterModel* listed = channelsTab->channelList()->model();
    channels::ChannelEditor* editor = channelsTab->channelEditor();
    // Ownership is judged by the editor, not the channel: rows are selected in turn until the page
    // area is both visible and enabled. The row found stays selected for the caller.
    for (int row = 0; row < listed->rowCount(zarn::ModelIndex::invalid()); ++row) {
        channelsTab->channelList()->selectChannels({listed->item(row)});
        zarn::test::drainEvents();
        if (editor->pageArea()->IsShownOnScreen() && editor->pageArea()->IsEnabled())
            return editor;
    }
    return nullptr;
}

std::string DocumentProgramTest::faultList(const std::vector<std::string>& faults)
{
    // Two faults "a" and "b" give "2 faults:", "a" and "b" on three lines; an empty list gives
    // just "0 faults:".
    std::string list = std::to_string(faults.size()) + " faults:\n";
    for (const std::string& fault : faults)
        list += fault + "\n";
    return list;
}

zarn::String DocumentProgramTest::setupCheckText()
{
    vantic::checks::SetupCheckStatusPanel* field = mainFrame_->statusBar()->setupCheckPanel();
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed wait is recorded
    // and the text is returned as it stands. Idle processing runs in each poll so that pending
    // updates can finish.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return !field->updatePending();
    }));
    return field->text();
}

std::vector<std::string> DocumentProgramTest::checkMessages() const
{
    std::vector<std::string> texts;
    // Reads the rows as they are now, without waiting for a check to run, and needs an open setup.
    for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
        if (row->level() != kCheckInfoLevel)
            texts.push_back(zarn::toUtf8(row->text()));
    return texts;
}

void DocumentProgramTest::expectNoIssues() const
{
    std::vector<std::string> messages = checkMessages();
    // Only messages equal to this exact text are dropped. Comparing the rest with an empty list,
    // not just its size with 0, makes a failure print the messages.
    std::erase(messages, kSpeedInputWithoutInput);
    EXPECT_EQ(messages, std::vector<std::string>{});
}

} // namespace document_test
