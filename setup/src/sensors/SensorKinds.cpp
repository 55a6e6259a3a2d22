/*
 * Sorts sensor type numbers into groups by looking them up in fixed tables or comparing them
 * directly; no item or other state is involved. The groups overlap, so one kind can answer true to
 * several questions.
 */
#include <setup/sensors/SensorKinds.h>

#include <setup/channels/ChannelTypeInfo.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <array>

namespace {

template <size_t N>
bool among(const std::array<uint16_t, N>& kinds, uint16_t kind) noexcept
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The array size must match the number of names. A larger size would pad the array with zeros, and
// kind 0 would then count as a member.
constexpr std::array<uint16_t, 21> kInstanceKinds{
    TID_FUEL,       TID_DIST_COUNTDOWN, TID_TIME_OF_DAY,     TID_STOPWATCH,   TID_USER_MODIFIER, TID_VX99_DISTANCE,
    TID_FREEZE,     TID_INTEGRATOR,     TID_IF_SENSOR,       TID_HISTORY_STRING, TID_CASE,       TID_EVENT_MGR,
    TID_CAN_OUTPUT_SSR, TID_ETA_SSR,    TID_TOGGLE_SSR,      TID_CD_TIMER_SSR, TID_TIMEOUT_SSR,  TID_COLOUR_GRADIENT,
    TID_AUDIO_CONTROL, TID_PDU_CONTROL, TID_VALUE_OUT_OF_RANGE};
// Not a subset of the instance kinds: TID_TXT_MSG_SSR and TID_MENU_SSR appear here only.
constexpr std::array<uint16_t, 12> kStatefulKinds{TID_FUEL,          TID_DIST_COUNTDOWN, TID_TIME_OF_DAY,
                                                  TID_STOPWATCH,     TID_USER_MODIFIER,  TID_VX99_DISTANCE,
                                                  TID_FREEZE,        TID_HISTORY_STRING, TID_TXT_MSG_SSR,
                                                  TID_TOGGLE_SSR,    TID_CD_TIMER_SSR,   TID_MENU_SSR};
constexpr std::array<uint16_t, 8> kFilterKinds{TID_MAX,           TID_MIN,         TID_AVERAGE,
                                               TID_LIMIT_FILTER,  TID_RATE_FILTER, TID_TIME_FILTER_SSR,
                                               TID_TIMEOUT_SSR,   TID_VALUE_OUT_OF_RANGE};

} // namespace

bool isInstanceSensorKind(uint16_t kind) noexcept
{
    return among(kInstanceKinds, kind);
}

bool isStatefulSensorKind(uint16_t kind) noexcept
{
    return among(kStatefulKinds, kind);
}

bool isFilterSensorKind(uint16_t kind) noexcept
{
    return among(kFilterKinds, kind);
}

bool isFilterWithResetKind(uint16_t kind) noexcept
{
    // These three are also in kFilterKinds, so a kind accepted here is a filter as well.
    return kind == TID_MAX || kind == TID_MIN || kind == TID_AVERAGE;
}

bool isTimerSensorKind(uint16_t kind) noexcept
{
    return kind == TID_STOPWATCH || kind == TID_CD_TIMER_SSR || kind == TID_PERFORMANCE_TIMER;
}

bool isModifierKind(uint16_t kind) noexcept
{
    return isFilterSensorKind(kind);
}

bool isTextSensorKind(uint16_t kind) noexcept
{
    // Kind 0 is turned away before the lookup, so the table's answer for no type cannot make it
    // text.
    return kind != 0 && ChannelTypeInfo::fromTid(kind).outputType == 2;
}
