#pragma once
// What a second start of the program asks of the running one (show the
// window, open a file), served on the user's session bus under a name of its
// own: only the instance that holds the single-instance lock asks for it, so
// that a program started for automation beside it never gets another start's
// file. A request is answered once the program has taken it, so that the
// second start knows its file arrived; a request this side drops unanswered
// (the program ends first) is answered with kHandOverEndingError, and the
// second start tries again. Callers of another user are refused.
//
// Requests arrive in the main context of the thread that made it (the GUI
// thread under wxGTK), also while a dialog runs a loop of its own.

#include <functional>
#include <memory>
#include <string>

#include <gio/gio.h>

namespace platform::automation {

inline constexpr char kHandOverBusName[] = "ZarnVanticStudio.Instance";
inline constexpr char kHandOverPath[] = "/ZarnVanticStudio/Ipc";
inline constexpr char kHandOverInterface[] = "ZarnVanticStudio.Ipc";
// The answer to a request that the program ends without taking.
inline constexpr char kHandOverEndingError[] = "ZarnVanticStudio.Error.Ending";

class HandOverRequest {
public:
    enum class Kind { Raise, OpenFile };

    HandOverRequest(GDBusMethodInvocation* invocation, Kind kind, std::string path);
    // Unanswered: the caller hears kHandOverEndingError.
    ~HandOverRequest();
    HandOverRequest(const HandOverRequest&) = delete;
    HandOverRequest& operator=(const HandOverRequest&) = delete;

    Kind kind() const noexcept { return kind_; }
    // OpenFile's file, as the second start gave it (absolute).
    const std::string& path() const noexcept { return path_; }

    // Tells the caller that its request was taken.
    void accept();

private:
    GDBusMethodInvocation* invocation_;
    Kind kind_;
    std::string path_;
};

class HandOverBus {
public:
    using Received = std::function<void(std::shared_ptr<HandOverRequest>)>;

    // Connects to the session bus (address empty: the user's), exports the
    // hand-over object and asks for kHandOverBusName, queued behind an ending
    // holder; ownedChanged(true) once this program serves it. Throws
    // AutomationError(Fail) with the reason when there is no bus.
    HandOverBus(Received received, std::function<void(bool owned)> ownedChanged, std::string address = {});
    // Gives the name up; requests still held elsewhere are answered as they go.
    ~HandOverBus();
    HandOverBus(const HandOverBus&) = delete;
    HandOverBus& operator=(const HandOverBus&) = delete;

    bool ownsName() const noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::automation
