/*
 * Decodes the entries of an ICO file into bitmaps and registers them by width, so that the scale
 * lookup can serve them. The base size is the width that counts as scale 100; when it is not
 * given, the smallest picture supplies it. The raw bytes are kept beside the decoded pictures
 * because equality compares them.
 */
#include "zarn/gui/wx/icons/IconSourceIco.h"

#include <algorithm>
#include <cstring>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/gui/wx/icons/IcoDirectory.h"

namespace zarn::gui::wx {

namespace {

[[noreturn]] void iconEntryError(int number) { throw Exception(translate(u"Could not load Icon entry %0").arg(number)); }

} // namespace

void IconSourceIco::loadIcoFile(TStream& stream, std::vector<wxBitmap>& bitmaps)
{
    bitmaps.clear();
    // Entries may hold PNG data, and LoadFile can decode just the formats that have a registered
    // handler. wxImage takes ownership of the new handler.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    readIcoEntries(stream, kMaxImageSide, [&bitmaps](int number, const uint8_t* data, size_t size) {
        // Silences wx's own log messages for this entry; a failed load is reported through the
        // exception instead, which ends the whole load.
        wxLogNull quiet;
        wxMemoryInputStream in(data, size);
        wxImage image;
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY, 0) || !image.IsOk())
            iconEntryError(number);
        bitmaps.emplace_back(image);
    });
}

IconSourceIco::IconSourceIco(const uint8_t* data, size_t size, int baseSize) : baseSize_(baseSize)
{
    bytes_.assign(data, size);
    TConstMemRefStream stream(data, size);
    std::vector<wxBitmap> bitmaps;
    loadIcoFile(stream, bitmaps);
    // The base is settled here rather than left to addByWidth, because baseSize_ itself must hold
    // the final value for equals.
    if (baseSize_ <= 0 && !bitmaps.empty()) {
        sortByWidth(bitmaps.begin(), bitmaps.end());
        baseSize_ = bitmaps.front().GetWidth();
    }
    addByWidth(std::move(bitmaps), baseSize_);
}

IconSourceIco::IconSourceIco(std::vector<wxBitmap> bitmaps, int baseSize) : baseSize_(baseSize)
{
    if (baseSize_ <= 0 && !bitmaps.empty()) {
        sortByWidth(bitmaps.begin(), bitmaps.end());
        baseSize_ = bitmaps.front().IsOk() ? bitmaps.front().GetWidth() : 0;
    }
    addByWidth(std::move(bitmaps), baseSize_);
}

bool IconSourceIco::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceIco*>(&other);
    return o != nullptr && o->baseSize_ == baseSize_ && o->bytes_.size() == bytes_.size() &&
           (bytes_.size() == 0 || std::memcmp(o->bytes_.data(), bytes_.data(), bytes_.size()) == 0);
}

} // namespace zarn::gui::wx
