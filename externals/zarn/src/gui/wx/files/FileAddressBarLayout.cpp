/*
 * Keeps the address bar's geometry and highlight state apart from its window. setCrumbs stores the
 * path parts, measure decides which of them fit and where they stand, and hitTest turns a point
 * into a part using those positions, so it needs a measure after each change of crumbs, font or
 * width. The open and hover hits are turned into levels from 0.0 to 1.0, which the painter uses to
 * blend its highlights. The small arrow images are made in code for the light or dark theme.
 */
#include "zarn/gui/wx/files/FileAddressBarLayout.h"

#include <algorithm>

namespace zarn::gui::wx {

namespace {

// One opaque colour on a transparent ground; inside(x, y) says which pixels.
template <typename Inside>
wxImage triangle(int width, int height, bool dark, Inside inside)
{
    wxImage image(width, height);
    // SetAlpha needs an alpha channel to write to, and a new wxImage has none.
    image.InitAlpha();
    const unsigned char level = dark ? 241 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.SetRGB(x, y, level, level, level);
            image.SetAlpha(x, y, inside(x, y) ? 255 : 0);
        }
    return image;
}

bool contains(int left, int width, int x) { return x >= left && x < left + width; }

} // namespace

// Points right: column 0 is filled over rows 0 to 6, column 3 only at row 3.
wxImage fileAddressBarChevronImage(bool dark)
{
    // Column c covers rows c .. 6 - c.
    return triangle(4, 7, dark, [](int x, int y) { return y >= x && y <= 6 - x; });
}

// Points down: row 0 is filled over columns 0 to 6, row 3 only at column 3.
wxImage fileAddressBarDropArrowImage(bool dark)
{
    // Row r covers columns r .. 6 - r.
    return triangle(7, 4, dark, [](int x, int y) { return x >= y && x <= 6 - y; });
}

// Resets every crumb, its highlight levels included. If names is shorter than the paths, the
// remaining crumbs get empty names.
void FileAddressBarLayout::setCrumbs(const std::vector<ShellPath>& outermostFirst, const std::vector<String>& names)
{
    crumbs.resize(outermostFirst.size());
    for (size_t i = 0; i < crumbs.size(); ++i) {
        // The painter measures the new names afresh.
        FileAddressBarCrumb& crumb = crumbs[i];
        crumb = FileAddressBarCrumb();
        crumb.path = outermostFirst[i];
        crumb.name = i < names.size() ? names[i] : String();
    }
}

void FileAddressBarLayout::measure(int clientWidth, const std::function<int(const String&)>& textWidth)
{
    const int start = kIconWidth + kRootChevronWidth;
    const int limit = clientWidth - start - kDropButtonWidth;
    int right = start;
    bool fitting = true;
    bool anyVisible = false;
    // Room is given from the innermost crumb outwards, so the folder being shown is the last to
    // go. Once one crumb fails to fit, all those outside it are hidden too, even a narrower one,
    // which keeps the visible path free of gaps.
    for (auto it = crumbs.rbegin(); it != crumbs.rend(); ++it) {
        it->textWidth = textWidth ? textWidth(it->name) : 0;
        it->width = it->textWidth + kCrumbExtra;
        if (fitting && right + it->width > limit)
            fitting = false;
        it->visible = fitting;
        if (fitting) {
            right += it->width;
            anyVisible = true;
        }
    }
    // The innermost crumb is shown even when it is too wide, so the bar is never left without a
    // name.
    if (!crumbs.empty() && !anyVisible)
        crumbs.back().visible = true;
    // Positions need a second pass from left to right, since the first visible crumb is known only
    // now. Hidden ones get -1.
    int x = start;
    for (FileAddressBarCrumb& crumb : crumbs) {
        if (crumb.visible) {
            crumb.x = x;
            x += crumb.width;
        } else {
            crumb.x = -1;
        }
    }
}

FileAddressBarHit FileAddressBarLayout::hitTest(const wxPoint& point, const wxSize& client) const
{
    if (point.y < 0 || point.y >= client.y)
        return {};
    const int x = point.x;
    // Tested first because the button sits at the right edge and wins over a crumb that reaches
    // under it.
    if (contains(client.x - kDropButtonWidth, kDropButtonWidth, x))
        return {FileAddressBarPart::DropButton, -1};
    if (contains(0, kIconWidth - 1, x))
        return {FileAddressBarPart::Icon, -1};
    if (contains(kIconWidth, kRootChevronWidth, x))
        return {FileAddressBarPart::RootChevron, -1};
    for (size_t i = 0; i < crumbs.size(); ++i) {
        const FileAddressBarCrumb& crumb = crumbs[i];
        if (!crumb.visible)
            continue;
        // The name's area is the text plus 8 pixels and the chevron takes the next 12. With a text
        // width of 40, offsets 0 to 47 hit the name and 48 to 59 the chevron.
        if (contains(crumb.x, crumb.textWidth + 8, x))
            return {FileAddressBarPart::Crumb, static_cast<int>(i)};
        if (contains(crumb.x + crumb.textWidth + 8, 12, x))
            return {FileAddressBarPart::CrumbChevron, static_cast<int>(i)};
    }
    return {};
}

// Returns true only if the open part changed, which tells the caller whether there is anything to
// redraw. openCrumb counts only when the hit lies on a crumb or its chevron.
bool FileAddressBarLayout::setOpenHit(const FileAddressBarHit& hit, int openCrumb)
{
    if (open == hit)
        return false;
    open = hit;
    rootChevronOpen = hit.part == FileAddressBarPart::RootChevron ? 1.0 : 0.0;
    dropButtonOpen = hit.part == FileAddressBarPart::DropButton ? 1.0 : 0.0;
    const bool crumbOpen = hit.part == FileAddressBarPart::Crumb || hit.part == FileAddressBarPart::CrumbChevron;
    for (size_t i = 0; i < crumbs.size(); ++i) {
        const double level = crumbOpen && static_cast<int>(i) == openCrumb ? 1.0 : 0.0;
        crumbs[i].openLevel = level;
        crumbs[i].chevronOpenLevel = level;
    }
    return true;
}

// Derives all hover levels from hover, clearing those of parts the mouse has left.
void FileAddressBarLayout::updateHoverLevels()
{
    rootChevronHover = hover.part == FileAddressBarPart::RootChevron ? 1.0 : 0.0;
    dropButtonHover = hover.part == FileAddressBarPart::DropButton ? 1.0 : 0.0;
    const bool onCrumb = hover.part == FileAddressBarPart::Crumb || hover.part == FileAddressBarPart::CrumbChevron;
    for (size_t i = 0; i < crumbs.size(); ++i) {
        // Either half of a crumb lights both.
        const double level = onCrumb && static_cast<int>(i) == hover.index ? 1.0 : 0.0;
        crumbs[i].hoverLevel = level;
        crumbs[i].chevronHoverLevel = level;
    }
}

// The theme's colour is fixed in the pixels, so a theme change needs a new call. The depth of 32
// keeps the alpha channel.
void FileAddressBarLayout::makeBitmaps(bool dark)
{
    chevron = wxBitmap(fileAddressBarChevronImage(dark), 32);
    dropArrow = wxBitmap(fileAddressBarDropArrowImage(dark), 32);
}

} // namespace zarn::gui::wx
