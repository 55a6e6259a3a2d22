#pragma once
// The system clipboard under the setup's sensor clipboard: a channel's
// conversion travels as plain text, so it pastes into another instance of
// the program too. Copy and read show the busy cursor.

#include <setup/sensors/SensorClipboard.h>

namespace vantic::channeltab {

class SensorSystemClipboard final : public SensorClipboard::Clipboard {
public:
    std::optional<zarn::String> readText() override;
    bool writeText(const zarn::String& text) override;
    void setBusy(bool busy) override;
};

// Installs the system clipboard unless one is installed already (a test's).
void installSensorSystemClipboard();

} // namespace vantic::channeltab
