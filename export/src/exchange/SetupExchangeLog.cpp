/*
 * Searches the exchange log by text or severity and renders it as UTF-8 lines.
 */
#include <export/exchange/SetupExchangeLog.h>

#include <algorithm>

size_t SetupExchangeLog::count(const zarn::String& text) const noexcept
{
    return static_cast<size_t>(std::count_if(messages_.begin(), messages_.end(),
                                             [&](const SetupExchangeMessage& m) { return m.text == text; }));
}

bool SetupExchangeLog::has(int32_t severity) const noexcept
{
    return std::any_of(messages_.begin(), messages_.end(),
                       [severity](const SetupExchangeMessage& m) { return m.severity == severity; });
}

const char* setupExchangeLogPrefix(int32_t severity) noexcept
{
    switch (severity) {
    case SetupExchangeMessage::Error:
        return "ERROR: ";
    case SetupExchangeMessage::Warning:
        return "WARNING: ";
    case SetupExchangeMessage::Info:
        return "INFO: ";
    case SetupExchangeMessage::Debug:
        return "DEBUG: ";
    default:
        // An unlisted severity gets an empty prefix, so its message still appears in the text.
        return "";
    }
}

std::string setupExchangeLogText(const SetupExchangeLog& log)
{
    // Messages keep the log's order and each ends with a newline, the last one too; an empty log
    // gives an empty string. A message with line breaks of its own carries the prefix on its first
    // line only.
    std::string text;
    for (const SetupExchangeMessage& message : log.messages()) {
        text += setupExchangeLogPrefix(message.severity);
        text += zarn::toUtf8(message.text);
        text += '\n';
    }
    return text;
}
