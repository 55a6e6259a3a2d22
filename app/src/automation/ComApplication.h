#pragma once
// IVanticApplication at /ZarnVanticStudio/Application: a client drives the
// running main window through it as a user would. Every member runs in the
// call frame; failures carry the last-error text.

#include "automation/ComObject.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/value/Variant.h"

#include <cstddef>

class AppMainFrame;
class wxWindow;

namespace vantic::automation {

class Options;

class ComApplication : public ComDispatchObject, public zarn::GuardedObject {
public:
    static const std::string kInterface;
    ComApplication();
    ~ComApplication() override;

    // The process-wide last error.
    zarn::String errorDescription() const override;
    zarn::String lastErrorText() const { return errorDescription(); }

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;
    pa::Arg get(const pa::Call& call) override;
    void put(const pa::Call& call, const pa::Arg& value) override;

private:
    std::vector<pa::Arg> invokeAction(const pa::Call& call);
    std::vector<pa::Arg> fileMember(const pa::Call& call);
    std::vector<pa::Arg> jsonMember(const pa::Call& call);
    std::vector<pa::Arg> closeWindow(const pa::Call& call);
    std::vector<pa::Arg> focusWindow(const pa::Call& call);
    std::vector<pa::Arg> click(const pa::Call& call);
    std::vector<pa::Arg> keyboard(const pa::Call& call);
    std::vector<pa::Arg> importCanDbc(const pa::Call& call);
    std::vector<pa::Arg> simulatorMember(const pa::Call& call);
    std::vector<pa::Arg> takeScreenShot(const pa::Call& call);
    std::vector<pa::Arg> getViewProperty(const pa::Call& call);
    std::vector<pa::Arg> setViewProperty(const pa::Call& call);
    std::vector<pa::Arg> viewProperties(const pa::Call& call);
};

// The longest "text" one Keyboard call types: the input simulator takes about
// 40 ms a character, so this many type in about a second.
inline constexpr std::size_t kMaxTypedCharacters = 32;

// The characters of a text as the user sees them: an emoji, a letter with
// its accents or a flag is one, however many UTF-16 units it takes.
std::size_t typedCharacterCount(const zarn::String& text);

// The keys of Keyboard's "key": a key code alone, or for accelerator text
// ("Ctrl+Shift+S") Alt, Control and Shift as it has them, then the key.
// Empty for no key; InvalidArg for a code out of range or text naming no key.
std::vector<int> keyboardKeys(const zarn::Variant& key);

// The main frame, or Pointer when there is none.
AppMainFrame& requireMainFrame();

} // namespace vantic::automation
