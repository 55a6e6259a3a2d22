#include "zarncom/pins/PinRouting.h"

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/comtype/ComType.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

int32_t routingTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint64_t routingKey(const DataRef& ref)
{
    return (uint64_t(ref.addressExtension) << 48) + ((uint64_t(ref.size) << 32) | ref.address);
}

std::string routingMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const zarn::Exception*>(&e))
        return zarn::toUtf8(own->message());
    return e.what();
}

// Compiles and runs a script for the calibration; compile errors throw.
bool routingRun(const std::string& script, ICalibration* calibration, double& result)
{
    std::unique_ptr<FormulaA2LVM> machine;
    zarn::parsers::ThrowingReporter reporter;
    if (!compileFormula(machine, script, calibration, reporter))
        return false;
    result = runFormula(machine);
    return true;
}

} // namespace

zarn::String pullupTextOf(int32_t ohms)
{
    if (ohms == 0)
        return {};
    const zarn::String mark = ohms > 0 ? u"↑PU" : u"↓PD";
    const int64_t m = ohms < 0 ? -int64_t(ohms) : int64_t(ohms);
    if (m < 1000)
        return {};
    if (m % 1000 == 0)
        return zarn::translate(u"%0kΩ ").arg(m / 1000).str() + mark;
    zarn::String text = zarn::translate(u"%0Ω").argDouble(double(m) / 1000.0).str();
    for (char16_t& c : text)
        if (c == u'.')
            c = u'k';
    return text + u" " + mark;
}

void PinRouting::update(ICalibration* calibration, const EcuDefExtension::Pin& pin)
{
    if (computed || calibration == nullptr)
        return;
    Calibration* cal = calibration->asCalibration();
    Zin* zin = cal != nullptr ? cal->definition() : nullptr;
    EcuDefExtension* ext = calibration->definitionExtension();
    if (zin == nullptr || ext == nullptr)
        return;
    routingText.clear();
    errorText.clear();
    std::map<uint64_t, MetaObject*> routed;
    const auto appendError = [&](const std::exception& e, const std::string& script) {
        errorText += errorText.empty() ? zarn::String(zarn::translate(u"ERROR: ")) : zarn::String(u"\n");
        errorText += zarn::fromUtf8(routingMessage(e));
        errorText += zarn::translate(u" in script: ").str();
        errorText += zarn::fromUtf8(script);
    };

    for (size_t i = 0; i < zin->options.size(); ++i) {
        Option* f = zin->optionAt(int64_t(i));
        if (f == nullptr)
            continue;
        const ScalarValue value = f->readEngineering(kNoIndexes, nullptr, calibration);
        const double number = value.toDouble();
        const int32_t whole = routingTruncate(number);
        bool isRouted = false;
        if (pin.a2d && f->isA2DInput(calibration) && number == double(*pin.a2d))
            isRouted = true;
        if (!isRouted && pin.pwm && f->isPwmSelection(calibration) && std::fabs(number) == double(*pin.pwm))
            isRouted = true;
        if (!isRouted && pin.outPin && f->isOutPin(calibration) && std::fabs(number) == double(*pin.outPin))
            isRouted = true;
        if (!isRouted && pin.swt && f->isSwitchInput(calibration) && std::abs(int64_t(whole)) == *pin.swt)
            isRouted = true;
        if (!isRouted && pin.timer && ext->inTimerOptions(*f)) {
            if (whole == *pin.timer) {
                isRouted = true;
            } else {
                for (const auto& timer : ext->timers)
                    if (timer->id == whole) {
                        isRouted = timer->tcAlias == *pin.timer;
                        break;
                    }
            }
        }
        if (!isRouted && (pin.a2d || pin.timer) && f->isComCode(calibration)) {
            const EcuComCode code = f->readComCode(calibration);
            const DataRef r = code.isRegister() ? DataRef() : code.toDataRef();
            if (!code.isRegister() && r.address != 0xFFFFFFFFu && r.size != 0) {
                const auto touches = [&](const std::string& channel) {
                    if (channel.empty())
                        return false;
                    Parameter* object = zin->parameterByName(zarn::fromUtf8(channel));
                    if (object == nullptr)
                        return false;
                    // In 64 bits: a range that reaches the top of the
                    // address space does not wrap round to its start.
                    return object->dataRef().overlaps(r);
                };
                if (pin.a2d)
                    for (const auto& input : ext->a2ds)
                        if (input->id == *pin.a2d && touches(input->channel))
                            isRouted = true;
                if (pin.timer)
                    for (const auto& timer : ext->timers)
                        if (timer->id == *pin.timer)
                            for (const std::string& channel : timer->channels)
                                if (touches(channel))
                                    isRouted = true;
            }
        }
        if (isRouted)
            routed[routingKey(f->dataRef())] = f;
    }

    pullupValue = pin.pullup;
    if (!pin.pullupText.empty()) {
        try {
            double result = 0;
            if (routingRun(pin.pullupText, calibration, result))
                pullupValue = routingTruncate(result);
        } catch (const std::exception& e) {
            appendError(e, pin.pullupText);
        }
    }
    pullupText = pullupTextOf(pullupValue);
    if (pullupValue == 0 && !pin.pullupText.empty())
        pullupText = zarn::translate(u"Disabled");

    int used = 0;
    for (const EcuDefExtension::Condition& condition : pin.usedIf) {
        try {
            if (!condition.option.empty()) {
                Option* option = zin->optionByName(zarn::fromUtf8(condition.option));
                if (option == nullptr || option->readEngineering(kNoIndexes, nullptr, calibration).toDouble() == 0)
                    continue;
                if (condition.func.empty()) {
                    routed[routingKey(option->dataRef())] = option;
                    continue;
                }
            } else {
                double result = std::numeric_limits<double>::quiet_NaN();
                if (routingRun(condition.expr.text, calibration, result) && result == 0)
                    continue;
            }
            if (!routingText.empty())
                routingText += u", ";
            routingText += zarn::fromUtf8(condition.func.empty() ? condition.expr.text : condition.func);
            ++used;
        } catch (const std::exception& e) {
            appendError(e, condition.expr.text);
        }
    }
    for (const auto& [key, object] : routed) {
        if (!routingText.empty())
            routingText += u", ";
        routingText += object->displayName(calibration);
    }
    conflict = routed.size() + size_t(used) >= 2;
    computed = true;
    if (!errorText.empty())
        colour = Colour{255, 0, 0, 255};
    else if (!conflict)
        colour = Colour{0, 0, 0, 0};
    else if (pin.dir == PinDirection::Output || pin.dir == PinDirection::InputOutput)
        colour = Colour{255, 127, 0, 255};
    else
        colour = Colour{255, 255, 0, 255};
}

} // namespace zarncom
