#include "screens/designviews/GaugeCopyClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <chrono>
#include <memory>

#include <screens/gauges/GaugeCopyData.h>

namespace {

const wxDataFormat& gaugeCopyFormat()
{
    static const wxDataFormat format(wxString::FromAscii(GaugeCopyData::kClipboardFormat));
    return format;
}

// Opens the clipboard for the scope, when it can be opened.
class GaugeCopyClipboardLock {
public:
    GaugeCopyClipboardLock() : open_(wxTheClipboard->Open()) {}
    GaugeCopyClipboardLock(const GaugeCopyClipboardLock&) = delete;
    GaugeCopyClipboardLock& operator=(const GaugeCopyClipboardLock&) = delete;
    ~GaugeCopyClipboardLock()
    {
        if (open_)
            wxTheClipboard->Close();
    }
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

// The Paste command asks at every menu and tool-bar update. On GTK each
// question about another program's clipboard runs a nested event loop until
// its answer comes, so answers are kept briefly, and a question asked from
// inside that loop gets the last answer instead of a second loop.
struct KnownContent {
    bool known = false;
    bool hasData = false;
    bool asking = false;
    std::chrono::steady_clock::time_point at{};
};

KnownContent& knownContent()
{
    static KnownContent content;
    return content;
}

constexpr std::chrono::milliseconds kAnswerKeptFor{500};

void remember(bool hasData)
{
    KnownContent& content = knownContent();
    content.known = true;
    content.hasData = hasData;
    content.at = std::chrono::steady_clock::now();
}

// The system clipboard as the copy data see it.
class GaugeSystemClipboard final : public GaugeCopyData::Clipboard {
public:
    bool write(const zarn::ByteBuffer& bytes) override
    {
        auto object = std::make_unique<wxCustomDataObject>(gaugeCopyFormat());
        object->SetData(bytes.size(), bytes.data());
        GaugeCopyClipboardLock lock;
        if (!lock)
            return false;
        // The clipboard owns the object from here on.
        const bool written = wxTheClipboard->SetData(object.release());
        knownContent().known = false;
        if (written)
            remember(true);
        return written;
    }

    bool read(zarn::ByteBuffer& bytes) override
    {
        GaugeCopyClipboardLock lock;
        if (!lock || !wxTheClipboard->IsSupported(gaugeCopyFormat()))
            return false;
        wxCustomDataObject object(gaugeCopyFormat());
        if (!wxTheClipboard->GetData(object))
            return false;
        bytes.assign(object.GetData(), object.GetSize());
        return true;
    }

    bool offers() override
    {
        KnownContent& content = knownContent();
        if (content.asking || (content.known && std::chrono::steady_clock::now() - content.at < kAnswerKeptFor))
            return content.known && content.hasData;
        content.asking = true;
        bool answer = false;
        {
            GaugeCopyClipboardLock lock;
            answer = lock && wxTheClipboard->IsSupported(gaugeCopyFormat());
        }
        content.asking = false;
        remember(answer);
        return answer;
    }
};

GaugeSystemClipboard& systemClipboard()
{
    static GaugeSystemClipboard clipboard;
    return clipboard;
}

// Installed when the program links the window layer; a test may put its own in place.
const bool gaugeSystemClipboardInstalled = [] {
    if (!GaugeCopyData::clipboard())
        GaugeCopyData::setClipboard(&systemClipboard());
    return true;
}();

} // namespace

namespace GaugeCopyClipboard {

bool writeClipboard(GaugeCopyData& data)
{
    return systemClipboard().write(data.saveToBytes());
}

bool readClipboard(GaugeCopyData& data)
{
    zarn::ByteBuffer bytes;
    if (!systemClipboard().read(bytes))
        return false;
    return data.readFromBytes(bytes.data(), bytes.size());
}

bool isOnClipboard()
{
    return systemClipboard().offers();
}

} // namespace GaugeCopyClipboard
