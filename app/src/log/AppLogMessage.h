#pragma once
// Messages the program posts for the user without interrupting the work (a
// gauge that cannot load, clipboard data without its root): each is written
// to the log file at once and kept, for the rest of the run, in one list that
// a grid shows with the columns Time, Type and Message.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/text/DateTime.h"

namespace vantic::log {

struct AppLogMessage {
    AppLogMessage() = default;
    // Takes the current local time.
    AppLogMessage(int level, const zarn::String& text);
    static AppLogMessage error(const zarn::String& text) { return {1, text}; }
    static AppLogMessage warning(const zarn::String& text) { return {2, text}; }

    // "Error", "Warning", "Info", "Debug"; empty for any other level.
    zarn::String levelName() const;
    // The time as the Time column shows it; empty when it cannot be formed.
    zarn::String timeText() const;
    // "<time>: <level name>: <text>".
    zarn::String toText() const;

    int level = 0;
    zarn::DateTime time;
    zarn::String text;
};

struct AppLogMessageTraits : zarn::ModelTraits<AppLogMessage> {
    AppLogMessageTraits();
};

class AppLogMessageList : public zarn::DequeModel<AppLogMessage, AppLogMessageTraits> {
public:
    // Writes the message to the process log when there is one, appends it and
    // tells the views and the listeners.
    void add(const AppLogMessage& message);

    zarn::Signal<const AppLogMessage&> messageAdded;
};

// The process-wide list, made on first use. GUI thread.
AppLogMessageList& appLogMessages();
void postAppLogMessage(const zarn::String& text);
void postAppLogWarning(const zarn::String& text);
// What copy data from the clipboard cannot give ("Opalite could not
// deserialize data object" ...) is posted here as an error.
void listCopyDataReports();

} // namespace vantic::log
