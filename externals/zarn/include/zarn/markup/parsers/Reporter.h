#pragma once
// Where a parser given a reporter sends its errors instead of throwing them.

#include <deque>

#include "zarn/markup/parsers/ErrorInfo.h"

namespace zarn::parsers {

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void report(const ErrorInfo& message) = 0;
};

// Keeps every message in order; not ok once a message with a code other than
// 0 came.
class ListReporter : public Reporter {
public:
    void report(const ErrorInfo& message) override;
    const std::deque<ErrorInfo>& messages() const { return messages_; }
    bool ok() const { return ok_; }
    void clear();

private:
    std::deque<ErrorInfo> messages_;
    bool ok_ = true;
};

// Throws ReporterError for errors (codes 1 to 3999); ignores code 0 and the
// warnings from 4000 on.
class ThrowingReporter : public Reporter {
public:
    void report(const ErrorInfo& message) override;
};

} // namespace zarn::parsers
