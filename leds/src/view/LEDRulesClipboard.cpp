/*
 * Carries copied LED rules between the program and the system clipboard as named custom formats.
 * Reading and writing each open the clipboard only for their own scope, and both give up quietly
 * if it cannot be opened.
 */
#include <leds/view/LEDRulesClipboard.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <memory>

namespace leds {

namespace {

// Opens the clipboard for the scope, when it can be opened.
class ClipboardOpen {
public:
    ClipboardOpen() : open_(wxTheClipboard->Open()) {}
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;
    ~ClipboardOpen()
    {
        if (open_)
            wxTheClipboard->Close();
    }
    explicit operator bool() const noexcept { return open_; }

private:
    // Remembers whether Open succeeded, so that only a successful open is paired with Close.
    bool open_;
};

wxDataFormat formatOf(const std::string& name)
{
    return wxDataFormat(wxString::FromUTF8(name.data(), name.size()));
}

} // namespace

// On false the object is left untouched; it is filled only after the data has been fetched.
bool LEDRulesSystemClipboard::read(const std::string& format, Opalite5::ClipboardDataObject& object)
{
    const ClipboardOpen open;
    const wxDataFormat wanted = formatOf(format);
    if (!open || !wxTheClipboard->IsSupported(wanted))
        return false;
    wxCustomDataObject data(wanted);
    if (!wxTheClipboard->GetData(data))
        return false;
    object.format = format;
    object.bytes.assign(data.GetData(), data.GetSize());
    return true;
}

void LEDRulesSystemClipboard::write(Opalite5::ClipboardDataObject object)
{
    auto data = std::make_unique<wxCustomDataObject>(formatOf(object.format));
    data->SetData(object.bytes.size(), object.bytes.data());
    // If opening fails, the unique_ptr still owns the data and frees it.
    const ClipboardOpen open;
    // An open clipboard owns the data object from here on, taken or not.
    if (open)
        wxTheClipboard->SetData(data.release());
}

void installLEDRulesSystemClipboard()
{
    // Static, because the registered pointer must stay valid after this call. A clipboard set
    // earlier is kept.
    static LEDRulesSystemClipboard systemClipboard;
    if (!LEDRulesCopyData::clipboard())
        LEDRulesCopyData::setClipboard(&systemClipboard);
}

} // namespace leds
