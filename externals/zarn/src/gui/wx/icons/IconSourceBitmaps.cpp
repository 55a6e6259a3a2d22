/*
 * Keeps pictures of one icon at several scales and answers a request with the exact entry or a
 * copy resampled from the largest. Scales are derived from widths relative to a base size, and
 * entries stay in ascending scale order with no duplicates. One resampled bitmap and the content
 * digest are cached, and adding an entry discards both.
 */
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"

#include <algorithm>

#include <wx/image.h>

#include "zarn/base/Exception.h"
#include "zarn/crypto/Digest.h"

namespace zarn::gui::wx {

Icon IconSourceBitmaps::create(std::vector<wxBitmap> bitmaps)
{
    auto source = std::make_shared<IconSourceBitmaps>();
    source->addByWidth(std::move(bitmaps), -1);
    return Icon(std::move(source));
}

void IconSourceBitmaps::sortByWidth(std::vector<wxBitmap>::iterator first, std::vector<wxBitmap>::iterator last)
{
    std::sort(first, last, [](const wxBitmap& a, const wxBitmap& b) {
        // Invalid bitmaps count as width 0 and sort to the front.
        return (a.IsOk() ? a.GetWidth() : 0) < (b.IsOk() ? b.GetWidth() : 0);
    });
}

void IconSourceBitmaps::addByWidth(std::vector<wxBitmap> bitmaps, int baseSize)
{
    sortByWidth(bitmaps.begin(), bitmaps.end());
    // A base of 0 would divide by zero: it counts as not given.
    if (baseSize <= 0 && !bitmaps.empty() && bitmaps.front().IsOk())
        baseSize = bitmaps.front().GetWidth();
    if (baseSize <= 0)
        return;
    for (wxBitmap& bitmap : bitmaps) {
        if (!bitmap.IsOk())
            continue;
        // A picture far below the base would get scale 0, which nothing can be
        // resampled from.
        const int scale = std::max(1, int(int64_t(bitmap.GetWidth()) * 100 / baseSize));
        bitmap.SetScaleFactor(scale / 100.0);
        addEntry(scale, bitmap);
    }
}

void IconSourceBitmaps::addEntry(int scale, const wxBitmap& bitmap)
{
    // Both caches depend on the entries: the resampled copy comes from the largest one and the
    // digest covers them all.
    cached_ = wxBitmap();
    cachedScale_ = 0;
    digest_.clear();
    // Finds the first scale not below the new one, which keeps the order that back() relies on for
    // the largest entry. An equal scale replaces its bitmap, so the last of several pictures of
    // one width wins.
    auto it = std::find_if(entries_.begin(), entries_.end(), [scale](const Entry& e) { return e.scale >= scale; });
    if (it != entries_.end() && it->scale == scale)
        it->bitmap = bitmap;
    else
        entries_.insert(it, Entry{scale, bitmap});
}

wxBitmap IconSourceBitmaps::bitmap(int scale) const
{
    for (const Entry& entry : entries_)
        if (entry.scale == scale)
            return entry.bitmap;
    if (entries_.empty() || scale <= 0)
        return wxBitmap();
    // cachedScale_ 0 means nothing is cached; non-positive scales have already returned, so it
    // cannot match by accident.
    if (scale == cachedScale_)
        return cached_;
    const Entry& largest = entries_.back();
    if (!largest.bitmap.IsOk())
        return wxBitmap();
    // With a largest entry of 32 pixels at scale 200, a request for 125 gives 125 * 32 / 200 = 20
    // pixels.
    const int w = std::max(1, int(int64_t(scale) * largest.bitmap.GetWidth() / largest.scale));
    const int h = std::max(1, int(int64_t(scale) * largest.bitmap.GetHeight() / largest.scale));
    cached_ = wxBitmap(largest.bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH));
    cachedScale_ = scale;
    return cached_;
}

wxBitmap IconSourceBitmaps::scaledInside(const wxSize&) const
{
    throw Exception(String(u"IconSourceBitmaps::scaledInside not implemented"));
}

int IconSourceBitmaps::maxScale() const { return entries_.empty() ? 100 : std::max(100, entries_.back().scale); }

const std::string& IconSourceBitmaps::digest() const
{
    if (digest_.empty()) {
        Sha1 hash;
        hash.init();
        for (const Entry& entry : entries_) {
            const int32_t scale = entry.scale;
            // Hashing the scale before its pixels makes the same picture at another scale count as
            // different content.
            hash.update(&scale, sizeof scale);
            hashBitmapPixels(hash, entry.bitmap);
        }
        digest_ = finishDigest(hash);
    }
    return digest_;
}

bool IconSourceBitmaps::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceBitmaps*>(&other);
    // The cast also accepts derived classes, so the exact types are compared as well. Without
    // this, equality could depend on which side was asked.
    if (o == nullptr || typeid(*o) != typeid(*this))
        return false;
    return o == this || (o->entries_.size() == entries_.size() && o->digest() == digest());
}

} // namespace zarn::gui::wx
