#pragma once
// A text clipboard in memory for sensors, installed while it lives; it counts
// the busy spans it was asked for and can refuse or fail its writes.

#include <setup/sensors/SensorClipboard.h>

#include <optional>
#include <stdexcept>

namespace sensortest {

class SensorMemoryClipboard final : public SensorClipboard::Clipboard {
public:
    SensorMemoryClipboard() : previous_(SensorClipboard::clipboard()) { SensorClipboard::setClipboard(this); }
    SensorMemoryClipboard(const SensorMemoryClipboard&) = delete;
    SensorMemoryClipboard& operator=(const SensorMemoryClipboard&) = delete;
    ~SensorMemoryClipboard() override { SensorClipboard::setClipboard(previous_); }

    enum class Writes { Taken, Refused, Thrown };

    std::optional<zarn::String> readText() override
    {
        ++reads;
        return text;
    }
    bool writeText(const zarn::String& written) override
    {
        if (writes == Writes::Thrown)
            throw std::runtime_error("clipboard gone");
        if (writes == Writes::Refused)
            return false;
        text = written;
        return true;
    }
    void setBusy(bool busy) override
    {
        busySpans += busy ? 1 : 0;
        depth += busy ? 1 : -1;
    }

    std::optional<zarn::String> text;
    Writes writes = Writes::Taken;
    int reads = 0;
    int busySpans = 0;
    // Back at 0 once every busy span ended.
    int depth = 0;

private:
    SensorClipboard::Clipboard* previous_;
};

} // namespace sensortest
