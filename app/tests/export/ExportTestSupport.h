#pragma once
// What the export dialogs' window tests share: the Setup tab tests' toolkit
// and document parts, settings in memory, a scratch folder, and save answers
// given through the export dialog's seam instead of the system's dialogs.

#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../setuptab/SetupTabTestSupport.h"
#include "export/ExportSetupDialog.h"
#include "export/LockedSetupOptionsDialog.h"
#include "zarn/os/Path.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace exporttest {

namespace gw = zarn::gui::wx;
using vantic::exporting::ExportSaveUi;

// Answers the save steps with a fixed path (empty: cancel) and records what
// it was asked and what it was to show.
class RecordingSaveUi : public ExportSaveUi {
public:
    zarn::String answer;
    std::vector<SaveRequest> asked;
    std::vector<LockedSaveRequest> lockedAsked;
    std::vector<zarn::String> shown;

    zarn::String askSavePath(wxWindow*, SaveRequest& request) override
    {
        asked.push_back(request);
        if (!answer.empty())
            request.folder = zarn::parentPath(answer);
        return answer;
    }
    zarn::String askLockedSavePath(wxWindow*, LockedSaveRequest& request) override
    {
        lockedAsked.push_back(request);
        if (!answer.empty())
            request.folder = zarn::parentPath(answer);
        return answer;
    }
    void showInFolder(const zarn::String& path) override { shown.push_back(path); }
};

// Answers the lock options once the dialog runs modally.
class LockOptionsCatcher : public wxEventFilter {
public:
    explicit LockOptionsCatcher(std::function<void(vantic::exporting::LockedSetupOptionsDialog&)> answer)
        : answer_(std::move(answer))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~LockOptionsCatcher() override { wxEvtHandler::RemoveFilter(this); }
    LockOptionsCatcher(const LockOptionsCatcher&) = delete;
    LockOptionsCatcher& operator=(const LockOptionsCatcher&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG)
            if (auto* dialog = dynamic_cast<vantic::exporting::LockedSetupOptionsDialog*>(event.GetEventObject())) {
                ++asked;
                wxWeakRef<vantic::exporting::LockedSetupOptionsDialog> weak(dialog);
                wxTheApp->CallAfter([alive = alive_, answer = answer_, weak] {
                    if (*alive && weak)
                        answer(*weak);
                });
            }
        return Event_Skip;
    }
    int asked = 0;

private:
    std::function<void(vantic::exporting::LockedSetupOptionsDialog&)> answer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Embeds the source under the password, typed twice, and confirms.
inline void embedSourceUnder(vantic::exporting::LockedSetupOptionsDialog& options, const zarn::String& password)
{
    options.embedSourceCheck().SetValue(true);
    options.passwordEdit().setText(gw::toWx(password));
    options.confirmEdit().setText(gw::toWx(password));
    options.updateControls();
    if (options.okButton().IsEnabled())
        options.endDialog(wxID_OK);
}

// In one read: the test programs are not optimised, and a byte-wise copy of
// a padded 24 MB binary took seconds. A missing file reads as no bytes.
inline std::vector<uint8_t> exportTestBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

inline zarn::String exportTestText(const std::string& text)
{
    return zarn::fromUtf8(text.c_str());
}

// The program's user settings in a file of the test's own, installed as the
// application's while the test runs.
class ExportTestSettings : public vantic::settings::UserSettings {
public:
    void install(const std::string& path)
    {
        path_ = path;
        std::filesystem::remove(path_);
        setFilePath(zarn::fromUtf8(path.c_str()));
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return this; });
    }
    void uninstall()
    {
        zarn::setAppUserSettingsSource(nullptr);
        std::filesystem::remove(path_);
    }

private:
    std::string path_;
};

class ExportWindowTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        previousUi_ = vantic::exporting::setExportSaveUi(&ui_);
        // A folder of its own: another run of these tests may be under way.
        scratch_ = scratchDir_.dir() / "files";
        std::filesystem::create_directories(scratch_);
        settings_.install((scratchDir_.dir() / "settings.xml").string());
    }
    void TearDown() override
    {
        vantic::exporting::setExportSaveUi(previousUi_);
        SetupTabWindowTest::TearDown();
        settings_.uninstall();
        std::filesystem::remove_all(scratch_);
    }
    std::string file(const std::string& name) const { return (scratch_ / name).string(); }

    ExportTestSettings settings_;
    RecordingSaveUi ui_;
    ExportSaveUi* previousUi_ = nullptr;
    zarn::test::TempDir scratchDir_{"vantic-export"};
    std::filesystem::path scratch_;
};

} // namespace exporttest
