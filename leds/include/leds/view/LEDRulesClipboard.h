#pragma once
// The system clipboard for LED rules copy data: the saved document as one
// custom data object of the carrier's format.

#include <leds/copy/LEDRulesCopyData.h>

#include <string>

namespace leds {

class LEDRulesSystemClipboard final : public LEDRulesCopyData::Clipboard {
public:
    // The clipboard is held open for the call only, and closed on every way out.
    bool read(const std::string& format, Opalite5::ClipboardDataObject& object) override;
    void write(Opalite5::ClipboardDataObject object) override;
};

// Makes the system clipboard the one LED rules copy data travel through,
// unless another one is installed already.
void installLEDRulesSystemClipboard();

} // namespace leds
