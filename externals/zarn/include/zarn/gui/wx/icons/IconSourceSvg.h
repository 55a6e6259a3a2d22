#pragma once
// An icon source over a vector drawing: drawn afresh, sharp, at every scale.

#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/SvgDrawing.h"

namespace zarn::gui::wx {

class IconSourceSvg : public IconSource {
public:
    // Takes the drawing over (the holder is left empty). baseSize: the width
    // in pixels at 100 per cent; 0 or less draws at the drawing's own width.
    IconSourceSvg(SvgDrawing::Holder& drawing, int baseSize);
    IconSourceSvg(SvgDrawing::Holder&& drawing, int baseSize);
    // Parses SVG text; a document the reader refuses throws SvgParseException.
    static std::shared_ptr<IconSourceSvg> fromText(const std::string& svgText, int baseSize);

    // A drawing of no width or height gives the null bitmap.
    wxBitmap bitmap(int scale) const override;
    // The drawing fitted and centred in a transparent bitmap of the box's size.
    wxBitmap scaledInside(const wxSize& size) const override;
    bool equals(const IconSource& other) const override;

    const SvgDrawing& drawing() const noexcept { return *drawing_; }
    int baseSize() const noexcept { return baseSize_; }

private:
    double baseFactor(double width) const;

    SvgDrawing::Holder drawing_;
    int baseSize_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

} // namespace zarn::gui::wx
