/*
 * Supplies the surroundings of an automation call: message boxes held back, file options set for a
 * while, and named options read from the caller's argument. CallFrame and FileOptionsScope change
 * shared state in their constructors and put it back in their destructors, so they must live as
 * long as the work they cover. Options takes its values from an inline map or from a map object of
 * the same client, and its readers turn a wrong type or range into an InvalidArg error that names
 * the option.
 */
#include "automation/AutomationFrame.h"

#include "automation/ComObject.h"
#include "automation/ComOptionsMap.h"
#include "files/UserTaskDelegate.h"
#include "frame/AppMainFrame.h"
#include "files/SetupFileCommands.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantic::automation {

namespace msgbox = zarn::gui::wx::msgbox;

CallFrame::CallFrame()
{
    // A count of 0 marks the outermost frame, so the test has to come before the increment. A
    // nested frame keeps the error recorded so far, which the outer call may still want to report.
    if (msgbox::messageBoxSuppressCount() == 0)
        msgbox::clearAutomationLastError();
    ++msgbox::messageBoxSuppressCount();
}

CallFrame::~CallFrame()
{
    --msgbox::messageBoxSuppressCount();
}

unsigned currentFileOptions()
{
    return static_cast<unsigned>(vantic::files::fileOperationFlags());
}

namespace {
// The options live in two places, the global flags and the main frame's file commands, and both
// must change together. Without a main frame only the flags are set; currentFileOptions reads
// those alone.
void applyFileOptions(unsigned options)
{
    vantic::files::fileOperationFlags() = static_cast<int>(options);
    if (AppMainFrame* frame = theMainFrame())
        frame->fileCommands().setFileOptions(options);
}
} // namespace

// previous_ is read in the initialiser, before the body overwrites the flags. Nested scopes must
// end in reverse order for the outermost values to return.
FileOptionsScope::FileOptionsScope(unsigned options) : previous_(currentFileOptions())
{
    applyFileOptions(options);
}

FileOptionsScope::~FileOptionsScope()
{
    applyFileOptions(previous_);
}

namespace {
// The position is the bit number in the file options: discardModifiedFiles at index 2 stands for
// the mask 4. readFileOptions walks these five entries, so order and count must match the flags.
constexpr const char* kFileOptionNames[] = {"allowFileOverwrite", "silentFileOverwrite", "discardModifiedFiles",
                                            "promptSaveModified", "updateRecentFiles"};
} // namespace

Options::Options(const pa::Arg& argument, const pa::Call& call, std::initializer_list<const char*> known,
                 const char* member)
    : member_(member)
{
    *this = anyKey(argument, call);
    // The assignment above replaced the whole object, including member_, so it is set again.
    member_ = member;
    // Names must match exactly, including case. The file option names are accepted for every
    // member, on top of its own list.
    for (const auto& [key, value] : values_) {
        const std::string name = zarn::toUtf8(key);
        const auto matches = [&](const char* k) { return name == k; };
        if (std::any_of(known.begin(), known.end(), matches) ||
            std::any_of(std::begin(kFileOptionNames), std::end(kFileOptionNames), matches))
            continue;
        fail(pa::ErrorCode::InvalidArg,
             zarn::format(u"Unknown option \"%0\" for %1.").arg(key).arg(zarn::fromUtf8(member)).str());
    }
}

Options Options::anyKey(const pa::Arg& argument, const pa::Call& call)
{
    Options options;
    if (argument.isOptions()) {
        options.given_ = true;
        if (const auto* map = argument.value.asMap())
            options.values_ = *map;
    } else if (argument.isObject() && call.server) {
        // Another client's map is not found: the path then names no options.
        if (call.server->ownerOf(argument.path) == call.sender)
            if (auto map = call.server->findAs<ComOptionsMap>(argument.path)) {
                options.given_ = true;
                options.values_ = map->values();
            }
        // The path "/" means that no options were passed. Any other path that gave no map is an
        // error, so a mistaken path does not quietly run with defaults.
        if (!options.given_ && argument.path != "/")
            fail(pa::ErrorCode::InvalidArg,
                 zarn::format(u"\"%0\" is not an options map of this client.").arg(zarn::fromUtf8(argument.path)).str());
    }
    return options;
}

zarn::Variant Options::read(const char* name) const
{
    const auto it = values_.find(zarn::fromUtf8(name));
    return it == values_.end() ? zarn::Variant() : it->second;
}

bool Options::has(const char* name) const
{
    // A key whose value is empty or null counts as not given, so the readers fall back as if it
    // were absent.
    const zarn::Variant v = read(name);
    return !v.isEmpty() && !v.isNull();
}

std::vector<zarn::String> Options::names() const
{
    std::vector<zarn::String> list;
    for (const auto& [key, value] : values_)
        list.push_back(key);
    return list;
}

zarn::String Options::readString(const char* name, const zarn::String& fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const zarn::Variant value = read(name);
    // A dictionary would read as its own rendering.
    zarn::String text = value.asMap() ? zarn::String() : value.toString(&ok);
    // For a map, toString is not called, so ok is still false and the option is refused here.
    if (!ok)
        fail(pa::ErrorCode::InvalidArg, zarn::format(u"The option \"%0\" must be a text.").arg(zarn::fromUtf8(name)).str());
    return text;
}

// Keeps "not given" apart from false, which readFileOptions needs to leave a bit at its default.
std::optional<bool> Options::readOptionalBool(const char* name) const
{
    if (!has(name))
        return std::nullopt;
    bool ok = false;
    const bool value = read(name).toBool(&ok);
    if (!ok)
        fail(pa::ErrorCode::InvalidArg,
             zarn::format(u"The option \"%0\" must be a boolean.").arg(zarn::fromUtf8(name)).str());
    return value;
}

bool Options::readBool(const char* name, bool fallback) const
{
    return readOptionalBool(name).value_or(fallback);
}

int Options::readInt(const char* name, int fallback, int lowest, int highest) const
{
    // The fallback is returned as it is, without a check against the bounds.
    if (!has(name))
        return fallback;
    return boundedInt(read(name), zarn::format(u"The option \"%0\"").arg(zarn::fromUtf8(name)).str(), lowest,
                      highest);
}

int boundedInt(const zarn::Variant& value, const zarn::String& what, int lowest, int highest)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || std::isnan(number))
        fail(pa::ErrorCode::InvalidArg, zarn::format(u"%0 must be an integer.").arg(what).str());
    // Fractions are cut towards zero before the range check: with bounds 0 to 10, 10.9 passes as
    // 10 and -0.5 as 0, while 11 fails. Checking before the cast matters, because casting a double
    // outside int's range is undefined.
    const double whole = std::trunc(number);
    if (!(whole >= lowest && whole <= highest))
        fail(pa::ErrorCode::InvalidArg, zarn::format(u"%0 must be an integer from %1 to %2.")
                                            .arg(what)
                                            .arg(lowest)
                                            .arg(highest)
                                            .str());
    return static_cast<int>(whole);
}

wxRect screensArea()
{
    // The smallest rectangle around all displays: two of 1920x1080 side by side give 3840x1080. It
    // need not start at 0,0, as a display can lie left of or above the main one.
    wxRect area;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        area = area.IsEmpty() ? wxDisplay(i).GetGeometry() : area.Union(wxDisplay(i).GetGeometry());
    // No display known (no X server): the largest single screen X11 draws.
    return area.IsEmpty() ? wxRect(0, 0, 32767, 32767) : area;
}

unsigned readFileOptions(const Options& options)
{
    // Starts from the automation defaults and changes only the bits the caller names. With bits
    // 00011, discardModifiedFiles true gives 00111, and allowFileOverwrite false gives 00010.
    unsigned value = kAutomationFileOptions;
    for (unsigned bit = 0; bit < 5; ++bit)
        if (const auto set = options.readOptionalBool(kFileOptionNames[bit]))
            value = *set ? (value | (1u << bit)) : (value & ~(1u << bit));
    return value;
}

wxWindow* findAutomationWindow(const Options& options, wxWindow* fallback)
{
    // Each given key replaces the result of the one before, so name wins over label and label over
    // id. The fallback counts only when none is given: a key that finds nothing leaves null.
    wxWindow* window = fallback;
    if (options.has("id")) {
        const zarn::String text = options.readString("id");
        // The id is read as text first, so a number and its text form are both accepted; text that
        // is no number finds no window.
        bool ok = false;
        const int id = zarn::Variant(text).toInt(&ok);
        window = ok ? wxWindow::FindWindowById(id) : nullptr;
    }
    if (options.has("label"))
        window = wxWindow::FindWindowByLabel(zarn::gui::wx::toWx(options.readString("label")));
    if (options.has("name"))
        window = wxWindow::FindWindowByName(zarn::gui::wx::toWx(options.readString("name")));
    return window;
}

} // namespace vantic::automation
