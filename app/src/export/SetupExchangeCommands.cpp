#include "export/SetupExchangeCommands.h"

#include <export/exchange/SetupXmlDocument.h>

#include <setup/document/SetupModel.h>

#include "files/SetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "frame/CommandGuard.h"
#include "settings/UserSettings.h"

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantic::exporting {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

const char16_t* const kXmlWildcard = u"XML Files (*.xml)|*.xml";
const char* const kExternalTool = "/opt/ZARN/KRV/krv";
const char* const kExternalToolName = "krv";

gw::Icon reportIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(String(name)).source());
}

class StandardSetupExchangeUi : public SetupExchangeUi {};

SetupExchangeUi*& installedUi()
{
    static SetupExchangeUi* ui = nullptr;
    return ui;
}

// The window over which the command's messages appear.
wxWindow* messageParent(wxWindow* fallback)
{
    if (wxWindow* focus = wxWindow::FindFocus())
        if (wxWindow* top = wxGetTopLevelParent(focus))
            return top;
    if (wxTheApp != nullptr && wxTheApp->GetTopWindow() != nullptr)
        return wxTheApp->GetTopWindow();
    return fallback;
}

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

zarn::String& externalToolLocation()
{
    static zarn::String location = zarn::fromUtf8(kExternalTool);
    return location;
}

} // namespace

SetupExchangeUi::~SetupExchangeUi() = default;

String SetupExchangeUi::askImportPath(wxWindow* parent, const String& title, const String& folder)
{
    gw::FileDialogOptions options;
    options.message = title;
    options.directory = folder;
    options.wildcard = zarn::translate(kXmlWildcard).str();
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!gw::runFileDialog(options, parent))
        return {};
    return options.path;
}

String SetupExchangeUi::askExportPath(wxWindow* parent, const String& title, const String& folder,
                                      const String& defaultName)
{
    gw::FileDialogOptions options;
    options.message = title;
    options.directory = folder;
    options.path = defaultName;
    options.wildcard = zarn::translate(kXmlWildcard).str();
    options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!gw::runFileDialog(options, parent))
        return {};
    return options.path;
}

int SetupExchangeUi::showReport(wxWindow* parent, const gw::TaskDialogParams& description)
{
    gw::TaskDialog dialog(parent, description);
    return dialog.ShowModal();
}

void SetupExchangeUi::openLog(const String& path)
{
    if (!zarn::openWithShell(path))
        zarn::logging::warning("SetupExchangeUi::openLog: the desktop did not open ", zarn::toUtf8(path));
}

SetupExchangeUi& setupExchangeUi()
{
    static StandardSetupExchangeUi standard;
    SetupExchangeUi* installed = installedUi();
    return installed != nullptr ? *installed : standard;
}

SetupExchangeUi* setSetupExchangeUi(SetupExchangeUi* ui)
{
    SetupExchangeUi* previous = installedUi();
    installedUi() = ui;
    return previous;
}

String setupExchangeLogPath(const String& xmlPath)
{
    return xmlPath + u".log";
}

SetupExchangeReport writeSetupExchangeLog(const SetupExchangeLog& log, const String& xmlPath, bool setupGiven,
                                          bool import)
{
    SetupExchangeReport report;
    report.logPath = setupExchangeLogPath(xmlPath);
    if (!log.empty()) {
        const std::string text = setupExchangeLogText(log);
        try {
            zarn::writeFileAtomically(
                report.logPath, [&](zarn::TStream& out) { out.write(text.data(), text.size()); },
                [&](zarn::AtomicWriteStep, const zarn::Exception& e) {
                    throw zarn::Exception(
                        zarn::translate(u"Could not write \"%0\": %1").arg(report.logPath).arg(e.message()).str());
                });
            report.logWritten = true;
        } catch (const zarn::Exception& e) {
            report.logFailure = e.message();
            zarn::logging::error("reportSetupExchange: ", zarn::toUtf8(e.message()));
        }
    }
    if (!setupGiven)
        report.form = SetupExchangeReport::ImportFailed;
    else if (log.hasErrors() || log.hasWarnings())
        report.form = import ? SetupExchangeReport::ImportedWithProblems : SetupExchangeReport::ExportedWithProblems;
    report.errors = log.hasErrors();
    return report;
}

gw::TaskDialogParams setupExchangeReportDescription(const SetupExchangeReport& report, const String& title)
{
    gw::TaskDialogParams description;
    description.title = title;
    switch (report.form) {
    case SetupExchangeReport::ImportFailed:
        description.icon = reportIcon(u"error.48x48.png");
        description.instruction = zarn::translate(u"Failed to import setup").str();
        description.content = zarn::translate(u"Some errors or incompatibilies were encountered during import.").str();
        break;
    // An exchange whose log holds errors lost what they name: its title says so.
    case SetupExchangeReport::ImportedWithProblems:
        description.icon = reportIcon(u"warning.48x48.png");
        if (report.errors) {
            description.instruction = zarn::translate(u"Setup imported with errors").str();
            description.content =
                zarn::translate(u"The setup was imported, but what the log's errors name is missing from it.").str();
        } else {
            description.instruction = zarn::translate(u"Setup imported with warnings").str();
            description.content = zarn::translate(u"The setup was imported; the log lists warnings about it.").str();
        }
        break;
    case SetupExchangeReport::ExportedWithProblems:
        description.icon = reportIcon(u"warning.48x48.png");
        if (report.errors) {
            description.instruction = zarn::translate(u"Setup exported with errors").str();
            description.content =
                zarn::translate(u"The setup was exported, but what the log's errors name is missing from the document.")
                    .str();
        } else {
            description.instruction = zarn::translate(u"Setup exported with warnings").str();
            description.content =
                zarn::translate(u"The setup was exported; the log lists warnings, such as what the document cannot "
                                u"carry.")
                    .str();
        }
        break;
    case SetupExchangeReport::Nothing:
        break;
    }
    if (!report.logFailure.empty())
        description.content += u"\n\n" + report.logFailure;
    // A log that was never written is not offered.
    if (report.logWritten)
        description.commandLinks.push_back({kOpenLogId, zarn::translate(u"Open Log").str(), false, 0,
                                            reportIcon(u"folder-open.png"),
                                            zarn::translate(u"Open the log file in the default text editor.").str()});
    description.buttons.push_back({wxID_OK, String(), true, 0, gw::Icon(), String()});
    return description;
}

void reportSetupExchange(wxWindow* parent, const SetupExchangeLog& log, const String& xmlPath, bool setupGiven,
                         bool import)
{
    const SetupExchangeReport report = writeSetupExchangeLog(log, xmlPath, setupGiven, import);
    if (report.form == SetupExchangeReport::Nothing)
        return;
    SetupExchangeUi& ui = setupExchangeUi();
    const int answer = ui.showReport(parent, setupExchangeReportDescription(report, AppMainFrame::productTitle()));
    if (answer == kOpenLogId && report.logWritten)
        ui.openLog(report.logPath);
}

String defaultSetupXmlName(const String& setupPath)
{
    if (setupPath.empty())
        return {};
    return zarn::fileStemAll(setupPath) + u".xml";
}

String findExternalTool(const String& installed, std::string_view searchPath)
{
    if (!installed.empty() && isExecutableFile(zarn::toUtf8(installed)))
        return installed;
    for (size_t begin = 0; begin <= searchPath.size();) {
        const size_t end = std::min(searchPath.find(':', begin), searchPath.size());
        const std::string_view folder = searchPath.substr(begin, end - begin);
        // An empty entry is the working folder, which is never searched here.
        if (!folder.empty()) {
            const std::string candidate = std::string(folder) + "/" + kExternalToolName;
            if (isExecutableFile(candidate))
                return zarn::fromUtf8(candidate);
        }
        begin = end + 1;
    }
    return {};
}

String externalToolPath()
{
    const char* path = std::getenv("PATH");
    return findExternalTool(externalToolLocation(), path != nullptr ? path : "");
}

String setExternalToolLocation(const String& path)
{
    String previous = externalToolLocation();
    externalToolLocation() = path.empty() ? zarn::fromUtf8(kExternalTool) : path;
    return previous;
}

void startExternalTool(const String& tool, const String& setupPath)
{
    std::string argument = zarn::toUtf8(setupPath);
    // A relative path that starts with "-" would be taken for an option.
    if (!argument.empty() && argument.front() == '-')
        argument.insert(0, "./");
    errno = 0;
    if (zarn::runProcess({zarn::toUtf8(tool), argument}, false) != 0) {
        const int error = errno != 0 ? errno : ENOEXEC;
        throw zarn::Exception(zarn::translate(u"Could not start \"%0\": %1")
                                  .arg(tool)
                                  .arg(zarn::fromUtf8(std::strerror(error)))
                                  .str());
    }
}

void runImportXmlCommand(AppMainFrame& frame)
{
    zarn::logging::info("AppMainFrame::onImportXml");
    if (!frame.fileCommands().checkAndPromptSaveSetup())
        return;
    const String folder = settings::readFolderSetting(settings::UserSettings::instance(), u"xml", u"Xml");
    const String path =
        setupExchangeUi().askImportPath(&frame, zarn::translate(u"Import Setup from XML").str(), folder);
    if (path.empty())
        return;
    wxWindow* parent = messageParent(&frame);
    const frame::CommandGuard guard(parent);
    guard.run([&] {
        // The new setup's one step is recorded apart and joins the program's
        // history once the setup is the open one.
        zarn::CommandHistory steps;
        SetupXmlImport result;
        {
            wxBusyCursor busy;
            result = importDisplaySetupXml(path, &steps);
        }
        if (result.first) {
            frame.fileCommands().setSetup(result.first);
            zarn::CommandHistory& history = zarn::CommandHistory::instance();
            for (std::unique_ptr<zarn::Command>& step : steps.takeUndoCommands())
                history.addUndoCommand(std::move(step));
            frame.refreshActionStates();
        }
        reportSetupExchange(parent, result.second, path, static_cast<bool>(result.first), true);
    });
}

void runExportXmlCommand(AppMainFrame& frame)
{
    zarn::logging::info("AppMainFrame::onExportXml");
    const std::shared_ptr<SetupModel> setup = frame.setup();
    if (!setup)
        return;
    const String folder = settings::UserSettings::instance().getLastFolder(u"xml", u"Xml");
    const String path = setupExchangeUi().askExportPath(&frame, zarn::translate(u"Export Setup to XML").str(), folder,
                                                        defaultSetupXmlName(setup->path()));
    if (path.empty())
        return;
    wxWindow* parent = messageParent(&frame);
    const frame::CommandGuard guard(parent);
    guard.run([&] {
        SetupExchangeLog log;
        {
            wxBusyCursor busy;
            log = exportDisplaySetupXml(*setup, path);
        }
        reportSetupExchange(parent, log, path, true, false);
    });
}

void runEditOpaliteCommand(AppMainFrame& frame)
{
    zarn::logging::info("AppMainFrame::onEditOpalite");
    const frame::CommandGuard guard(&frame);
    guard.run([&] {
        std::shared_ptr<SetupModel> setup = frame.setup();
        if (!setup)
            return;
        // The tool reads the file: unsaved edits, or a setup without a file, are saved first.
        if ((setup->isModified() || setup->path().empty()) && !frame.fileCommands().saveSetupAs())
            return;
        setup = frame.setup();
        const String tool = externalToolPath();
        if (!setup || tool.empty() || setup->path().empty())
            return;
        startExternalTool(tool, setup->path());
    });
}

} // namespace vantic::exporting
