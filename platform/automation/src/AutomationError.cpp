/*
 * Turns error codes into the names clients see on the bus and back again through one table, so the
 * two lookups undo each other for the codes it lists.
 */
#include "platform/automation/AutomationError.h"

#include <array>
#include <utility>

namespace platform::automation {

namespace {
constexpr std::array<std::pair<ErrorCode, const char*>, 7> kNames{{
    {ErrorCode::Fail, "ZarnVanticStudio.Error.Fail"},
    {ErrorCode::InvalidArg, "ZarnVanticStudio.Error.InvalidArg"},
    {ErrorCode::Pointer, "ZarnVanticStudio.Error.Pointer"},
    {ErrorCode::NotImpl, "ZarnVanticStudio.Error.NotImpl"},
    {ErrorCode::Unexpected, "ZarnVanticStudio.Error.Unexpected"},
    {ErrorCode::OutOfMemory, "ZarnVanticStudio.Error.OutOfMemory"},
    {ErrorCode::MemberNotFound, "ZarnVanticStudio.Error.MemberNotFound"},
}};
} // namespace

const char* errorName(ErrorCode code) noexcept
{
    for (const auto& [c, name] : kNames)
        if (c == code)
            return name;
    // A code outside the table still gets a usable name; the string is a literal, so callers may
    // keep the pointer.
    return "ZarnVanticStudio.Error.Unexpected";
}

ErrorCode errorCodeOf(const std::string& name) noexcept
{
    for (const auto& [c, n] : kNames)
        if (name == n)
            return c;
    // A name from elsewhere, such as org.freedesktop.DBus.Error.NoReply, matches no row.
    return ErrorCode::Unexpected;
}

} // namespace platform::automation
