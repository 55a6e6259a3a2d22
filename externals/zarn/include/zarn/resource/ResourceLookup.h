#pragma once
// Finding embedded pictures by name, and the bounded report of the ones that
// are missing or broken: a process logs at most kMaxResourceReports of them.

#include <cstdint>

#include "zarn/base/String.h"
#include "zarn/markup/SvgDocument.h"

namespace zarn {

inline constexpr uint32_t kMaxResourceReports = 1024;

// Writes the line at the level (1 Error, 2 Warning) while fewer than
// kMaxResourceReports reports were made; counts the report even without a log.
void reportResourceFailure(int level, const String& text);
uint32_t resourceReportCount() noexcept;

// The parsed "svg" resource of the name, or an empty document (reported).
SvgDocument::Handle FindSvg(const String& name);

namespace detail {
// Tests start from a known count.
void setResourceReportCount(uint32_t count) noexcept;
} // namespace detail

} // namespace zarn
