#pragma once
// The small drawing of a track in the track list: the outline in the button
// text colour and each timing line as a short stroke with an arrow in the
// direction it is crossed, anti-aliased with AGG. Without a drawable outline
// it shows "No Preview".

#include <memory>

#include <wx/bitmap.h>

#include "tracks/model/TrackDefinition.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace tracks {

class TrackOutlineIconSource : public zarn::gui::wx::IconSource {
public:
    explicit TrackOutlineIconSource(std::shared_ptr<const TrackOutline> outline, int nominalSize = 64);
    ~TrackOutlineIconSource() override;

    // The cached bitmap when the scale matches, else a new one at the nominal size.
    wxBitmap bitmap(int scale) const override;
    wxBitmap scaledInside(const wxSize& size) const override;
    bool equals(const zarn::gui::wx::IconSource& other) const override;

    // Draws the outline onto a bitmap (32-bit with alpha, or 24-bit).
    static void draw(const TrackOutline* outline, wxBitmap& bitmap);

    const std::shared_ptr<const TrackOutline>& outline() const noexcept { return outline_; }
    int nominalSize() const noexcept { return nominalSize_; }

private:
    std::shared_ptr<const TrackOutline> outline_;
    int nominalSize_;
    // Drawn lazily on the GUI thread.
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

// The icon maker the loader uses: an icon reference over the outline.
zarn::Variant makeTrackOutlineIcon(const std::shared_ptr<const TrackOutline>& outline);

} // namespace tracks
