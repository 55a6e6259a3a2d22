#include "screens/designviews/GaugeCopyClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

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

} // namespace

namespace GaugeCopyClipboard {

bool write(GaugeCopyData& data)
{
    const zarn::ByteBuffer bytes = data.saveToBytes();
    auto object = std::make_unique<wxCustomDataObject>(gaugeCopyFormat());
    object->SetData(bytes.size(), bytes.data());
    GaugeCopyClipboardLock lock;
    if (!lock)
        return false;
    // The clipboard owns the object from here on.
    return wxTheClipboard->SetData(object.release());
}

bool read(GaugeCopyData& data)
{
    GaugeCopyClipboardLock lock;
    if (!lock || !wxTheClipboard->IsSupported(gaugeCopyFormat()))
        return false;
    wxCustomDataObject object(gaugeCopyFormat());
    if (!wxTheClipboard->GetData(object))
        return false;
    return data.readFromBytes(object.GetData(), object.GetSize());
}

bool hasData()
{
    GaugeCopyClipboardLock lock;
    return lock && wxTheClipboard->IsSupported(gaugeCopyFormat());
}

} // namespace GaugeCopyClipboard
