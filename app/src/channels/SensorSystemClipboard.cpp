/*
 * Moves text between the setup's sensor clipboard and the desktop's, opening the latter for each
 * read or write and closing it when the call returns. Failure shows in the result: a read gives no
 * value, a write gives false. Installing puts one shared object in place and leaves a clipboard
 * that is already set alone.
 */
#include "channels/SensorSystemClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include "zarn/gui/wx/core/StringWx.h"

#include <memory>

namespace vantic::channeltab {

namespace {

// The clipboard is open for the scope, when it could be opened.
class SensorClipboardLock {
public:
    SensorClipboardLock() : open_(wxTheClipboard->Open()) {}
    SensorClipboardLock(const SensorClipboardLock&) = delete;
    SensorClipboardLock& operator=(const SensorClipboardLock&) = delete;
    ~SensorClipboardLock()
    {
        if (open_)
            wxTheClipboard->Close();
    }
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

} // namespace

std::optional<zarn::String> SensorSystemClipboard::readText()
{
    const SensorClipboardLock lock;
    if (!lock || (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)))
        return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return std::nullopt;
    return zarn::gui::wx::fromWx(data.GetText());
}

bool SensorSystemClipboard::writeText(const zarn::String& text)
{
    // When the clipboard cannot be opened, && skips release() and the unique_ptr frees the object.
    auto data = std::make_unique<wxTextDataObject>(zarn::gui::wx::toWx(text));
    const SensorClipboardLock lock;
    // The open clipboard owns the data object from here on, taken or not.
    return lock && wxTheClipboard->SetData(data.release());
}

void SensorSystemClipboard::setBusy(bool busy)
{
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

void installSensorSystemClipboard()
{
    // Static because its address is handed over and must stay valid after this call.
    static SensorSystemClipboard systemClipboard;
    if (!SensorClipboard::clipboard())
        SensorClipboard::setClipboard(&systemClipboard);
}

} // namespace vantic::channeltab
