#include "export/locked/LockedSetupKey.h"

#include "zarn/crypto/Uuid.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vantic::exporting {

namespace {

struct LockedKeyState {
    std::mutex mutex;
    std::optional<LockedBinaryKey> key;
};

LockedKeyState& lockedKeyState()
{
    static LockedKeyState state;
    return state;
}

} // namespace

std::optional<LockedBinaryKey> parseLockedBinaryKey(std::string_view hex)
{
    LockedBinaryKey key{};
    const auto isDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (hex.size() != key.size() * 2 || !std::all_of(hex.begin(), hex.end(), isDigit))
        return std::nullopt;
    // Two halves of the packed form the store's identifiers use.
    zarn::packedToBytes(hex.substr(0, 32), key.data());
    zarn::packedToBytes(hex.substr(32), key.data() + 16);
    return key;
}

LockedBinaryKey builtInLockedBinaryKey()
{
#ifdef VANTIC_LOCKED_BINARY_KEY_HEX
    // The build checked the digits; a bad one would fail every locked setup.
    static const LockedBinaryKey built = parseLockedBinaryKey(VANTIC_LOCKED_BINARY_KEY_HEX).value();
    return built;
#else
    return kDefaultLockedBinaryKey;
#endif
}

LockedBinaryKey lockedBinaryKey()
{
    LockedKeyState& state = lockedKeyState();
    std::lock_guard lock(state.mutex);
    return state.key ? *state.key : builtInLockedBinaryKey();
}

void setLockedBinaryKey(const LockedBinaryKey& key)
{
    LockedKeyState& state = lockedKeyState();
    std::lock_guard lock(state.mutex);
    state.key = key;
}

} // namespace vantic::exporting
