#pragma once
// The messages of one XML setup exchange, in the order they arose. The
// exchange itself files only errors and warnings; the report that writes the
// ".log" beside the XML file knows two more levels.

#include "zarn/base/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SetupExchangeMessage {
    enum Severity : int32_t { Error = 1, Warning = 2, Info = 3, Debug = 4 };

    int32_t severity = Error;
    zarn::String text;

    friend bool operator==(const SetupExchangeMessage&, const SetupExchangeMessage&) = default;
};

class SetupExchangeLog {
public:
    void add(int32_t severity, const zarn::String& text) { messages_.push_back({severity, text}); }
    void addError(const zarn::String& text) { add(SetupExchangeMessage::Error, text); }
    void addWarning(const zarn::String& text) { add(SetupExchangeMessage::Warning, text); }

    const std::vector<SetupExchangeMessage>& messages() const noexcept { return messages_; }
    bool empty() const noexcept { return messages_.empty(); }
    size_t size() const noexcept { return messages_.size(); }
    bool hasErrors() const noexcept { return has(SetupExchangeMessage::Error); }
    bool hasWarnings() const noexcept { return has(SetupExchangeMessage::Warning); }
    // How many messages carry exactly this text.
    size_t count(const zarn::String& text) const noexcept;

private:
    bool has(int32_t severity) const noexcept;

    std::vector<SetupExchangeMessage> messages_;
};

// "ERROR: ", "WARNING: ", "INFO: " or "DEBUG: "; empty for any other level.
const char* setupExchangeLogPrefix(int32_t severity) noexcept;
// The log file's text: one line per message, its prefix, the text in UTF-8
// and a line feed.
std::string setupExchangeLogText(const SetupExchangeLog& log);
