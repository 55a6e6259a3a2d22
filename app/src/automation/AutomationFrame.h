#pragma once
// What every automation member runs inside: the call frame (the last error
// emptied at the outermost call, message boxes suppressed while it runs),
// the file options of the call, the options readers and the window an
// options argument names.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/AutomationArg.h"
#include "platform/automation/AutomationServer.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

class wxRect;
class wxWindow;

namespace vantic::automation {

namespace pa = platform::automation;

// Frame steps 1 and 2: an outermost call empties the last error; boxes raised
// through the suppressible path meanwhile become the last error.
class CallFrame {
public:
    CallFrame();
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
};

// The file options outside automation: allow overwrite, prompt to save, recent files.
inline constexpr unsigned kInteractiveFileOptions = 25;
// Without an options object: overwrite silently, discard changes.
inline constexpr unsigned kAutomationFileOptions = 6;
// The value the main frame's file code consults now.
unsigned currentFileOptions();

// Puts a value into the current file options and restores the earlier one.
class FileOptionsScope {
public:
    explicit FileOptionsScope(unsigned options);
    ~FileOptionsScope();
    FileOptionsScope(const FileOptionsScope&) = delete;
    FileOptionsScope& operator=(const FileOptionsScope&) = delete;

private:
    unsigned previous_;
};

// The options argument of a member: an a{sv} dictionary or the path of an
// options map of the same client; anything else means none. Keys are
// checked against those the member reads: an unknown key, or a value that
// does not convert to the kind read, is an InvalidArg with a text.
class Options {
public:
    Options() = default;
    Options(const pa::Arg& argument, const pa::Call& call, std::initializer_list<const char*> known,
            const char* member);
    // The panel property names of SetProperties: every key is accepted.
    static Options anyKey(const pa::Arg& argument, const pa::Call& call);

    bool given() const noexcept { return given_; }
    // Absent: an empty Variant.
    zarn::Variant read(const char* name) const;
    bool has(const char* name) const;
    zarn::String readString(const char* name, const zarn::String& fallback = {}) const;
    bool readBool(const char* name, bool fallback) const;
    std::optional<bool> readOptionalBool(const char* name) const;
    // A number within [lowest, highest], truncated to a whole one; anything
    // else is an InvalidArg that names the option and the range.
    int readInt(const char* name, int fallback, int lowest = INT32_MIN, int highest = INT32_MAX) const;
    // Every name with a value, in name order.
    std::vector<zarn::String> names() const;

private:
    bool given_ = false;
    zarn::Variant::Map values_;
    std::string member_;
};

// A number a client gives, truncated to a whole one, within [lowest, highest]:
// text that is no number, NaN and values outside the range are an InvalidArg
// whose text starts with what (e.g. "The option \"x\"") and gives the range.
int boundedInt(const zarn::Variant& value, const zarn::String& what, int lowest = INT32_MIN,
               int highest = INT32_MAX);

// Where the screens are, all of them together, in pixels: what a client may
// size or place a window within.
wxRect screensArea();

// Starts from the default and sets or clears each of the five bits that the
// options hold as a boolean.
unsigned readFileOptions(const Options& options);

// The fallback, then "id", "label" and "name" in that order; a present key
// that matches nothing gives no window.
wxWindow* findAutomationWindow(const Options& options, wxWindow* fallback);

// The option names every window lookup reads.
inline constexpr const char* kWindowOptionNames[] = {"id", "label", "name"};

} // namespace vantic::automation
