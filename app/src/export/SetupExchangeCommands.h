#pragma once
// The File menu's XML setup exchange and the external engineering tool:
// "Import Setup from XML...", "Export Setup to XML..." and "Edit Opalite",
// the ".log" written beside the XML file and the report shown afterwards.

#include <export/exchange/SetupExchangeLog.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"

#include <memory>
#include <string_view>

class AppMainFrame;
class SetupModel;
class wxWindow;

namespace vantic::exporting {

// What the commands ask of the user and of the desktop; tests install answers of their own.
class SetupExchangeUi {
public:
    virtual ~SetupExchangeUi();
    // The existing XML file to import, or empty when cancelled.
    virtual zarn::String askImportPath(wxWindow* parent, const zarn::String& title, const zarn::String& folder);
    // The XML file to write, or empty when cancelled; an existing one was confirmed.
    virtual zarn::String askExportPath(wxWindow* parent, const zarn::String& title, const zarn::String& folder,
                                       const zarn::String& defaultName);
    // The report; the id of the button or link pressed.
    virtual int showReport(wxWindow* parent, const zarn::gui::wx::TaskDialogParams& description);
    // The log in the desktop's text editor (xdg-open); a program the desktop lacks is told in a box.
    virtual void openLog(const zarn::String& path);
};

SetupExchangeUi& setupExchangeUi();
// Installs ui (not owned); null restores the standard one. The previous one.
SetupExchangeUi* setSetupExchangeUi(SetupExchangeUi* ui);

// "Open Log" of the report.
inline constexpr int kOpenLogId = 5000;

// The log of an exchange: the XML file's path with ".log" after its extension.
zarn::String setupExchangeLogPath(const zarn::String& xmlPath);

// What the report shows after an exchange.
struct SetupExchangeReport {
    enum Form { Nothing, ImportFailed, ImportedWithProblems, ExportedWithProblems };
    Form form = Nothing;
    // The log holds an error: something of the setup or the document is missing.
    bool errors = false;
    zarn::String logPath;
    // The log file holds this exchange's messages; "Open Log" is offered only then.
    bool logWritten = false;
    // Why the log could not be written, in this system's words; empty when it was.
    zarn::String logFailure;
};

// Writes the log (anew) when the exchange left messages and decides the form.
SetupExchangeReport writeSetupExchangeLog(const SetupExchangeLog& log, const zarn::String& xmlPath, bool setupGiven,
                                          bool import);
zarn::gui::wx::TaskDialogParams setupExchangeReportDescription(const SetupExchangeReport& report,
                                                                    const zarn::String& title);
// The log and the report; "Open Log" opens the log with the desktop.
void reportSetupExchange(wxWindow* parent, const SetupExchangeLog& log, const zarn::String& xmlPath, bool setupGiven,
                         bool import);

// The export's proposed name: the setup file's name with every extension
// removed, followed by ".xml"; empty for a setup without a file.
zarn::String defaultSetupXmlName(const zarn::String& setupPath);

// The external engineering tool: its installed place (/opt/ZARN/KRV/krv),
// else krv on PATH, else empty (the command is greyed then).
zarn::String externalToolPath();
// The same search over a fixed place and a PATH value.
zarn::String findExternalTool(const zarn::String& installed, std::string_view searchPath);
// Moves the installed place (tests); empty puts /opt/ZARN/KRV/krv back. The previous one.
zarn::String setExternalToolLocation(const zarn::String& path);
// Starts the tool on the file: the path is its one argument, no shell is
// involved, so no character of it changes the command. zarn::Exception
// naming the tool and the reason when it could not be started.
void startExternalTool(const zarn::String& tool, const zarn::String& setupPath);

// The File menu's commands, in the frame's command guard.
void runImportXmlCommand(AppMainFrame& frame);
void runExportXmlCommand(AppMainFrame& frame);
void runEditOpaliteCommand(AppMainFrame& frame);

} // namespace vantic::exporting
