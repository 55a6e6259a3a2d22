/*
 * Stamps, formats and stores the messages posted for the user. The two post functions build a
 * message of level 1 or 2 and pass it to the one shared list, whose add writes the log, stores the
 * row and then signals the listeners. Copy-data reports take the error path once
 * listCopyDataReports has installed postAppLogMessage as their reporter.
 */
#include "log/AppLogMessage.h"

#include <opalite/CopyData.h>

#include <stdexcept>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace vantic::log {

AppLogMessage::AppLogMessage(int level, const zarn::String& text) : level(level), text(text)
{
    try {
        time = zarn::localTimeNow();
    } catch (const std::exception&) {
        // No local time: the Time column stays empty.
    }
}

zarn::String AppLogMessage::levelName() const
{
    switch (level) {
    case 1:
        return u"Error";
    case 2:
        return u"Warning";
    case 3:
        return u"Info";
    case 4:
        return u"Debug";
    default:
        return {};
    }
}

// A julianDay of 0 counts as no time, which is how a failed clock read in the constructor ends as
// an empty text.
zarn::String AppLogMessage::timeText() const { return time.julianDay == 0 ? zarn::String() : zarn::formatDateTime(time); }

zarn::String AppLogMessage::toText() const
{
    return zarn::format(u"%0: %1: %2").arg(timeText()).arg(levelName()).arg(text).str();
}

namespace {

// A read-only text column: display and edit roles give the text.
template <typename Text>
zarn::FieldTraitsColumn<AppLogMessage> appLogColumn(const char16_t* header, Text text)
{
    zarn::FieldTraitsColumn<AppLogMessage> column;
    // The column outlives this call, so the lambda copies the pointer; the characters behind it
    // must last as long, as literals do.
    column.headerTextFn = [header] { return zarn::translate(header).str(); };
    column.textFn = text;
    column.roleTextFns[zarn::kEditRole] = text;
    column.roleValueFns[zarn::kDisplayRole] = [text](const AppLogMessage& row) { return zarn::Variant(text(row)); };
    return column;
}

} // namespace

AppLogMessageTraits::AppLogMessageTraits()
{
    columns.push_back(appLogColumn(u"Time", [](const AppLogMessage& message) { return message.timeText(); }));
    columns.push_back(appLogColumn(u"Type", [](const AppLogMessage& message) { return message.levelName(); }));
    columns.push_back(appLogColumn(u"Message", [](const AppLogMessage& message) { return message.text; }));
}

void AppLogMessageList::add(const AppLogMessage& message)
{
    // Without a logger the message still reaches the list.
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->writeLevel(message.level, message.text);
    append(message);
    // Emitted after the append, so a listener already finds the row in the list.
    messageAdded.emit(message);
}

AppLogMessageList& appLogMessages()
{
    static AppLogMessageList list;
    return list;
}

void postAppLogMessage(const zarn::String& text) { appLogMessages().add(AppLogMessage::error(text)); }

void postAppLogWarning(const zarn::String& text) { appLogMessages().add(AppLogMessage::warning(text)); }

void listCopyDataReports()
{
    Opalite5::setCopyDataReporter(postAppLogMessage);
}

} // namespace vantic::log
