#pragma once
// "Send ASC File": plays a recorded CAN log into a port (the simulator tab's
// port proxy) and shows the file and the line reached; "Restart" plays it
// again from its first line. Modeless; closing it ends the playback.

#include <cstdint>
#include <memory>

#include "platform/canports/CanAscFile.h"
#include "platform/canports/CanAscFilePlayback.h"
#include "platform/canports/CanPort.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Dialog.h"

namespace zarn::gui::wx {
class Button;
class Label;
} // namespace zarn::gui::wx

namespace simulator {

class AscFileSenderDialog : public zarn::gui::wx::Dialog {
public:
    // The file already open; the playback starts at once. A clock for tests.
    AscFileSenderDialog(wxWindow* parent, std::unique_ptr<zarn::CanAscFile> file,
                        zarn::RefCountedGuardedPtr<zarn::CanPort> port,
                        std::unique_ptr<zarn::CanAscPlaybackClock> clock = nullptr);
    ~AscFileSenderDialog() override;

    void restart();
    // What the line label shows, brought up to the playback's line, and the
    // note on lines that could not be read once there are any.
    void updateLine();

    zarn::CanAscFilePlayback& playback() noexcept { return *playback_; }
    zarn::gui::wx::Label* fileLabel() const noexcept { return fileLabel_; }
    zarn::gui::wx::Label* lineNumberLabel() const noexcept { return lineNumber_; }
    // Hidden until a line shaped as a frame could not be read.
    zarn::gui::wx::Label* badLinesLabel() const noexcept { return badLines_; }
    zarn::gui::wx::Button* restartButton() const noexcept { return restart_; }
    uint64_t lineShown() const noexcept { return lineShown_; }

private:
    std::unique_ptr<zarn::CanAscFilePlayback> playback_;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> animation_;
    zarn::gui::wx::Label* fileLabel_ = nullptr;
    zarn::gui::wx::Label* lineLabel_ = nullptr;
    zarn::gui::wx::Label* lineNumber_ = nullptr;
    zarn::gui::wx::Label* badLines_ = nullptr;
    zarn::gui::wx::Button* restart_ = nullptr;
    uint64_t lineShown_ = 0;
    uint64_t badLinesShown_ = 0;
};

} // namespace simulator
