#pragma once
// The program's way with a whole setup document: the real main frame with the
// program's editors and checks installed, user settings and documents in a
// scratch folder, File > New, Save As and Open answered in their real dialogs,
// and a walk that shows every page a user can reach as a user reaches it.

#include "MainFrameProgramTest.h"

#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <vector>

#include <setup/document/SetupModel.h>

#include "zarn/base/String.h"
#include "zarn/testing/TestSupport.h"

namespace vantic::settings {
class UserSettings;
}
namespace channels {
class ChannelEditor;
}

namespace document_test {

// Answers the frame's file dialogs as a user would: the New Setup dialog
// with a display type, the setup browser with a path; any other dialog is
// cancelled and counted, so a test never waits on a question it did not expect.
class FileDialogAnswers : public wxModalDialogHook {
public:
    FileDialogAnswers() { Register(); }
    ~FileDialogAnswers() override { Unregister(); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    uint16_t displayType = 0;
    zarn::String path;
    // Titles of the dialogs cancelled because nothing was to answer them.
    std::vector<std::string> unexpected;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

class DocumentProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    DocumentProgramTest();
    ~DocumentProgramTest() override;

    void SetUp() override;
    void TearDown() override;

    // File > New with the display type chosen in the New Setup dialog.
    void newSetup(uint16_t displayType);
    // File > Open with the path typed in the setup browser.
    void openSetup(const zarn::String& path);
    // File > Save As with the path typed in the setup browser.
    void saveSetupAs(const zarn::String& path);
    // A copy of a setup of app/tests/data in the scratch folder.
    zarn::String copyOfTestSetup(const char* name);
    // The action's shortcut, Ctrl and the key, typed where the focus is.
    void typeCtrlShortcut(const char* action, int key);

    // Every page the display offers, picked in the configure tab's strip;
    // inside them every Setup tab page and CAN page, and (with rows) every
    // row of the channel, logic, notification and timer lists. After each,
    // check runs with the place's name.
    void showEveryPage(const std::function<void(const std::string& place)>& check, bool rows = true);

    // The Channels page with the first of the user's own channels chosen,
    // whose conversion shows and can be edited; null when the setup has none.
    channels::ChannelEditor* editorOfAnOwnChannel();
    // "N faults:" and one fault a line.
    static std::string faultList(const std::vector<std::string>& faults);

    // The text of the status bar's setup check field, once it settled.
    zarn::String setupCheckText();

    // The setup check's errors and warnings (its Info rows tell of repairs).
    std::vector<std::string> checkMessages() const;
    // Neither errors nor warnings, but the one every new setup of a display
    // with an odometer and no speed source has.
    void expectNoIssues() const;

    zarn::test::TempDir dir_{"document-program"};
    FileDialogAnswers answers_;

private:
    std::unique_ptr<vantic::settings::UserSettings> settings_;
    zarn::String previousDocuments_;
    zarn::String previousSettingsPath_;
};

// The display types File > New offers, and the demo setups of app/tests/data.
std::vector<uint16_t> offeredTypes();
inline constexpr const char* kDemoSetups[] = {"design-demo.zvs", "channels-demo.ovkvx7.zvs",
                                                "gauges-demo.vx6-43.zvs"};
// Case names: "Display4", "DesignDemo", "GaugesDemo".
std::string displayCaseName(const ::testing::TestParamInfo<uint16_t>& info);
std::string demoCaseName(const ::testing::TestParamInfo<const char*>& info);

} // namespace document_test
