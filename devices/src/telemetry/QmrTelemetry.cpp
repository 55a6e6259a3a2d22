#include "devices/telemetry/QmrTelemetry.h"

#include <chrono>
#include <stdexcept>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/markup/JsonValue.h"

namespace {

uint32_t qmrTelemetrySteadyMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// JSON true/false, a number that is exactly 0 or 1, or "0"/"1".
bool qmrTelemetryBeacon(const zarn::JsonValue& value)
{
    switch (value.kind()) {
    case zarn::JsonValue::Bool:
        return value.asBool();
    case zarn::JsonValue::Number: {
        double number = 0;
        value.asNumber().get(number);
        if (number != 0 && number != 1)
            throw zarn::narrow_cast_error("QmrTelemetry: \"bcn\" is neither 0 nor 1");
        return number == 1;
    }
    case zarn::JsonValue::String:
        return zarn::fromUtf8(value.asString()).toBool();
    default:
        return false;
    }
}

double qmrTelemetryNumber(const zarn::JsonNumber& number)
{
    switch (number.kind) {
    case zarn::JsonNumber::Double:
        return number.d;
    case zarn::JsonNumber::Signed:
        return double(number.i);
    case zarn::JsonNumber::Unsigned:
        return double(number.u);
    }
    throw std::logic_error("JsonNumber: Unhandled type");
}

} // namespace

QmrTelemetry::QmrTelemetry() : QmrTelemetry(Identity{}, Hooks{}) {}

QmrTelemetry::QmrTelemetry(Identity identity) : QmrTelemetry(std::move(identity), Hooks{}) {}

QmrTelemetry::QmrTelemetry(Identity identity, Hooks hooks)
    : identity_(std::move(identity)), hooks_(std::move(hooks)), valuesSignal_(std::make_shared<ValuesSignal>())
{
    if (!hooks_.milliseconds)
        hooks_.milliseconds = qmrTelemetrySteadyMs;
}

QmrTelemetry::~QmrTelemetry()
{
    stop();
    timerLink_.reset();
    reader_.reset();
    client_.reset();
}

zarn::String QmrTelemetry::failureText(const std::error_code& error) const
{
    zarn::String text = zarn::translate(u"Failed to connect\n\n%0").arg(zarn::fromUtf8(error.message())).str();
    if (error == std::errc::permission_denied) {
        // The link is refused when the socket or its folder belongs to
        // another user; name the very socket where the rules let us.
        std::string socket;
        try {
            socket = zarn::pipeSocketPath(identity_.pipeName);
        } catch (const zarn::Exception&) {
            socket = "$XDG_RUNTIME_DIR/zarn/" + identity_.pipeName + ".sock";
        }
        text += zarn::translate(u"\n\nRun %0 as the same user as %2: the link is the socket\n%1, in a folder that "
                                u"only its owner may enter (mode 0700).")
                    .arg(identity_.analysisName)
                    .arg(zarn::fromUtf8(socket))
                    .arg(identity_.appName)
                    .str();
    }
    return text;
}

bool QmrTelemetry::connect()
{
    stop();
    client_ = std::make_unique<zarn::PipeClient>(context_, hooks_.sleeper);
    const std::error_code error = client_->connect(identity_.pipeName);
    if (error) {
        client_.reset();
        const zarn::String text = failureText(error);
        if (hooks_.showError)
            hooks_.showError(text);
        else
            zarn::logging::error(text);
        return false;
    }
    reader_ = std::make_unique<Qmr::MessageReader>(client_->socket(), *this);
    reader_->readHeader();
    if (hooks_.linkTimer)
        timerLink_ = hooks_.linkTimer(*this);
    return true;
}

void QmrTelemetry::poll()
{
    if (!client_)
        return;
    if (context_.stopped())
        context_.restart();
    const uint32_t start = hooks_.milliseconds();
    while (context_.poll_one() > 0) {
        if ((hooks_.milliseconds() - start) * 1000u >= kPollBudgetUs)
            break;
    }
}

void QmrTelemetry::stop()
{
    timerLink_.reset();
    if (!client_)
        return;
    try {
        reader_->stop();
        context_.restart();
        context_.run();
    } catch (const std::exception& e) {
        zarn::logging::error(zarn::translate(u"QmrTelemetry stop exception: %0").arg(zarn::fromUtf8(e.what())).str());
        context_.stop();
    }
    dropLink();
}

void QmrTelemetry::dropLink()
{
    reader_.reset();
    client_.reset();
}

void QmrTelemetry::onMessage(Qmr::Message::Record& record)
{
    if (record.id != 0)
        throw std::runtime_error("Unknown message ID");
    const std::string text = zarn::Message::readText(record);
    zarn::JsonObject object;
    if (!zarn::JsonValue::parseObject(text, object).ok())
        return;
    values_.beacon = false;
    if (const zarn::JsonValue* beacon = object.findMember("bcn"))
        values_.beacon = qmrTelemetryBeacon(*beacon);
    size_t stored = 0;
    const zarn::JsonValue* entries = object.findMember("cd");
    if (entries && entries->kind() == zarn::JsonValue::Array) {
        for (const zarn::JsonValue& entry : entries->asArray()) {
            if (entry.kind() != zarn::JsonValue::Object)
                continue;
            const zarn::JsonValue* name = entry.asObject().findMember("n");
            const zarn::JsonValue* value = entry.asObject().findMember("v");
            if (!name || name->kind() != zarn::JsonValue::String || !value ||
                value->kind() != zarn::JsonValue::Number)
                continue;
            const double number = qmrTelemetryNumber(value->asNumber());
            // Peers send their channels in the same order every time: the
            // entry at this place last time is found without a map search.
            const std::string& key = name->asString();
            if (stored < nameHints_.size() && nameHints_[stored].first == key) {
                nameHints_[stored].second->second = number;
            } else {
                auto at = values_.values.insert_or_assign(zarn::fromUtf8(key), number).first;
                if (stored < nameHints_.size())
                    nameHints_[stored] = {key, at};
                else
                    nameHints_.emplace_back(key, at);
            }
            ++stored;
        }
    }
    if (stored)
        valuesSignal_->emit(&values_);
}
