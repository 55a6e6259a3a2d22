#pragma once
// One output of a power-distribution unit: the predefined output channel
// "PDU<n>.Control<m>", whose item refers (reference 65) to the setup's one
// TID_PDU_CONTROL item and holds the output's enable, retry and current-limit
// values and its three inputs (references 1 to 3).
// An empty value (no output channel) answers defaults; its value setters do
// nothing. Every edit is one labelled undo step, or joins the open one.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>

class Channel;
class SetupItem;
class SetupModel;

namespace can {

class PduOutput {
public:
    PduOutput() = default;
    // The output channel (empty for none) and the setup it lives in.
    PduOutput(SetupModel* setup, const zarn::GuardedPtr<Channel>& channel);

    bool isEmpty() const noexcept { return !source_; }
    // The output channel's item; null for an empty output.
    const zarn::RCPtr<SetupItem>& sourceItem() const noexcept { return source_; }

    // The channel's name, else the source item's name, else empty.
    zarn::String name() const;

    bool isEnabled() const;
    void setEnabled(bool on);                 // "Set %0 enable"
    uint16_t retryCount() const;
    void setRetryCount(uint16_t count);       // "Set %0 retry count"
    uint16_t retryDelay() const;
    void setRetryDelay();                     // 2000 ms; "Set %0 retry delay"
    double currentLimit() const;
    void setCurrentLimit(double amps);        // "Set %0 current limit"

    // The channel on input 1; empty when none.
    zarn::GuardedPtr<Channel> controlInput() const;
    // Throws zarn::Exception "Cannot set input: PDU configuration is invalid"
    // on an empty output; the channel layer's refusals pass through.
    void setControlInput(const zarn::GuardedPtr<Channel>& channel);    // "Set %0 control input"
    void setCurrentInput(const zarn::GuardedPtr<Channel>& channel);    // "Set %0 current input"
    void setErrorStatusInput(const zarn::GuardedPtr<Channel>& channel); // "Set %0 error status input"
    // The channels on inputs 2 and 3; empty when none.
    zarn::GuardedPtr<Channel> currentInput() const;
    zarn::GuardedPtr<Channel> errorStatusInput() const;

    // The unified channel that presents the output channel.
    zarn::GuardedPtr<Channel> ownChannel() const;

private:
    void setInput(int input, const zarn::GuardedPtr<Channel>& channel, const char* label);
    zarn::GuardedPtr<Channel> input(int input) const;
    template <class Fn>
    void edit(const char* label, Fn&& fn);

    SetupModel* setup_ = nullptr;
    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> source_;
};

} // namespace can
