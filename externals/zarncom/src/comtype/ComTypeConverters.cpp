// The tables of the 118 converter routines and the selectors that pick one.

#include "zarncom/comtype/ComTypeConverters.h"

#include <utility>

namespace zarncom {

namespace {

using Stage = ComType::Stage;
using RawKind = ComType::RawKind;
using Routine = ComType::Routine;

// [user scalar][rounded]
template <bool M, Stage S>
constexpr std::array<Routine, 4> forwardMembers()
{
    return {&ComType::ToEngineeringConverter<M, S, false, false>::run,
            &ComType::ToEngineeringConverter<M, S, false, true>::run,
            &ComType::ToEngineeringConverter<M, S, true, false>::run,
            &ComType::ToEngineeringConverter<M, S, true, true>::run};
}

template <bool M, size_t... I>
constexpr std::array<std::array<Routine, 4>, ComType::kStageCount> forwardStages(std::index_sequence<I...>)
{
    return {forwardMembers<M, Stage(I)>()...};
}

constexpr std::array<std::array<std::array<Routine, 4>, ComType::kStageCount>, 2> kForward = {
    forwardStages<false>(std::make_index_sequence<ComType::kStageCount>{}),
    forwardStages<true>(std::make_index_sequence<ComType::kStageCount>{})};

// [raw kind]; the axis-source and function-table stages have one member.
template <bool U, Stage S>
constexpr std::array<Routine, 3> inverseMembers()
{
    if constexpr (S == Stage::AxisSource || S == Stage::FunctionTable) {
        constexpr Routine only = &ComType::ToRawConverter<U, S, RawKind::Floating>::run;
        return {only, only, only};
    } else {
        return {&ComType::ToRawConverter<U, S, RawKind::Unsigned>::run,
                &ComType::ToRawConverter<U, S, RawKind::Signed>::run,
                &ComType::ToRawConverter<U, S, RawKind::Floating>::run};
    }
}

template <bool U, size_t... I>
constexpr std::array<std::array<Routine, 3>, ComType::kStageCount> inverseStages(std::index_sequence<I...>)
{
    return {inverseMembers<U, Stage(I)>()...};
}

constexpr std::array<std::array<std::array<Routine, 3>, ComType::kStageCount>, 2> kInverse = {
    inverseStages<false>(std::make_index_sequence<ComType::kStageCount>{}),
    inverseStages<true>(std::make_index_sequence<ComType::kStageCount>{})};

constexpr std::array<Routine, 72> flattenForward()
{
    std::array<Routine, 72> all{};
    size_t n = 0;
    for (const auto& byStage : kForward)
        for (const auto& members : byStage)
            for (Routine r : members)
                all[n++] = r;
    return all;
}

constexpr std::array<Routine, 46> flattenInverse()
{
    std::array<Routine, 46> all{};
    size_t n = 0;
    for (const auto& byStage : kInverse)
        for (size_t s = 0; s < ComType::kStageCount; ++s) {
            const size_t members = s < 2 ? 1 : 3;
            for (size_t k = 0; k < members; ++k)
                all[n++] = byStage[s][k];
        }
    return all;
}

constexpr std::array<Routine, 72> kAllForward = flattenForward();
constexpr std::array<Routine, 46> kAllInverse = flattenInverse();

} // namespace

std::span<const Routine> ComType::toEngineeringRoutines() noexcept { return kAllForward; }
std::span<const Routine> ComType::toRawRoutines() noexcept { return kAllInverse; }

ComType::Stage ComType::conversionStage(ICalibration* cal)
{
    if (convertsThroughAxisSource(cal))
        return Stage::AxisSource;
    if (functionTable_.get() != nullptr)
        return Stage::FunctionTable;
    const bool realScaling = (gain_.code() & ScalarValue::kFloatingBit) != 0 &&
                             (offset_.code() & ScalarValue::kFloatingBit) != 0;
    if (isReciprocal_ != 0)
        return realScaling ? Stage::ReciprocalDouble : Stage::ReciprocalValue;
    // By value for the scale (NaN is not 1), by payload bits for the rest.
    if (gain_.toDouble() == 1.0 && offset_.payload() == 0)
        return denominator_.payload() == 0 ? Stage::Identity : Stage::DenominatorOnly;
    if (denominator_.payload() != 0)
        return Stage::LinearDenominator;
    return realScaling ? Stage::LinearDouble : Stage::LinearValue;
}

ComType::RawKind ComType::rawKind(ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if ((type & ScalarValue::kFloatingBit) != 0)
        return RawKind::Floating;
    return isSigned(cal) ? RawKind::Signed : RawKind::Unsigned;
}

template <bool Masked, ComType::Stage S>
ComType::Converter ComType::selectToEngineeringForUserScalar(ICalibration* cal)
{
    const size_t rounded = hasFractionalValues(cal) ? 0 : 1;
    if (enabledUserScalar(cal) != nullptr) {
        if (!linkedUserScalar_)
            return Converter::none();
        return Converter::of(kForward[Masked][size_t(S)][2 + rounded]);
    }
    return Converter::of(kForward[Masked][size_t(S)][rounded]);
}

template <bool WithUserScalar, ComType::Stage S>
ComType::Converter ComType::selectToRawForRawKind(ICalibration* cal)
{
    if constexpr (S == Stage::AxisSource || S == Stage::FunctionTable)
        return Converter::of(kInverse[WithUserScalar][size_t(S)][0]);
    else
        return Converter::of(kInverse[WithUserScalar][size_t(S)][size_t(rawKind(cal))]);
}

namespace {

template <typename Select, size_t... I>
ComType::Converter byStage(Stage stage, Select&& select, std::index_sequence<I...>)
{
    ComType::Converter result;
    ((stage == Stage(I) ? (void)(result = select(std::integral_constant<size_t, I>{})) : (void)0), ...);
    return result;
}

} // namespace

template <bool Masked>
ComType::Converter ComType::selectToEngineeringConverter(ICalibration* cal)
{
    return byStage(
        conversionStage(cal),
        [&](auto i) { return selectToEngineeringForUserScalar<Masked, Stage(decltype(i)::value)>(cal); },
        std::make_index_sequence<kStageCount>{});
}

template <bool WithUserScalar>
ComType::Converter ComType::selectToRawConverter(ICalibration* cal)
{
    return byStage(
        conversionStage(cal),
        [&](auto i) { return selectToRawForRawKind<WithUserScalar, Stage(decltype(i)::value)>(cal); },
        std::make_index_sequence<kStageCount>{});
}

template ComType::Converter ComType::selectToEngineeringConverter<false>(ICalibration*);
template ComType::Converter ComType::selectToEngineeringConverter<true>(ICalibration*);
template ComType::Converter ComType::selectToRawConverter<false>(ICalibration*);
template ComType::Converter ComType::selectToRawConverter<true>(ICalibration*);

void ComType::prepareConverters(ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if (type != 0)
        prepare(cal);
    chosenRawType_ = type;
    chosenLowest_ = ScalarValue::lowest(type);
    chosenHighest_ = ScalarValue::highest(type);
    chosenLowestD_ = chosenLowest_.toDouble();
    chosenHighestD_ = chosenHighest_.toDouble();
    if (hasEnumeration(cal) && !isSigned(cal)) {
        widthMask_ = widthMaskOf(type & ScalarValue::kSizeBits);
        toEngineering_ = selectToEngineeringConverter<true>(cal);
    } else {
        toEngineering_ = selectToEngineeringConverter<false>(cal);
    }
    UserScalar* scalar = enabledUserScalar(cal);
    if (scalar != nullptr)
        toRaw_ = linkedUserScalar_ ? selectToRawConverter<true>(cal) : Converter::none();
    else
        toRaw_ = selectToRawConverter<false>(cal);
}

ScalarValue ComType::forwardStage(Stage stage, const ScalarValue& value, ICalibration* cal)
{
    switch (stage) {
    case Stage::AxisSource:
        return forwardAt<Stage::AxisSource>(value, cal);
    case Stage::FunctionTable:
        return forwardAt<Stage::FunctionTable>(value, cal);
    case Stage::ReciprocalDouble:
        return forwardAt<Stage::ReciprocalDouble>(value, cal);
    case Stage::ReciprocalValue:
        return forwardAt<Stage::ReciprocalValue>(value, cal);
    case Stage::Identity:
        return value;
    case Stage::DenominatorOnly:
        return forwardAt<Stage::DenominatorOnly>(value, cal);
    case Stage::LinearDouble:
        return forwardAt<Stage::LinearDouble>(value, cal);
    case Stage::LinearValue:
        return forwardAt<Stage::LinearValue>(value, cal);
    case Stage::LinearDenominator:
        return forwardAt<Stage::LinearDenominator>(value, cal);
    }
    return value;
}

ScalarValue ComType::inverseStage(Stage stage, const ScalarValue& value, ICalibration* cal)
{
    switch (stage) {
    case Stage::AxisSource:
        return inverseAt<Stage::AxisSource>(value, cal);
    case Stage::FunctionTable:
        return inverseAt<Stage::FunctionTable>(value, cal);
    case Stage::ReciprocalDouble:
        return inverseAt<Stage::ReciprocalDouble>(value, cal);
    case Stage::ReciprocalValue:
        return inverseAt<Stage::ReciprocalValue>(value, cal);
    case Stage::Identity:
        return value;
    case Stage::DenominatorOnly:
        return inverseAt<Stage::DenominatorOnly>(value, cal);
    case Stage::LinearDouble:
        return inverseAt<Stage::LinearDouble>(value, cal);
    case Stage::LinearValue:
        return inverseAt<Stage::LinearValue>(value, cal);
    case Stage::LinearDenominator:
        return inverseAt<Stage::LinearDenominator>(value, cal);
    }
    return value;
}

ScalarValue ComType::rawKindStage(RawKind kind, const ScalarValue& value) const noexcept
{
    switch (kind) {
    case RawKind::Unsigned:
        return rawKindAt<RawKind::Unsigned>(value);
    case RawKind::Signed:
        return rawKindAt<RawKind::Signed>(value);
    case RawKind::Floating:
        break;
    }
    return value;
}

} // namespace zarncom
