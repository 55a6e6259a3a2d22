#pragma once
// The clipboard of LED rules copy data as a byte store of one format,
// installed while it lives.

#include <leds/copy/LEDRulesCopyData.h>

#include <optional>
#include <string>

namespace ledstest {

class MemoryClipboard final : public leds::LEDRulesCopyData::Clipboard {
public:
    MemoryClipboard() : previous_(leds::LEDRulesCopyData::clipboard()) { leds::LEDRulesCopyData::setClipboard(this); }
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;
    ~MemoryClipboard() override { leds::LEDRulesCopyData::setClipboard(previous_); }

    bool read(const std::string& format, Opalite5::ClipboardDataObject& object) override
    {
        if (!content || content->format != format)
            return false;
        object = *content;
        return true;
    }
    void write(Opalite5::ClipboardDataObject object) override { content = std::move(object); }

    std::optional<Opalite5::ClipboardDataObject> content;

private:
    leds::LEDRulesCopyData::Clipboard* previous_;
};

} // namespace ledstest
