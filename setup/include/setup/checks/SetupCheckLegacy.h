#pragma once
// Brings two structures of older setups into the form current displays and
// the log analysis software need: every CAN receive source feeds exactly one
// channel (an unread source gets an output, a source several channels read
// directly gets one raw output between it and them), and every maths output
// carries its expression as maths-language text. Runs when a setup is opened.

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/document/SetupLocation.h>

#include "zarn/base/String.h"

#include <functional>

class SetupChannel;
class SetupCheckModel;
class SetupModel;

class SetupCheckLegacy final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckLegacy(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's legacy-structure check.
    static void registerCheck();

    void checkCanSources();
    void checkMathOutputs();
    void checkRawSource(SetupChannel& source);
    void updateMathOutput(SetupChannel& output);

private:
    // One repair: when it throws, what it changed is taken back whole and the
    // Error (placeholders: the channel's name, the reason) is filed; the run
    // goes on.
    void wholeStep(const char16_t* error, const zarn::String& name, const SetupLocation& location,
                   const std::function<void()>& step);
    // The name, else with the suffix, else unique from it followed by ".".
    zarn::String freeOutputName(const zarn::String& base, const char16_t* suffix) const;
    // A channel the program keeps itself, in a setup it is making (File > New,
    // the default setup, an import) rather than in a file the user opened.
    bool madeByProgram(const SetupChannel& output) const;

    SetupCheckModel& model_;
};
