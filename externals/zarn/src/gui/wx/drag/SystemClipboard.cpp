/*
 * Carries clipboard reads, writes and format questions to wxTheClipboard, with text mapped to wx's
 * own text formats and other names to custom formats. read and write open the clipboard themselves
 * for the length of the call. offers answers from one short-lived record that write also updates,
 * so frequent questions need not open the clipboard each time. installSystemClipboard makes the
 * shared instance available through Clipboard.
 */
#include "zarn/gui/wx/drag/SystemClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <string>

namespace zarn::gui::wx {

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
    bool open_;
};

bool isText(const std::string& format)
{
    return format == Clipboard::kTextFormat;
}

wxDataFormat formatOf(const std::string& name)
{
    return wxDataFormat(wxString::FromUTF8(name.data(), name.size()));
}

bool supports(const std::string& format)
{
    if (isText(format))
        return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    return wxTheClipboard->IsSupported(formatOf(format));
}

// Holds a single answer: a question about another format replaces it. asking is true while a
// question is under way, and remember leaves it alone.
struct KnownContent {
    std::string format;
    bool known = false;
    bool offered = false;
    bool asking = false;
    std::chrono::steady_clock::time_point at{};
};

KnownContent& knownContent()
{
    static KnownContent content;
    return content;
}

constexpr std::chrono::milliseconds kAnswerKeptFor{500};

void remember(const std::string& format, bool offered)
{
    KnownContent& content = knownContent();
    content.format = format;
    content.known = true;
    content.offered = offered;
    // Counted from the end of the question, so a slow one does not use up the answer's time. With
    // 500 ms, an answer of time 1000 serves a call at 1499, while a call at 1500 asks again.
    content.at = std::chrono::steady_clock::now();
}

} // namespace

bool SystemClipboard::offers(const std::string& format)
{
    KnownContent& content = knownContent();
    // A call that arrives while another is still waiting on the clipboard must not open it a
    // second time; it gets the kept answer if that fits the format, else false.
    if (content.asking)
        return content.known && content.format == format && content.offered;
    if (content.known && content.format == format && std::chrono::steady_clock::now() - content.at < kAnswerKeptFor)
        return content.offered;
    content.asking = true;
    bool answer = false;
    {
        const ClipboardOpen open;
        answer = open && supports(format);
    }
    content.asking = false;
    remember(format, answer);
    return answer;
}

bool SystemClipboard::read(const std::string& format, ByteBuffer& bytes)
{
    const ClipboardOpen open;
    if (!open || !supports(format))
        return false;
    if (isText(format)) {
        wxTextDataObject text;
        if (!wxTheClipboard->GetData(text))
            return false;
        const std::string utf8 = text.GetText().utf8_string();
        bytes.assign(utf8.data(), utf8.size());
        return true;
    }
    wxCustomDataObject data(formatOf(format));
    if (!wxTheClipboard->GetData(data))
        return false;
    bytes.assign(data.GetData(), data.GetSize());
    return true;
}

bool SystemClipboard::write(const std::string& format, const ByteBuffer& bytes)
{
    std::unique_ptr<wxDataObject> object;
    if (isText(format)) {
        object = std::make_unique<wxTextDataObject>(
            wxString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else {
        auto custom = std::make_unique<wxCustomDataObject>(formatOf(format));
        custom->SetData(bytes.size(), bytes.data());
        object = std::move(custom);
    }
    const ClipboardOpen open;
    if (!open)
        return false;
    // The open clipboard owns the data object from here on, taken or not.
    const bool written = wxTheClipboard->SetData(object.release());
    // Whatever was known described the content before this write. It is dropped first, so a failed
    // SetData leaves no answer and the next offers asks the clipboard.
    knownContent().known = false;
    if (written)
        remember(format, true);
    return written;
}

void SystemClipboard::setBusy(bool busy)
{
    // wx counts these calls, so each true needs a matching false before the cursor returns to
    // normal.
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

SystemClipboard& SystemClipboard::instance()
{
    static SystemClipboard clipboard;
    return clipboard;
}

void installSystemClipboard()
{
    // Keeps a clipboard that is already installed, so calling this again changes nothing.
    if (!Clipboard::installed())
        Clipboard::install(&SystemClipboard::instance());
}

} // namespace zarn::gui::wx
