#include "simulator/device/SimLayout.h"

#include "simulator/link/SimBytes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace simulator {

namespace {

uint16_t to16(double value)
{
    return static_cast<uint16_t>(truncateToInt(value));
}

double numberOf(const zarn::JsonNumber& number)
{
    switch (number.kind) {
    case zarn::JsonNumber::Signed:
        return static_cast<double>(number.i);
    case zarn::JsonNumber::Unsigned:
        return static_cast<double>(number.u);
    default:
        return number.d;
    }
}

// A number member: a number, a boolean or a numeric text; else the default.
double numberMember(const zarn::JsonObject& object, const char* key, double fallback)
{
    const zarn::JsonValue* value = object.findMember(key);
    if (!value)
        return fallback;
    switch (value->kind()) {
    case zarn::JsonValue::Number:
        return numberOf(value->asNumber());
    case zarn::JsonValue::Bool:
        return value->asBool() ? 1.0 : 0.0;
    case zarn::JsonValue::String: {
        const std::string& text = value->asString();
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || errno == ERANGE)
            return fallback;
        return parsed;
    }
    default:
        return fallback;
    }
}

std::string textMember(const zarn::JsonObject& object, const char* key)
{
    const zarn::JsonValue* value = object.findMember(key);
    return value && value->kind() == zarn::JsonValue::String ? value->asString() : std::string();
}

const zarn::JsonArray* arrayMember(const zarn::JsonObject& object, const char* key)
{
    const zarn::JsonValue* value = object.findMember(key);
    return value && value->kind() == zarn::JsonValue::Array ? &value->asArray() : nullptr;
}

uint32_t breakpointOf(const zarn::JsonValue& value)
{
    switch (value.kind()) {
    case zarn::JsonValue::Bool:
        return value.asBool() ? 1 : 0;
    case zarn::JsonValue::String: {
        const std::string& text = value.asString();
        if (text.empty() || text[0] == '-')
            return 0;
        char* end = nullptr;
        errno = 0;
        const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
        if (errno == ERANGE || parsed > std::numeric_limits<uint32_t>::max())
            return 0;
        return static_cast<uint32_t>(parsed);
    }
    case zarn::JsonValue::Number: {
        uint32_t out = 0;
        value.asNumber().get(out);
        return out;
    }
    default:
        return 0;
    }
}

std::string defaultAnalogName(int number)
{
    return (number < 10 ? "Analog 0" : "Analog ") + std::to_string(number);
}

} // namespace

bool SimLayout::hasAnalogId(uint16_t id) const
{
    for (const SimAnalogInput& analog : analogs)
        if (analog.id == id)
            return true;
    return false;
}

void readSimLayout(const zarn::JsonObject& description, SimLayout& layout)
{
    const zarn::JsonValue* member = description.findMember("layout");
    const zarn::JsonObject* root = member && member->kind() == zarn::JsonValue::Object ? &member->asObject() : nullptr;
    bool hasButtonList = false;
    bool anyAnalogId = false;
    size_t read = 0;
    if (root) {
        if (const zarn::JsonArray* buttons = arrayMember(*root, "buttons")) {
            hasButtonList = true;
            for (const zarn::JsonValue& element : *buttons) {
                if (element.kind() != zarn::JsonValue::Object)
                    continue;
                const zarn::JsonObject& object = element.asObject();
                SimLayoutButton button;
                button.x = to16(numberMember(object, "x", 0));
                button.y = to16(numberMember(object, "y", 0));
                button.w = to16(numberMember(object, "w", 0));
                button.h = to16(numberMember(object, "h", 0));
                button.analogId = to16(numberMember(object, "a2d", kNoAnalogId));
                button.stateCount = to16(numberMember(object, "states", 2));
                button.name = textMember(object, "name");
                if (const zarn::JsonArray* points = arrayMember(object, "rotary_breakpoints"))
                    for (const zarn::JsonValue& point : *points)
                        button.breakpoints.push_back(static_cast<double>(breakpointOf(point)));
                anyAnalogId = anyAnalogId || button.analogId != kNoAnalogId;
                layout.buttons.push_back(std::move(button));
                ++read;
            }
        }
        if (const zarn::JsonArray* analogs = arrayMember(*root, "analogs")) {
            for (const zarn::JsonValue& element : *analogs)
                if (element.kind() == zarn::JsonValue::Object)
                    layout.analogs.push_back({textMember(element.asObject(), "name"),
                                              to16(numberMember(element.asObject(), "id", kNoAnalogId))});
        } else {
            for (int i = 0; i < 16; ++i)
                layout.analogs.push_back({defaultAnalogName(i + 1), static_cast<uint16_t>(i)});
        }
        if (const zarn::JsonArray* beacons = arrayMember(*root, "beacons")) {
            for (const zarn::JsonValue& element : *beacons)
                if (element.kind() == zarn::JsonValue::Object)
                    layout.beacons.push_back({textMember(element.asObject(), "name"),
                                              to16(numberMember(element.asObject(), "msgid", kNoAnalogId))});
        } else {
            layout.beacons.push_back({"Beacon", 1});
        }
        if (anyAnalogId)
            return;
    }
    // The default buttons, only when no button has an analog identifier.
    if (read == 0 && !hasButtonList && layout.buttons.empty()) {
        layout.buttons.push_back({"Change Page", 0, 0, 0, 0, 1002, 2, 0, {}});
        layout.buttons.push_back({"Reset Min/Max Values", 0, 0, 0, 0, 1000, 2, 0, {}});
    } else if (read == 2) {
        layout.buttons[layout.buttons.size() - 2].analogId = 1002;
        layout.buttons[layout.buttons.size() - 1].analogId = 1000;
    }
}

void applyButtonPress(SimLayoutButton& button, bool pressed)
{
    if (!button.isRotary()) {
        button.state = pressed ? 1 : 0;
        return;
    }
    if (pressed)
        button.state = static_cast<uint16_t>(button.state + 1 >= button.stateCount ? 0 : button.state + 1);
}

uint16_t buttonValue(const SimLayoutButton& button)
{
    if (!button.isRotary() || button.breakpoints.empty())
        return button.state;
    const std::vector<double>& b = button.breakpoints;
    const size_t n = b.size();
    const size_t s = button.state;
    double value = 0;
    if (s >= n)
        value = b[n - 1];
    else if (s + 1 < n)
        value = b[s] + (b[s + 1] - b[s]) * 0.5;
    else
        value = b[s];
    return to16(value);
}

} // namespace simulator
