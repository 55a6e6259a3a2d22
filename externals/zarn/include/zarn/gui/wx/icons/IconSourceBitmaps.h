#pragma once
// An icon source over bitmaps drawn for several display scales: a scale it
// holds is given as drawn, any other is resampled from the largest.

#include <string>
#include <vector>

#include "zarn/base/String.h"

#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceBitmaps : public IconSource {
public:
    struct Entry {
        int scale;
        wxBitmap bitmap;
    };

    IconSourceBitmaps() = default;

    // One source over bitmaps of several sizes: the narrowest is the base
    // (100 per cent), the others get the scale of their width.
    static Icon create(std::vector<wxBitmap> bitmaps);
    // The desktop's icon of a file type (extension without its dot): the
    // small picture at 100 per cent, the large one at its width's scale; an
    // empty reference when there is neither.
    static Icon create(const String& extension);
    // Orders bitmaps by width, ascending (invalid ones count as 0); equal
    // widths keep no defined order.
    static void sortByWidth(std::vector<wxBitmap>::iterator first, std::vector<wxBitmap>::iterator last);

    // Replaces the entry of the scale, else inserts it in scale order.
    void addEntry(int scale, const wxBitmap& bitmap);
    const std::vector<Entry>& entries() const noexcept { return entries_; }

    wxBitmap bitmap(int scale) const override;
    // Not available: throws zarn::Exception.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override;
    bool equals(const IconSource& other) const override;

protected:
    // Files the bitmaps under width x 100 / baseSize each (sorted by width).
    void addByWidth(std::vector<wxBitmap> bitmaps, int baseSize);
    const std::string& digest() const;

private:
    std::vector<Entry> entries_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
    mutable std::string digest_;
};

} // namespace zarn::gui::wx
