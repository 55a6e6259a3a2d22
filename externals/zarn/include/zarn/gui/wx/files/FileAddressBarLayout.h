#pragma once
// What the address bar paints and where its parts lie: the crumbs of the
// current path behind the folder icon and the root chevron, and the drop
// button at the right end. Lengths are pixels of the bar's client area.

#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "zarn/base/String.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

enum class FileAddressBarPart : int {
    None = 0,
    Icon = 1,
    RootChevron = 2,
    Crumb = 3,
    CrumbChevron = 4,
    DropButton = 5,
};

// A part and, for the crumb parts, the crumb's position; (None, -1) is no hit.
struct FileAddressBarHit {
    FileAddressBarPart part = FileAddressBarPart::None;
    int index = -1;

    friend bool operator==(const FileAddressBarHit&, const FileAddressBarHit&) = default;
};

struct FileAddressBarCrumb {
    ShellPath path;
    String name;
    int x = -1;
    int textWidth = 0;
    int width = 0;
    bool visible = false;
    double hoverLevel = 0.0;
    double openLevel = 0.0;
    double chevronHoverLevel = 0.0;
    double chevronOpenLevel = 0.0;
};
using FileAddressBarSegment = FileAddressBarCrumb;

// The triangles, opaque black or, in the dark theme, RGB 241, 241, 241.
wxImage fileAddressBarChevronImage(bool dark);   // 4 x 7, pointing right
wxImage fileAddressBarDropArrowImage(bool dark); // 7 x 4, pointing down

class FileAddressBarLayout {
public:
    static constexpr int kIconWidth = 19;
    static constexpr int kRootChevronWidth = 12;
    static constexpr int kDropButtonWidth = 15;
    // The crumb's width beyond its text: padding and its chevron.
    static constexpr int kCrumbExtra = 20;

    // Reuses the records already there, their layout fields cleared.
    void setCrumbs(const std::vector<ShellPath>& outermostFirst, const std::vector<String>& names);
    // Fits the crumbs into the width from the current folder outwards: the
    // outermost go first, the current one is always shown.
    void measure(int clientWidth, const std::function<int(const String&)>& textWidth);
    FileAddressBarHit hitTest(const wxPoint& point, const wxSize& client) const;
    // The open hit and the levels it lights; false when it was already set.
    bool setOpenHit(const FileAddressBarHit& hit, int openCrumb);
    // Hover levels from the hover hit.
    void updateHoverLevels();
    // Makes the triangle bitmaps for the theme; needs a display.
    void makeBitmaps(bool dark);

    std::vector<FileAddressBarCrumb> crumbs;
    wxBitmap icon;
    wxBitmap chevron;
    wxBitmap dropArrow;
    int iconWidth = kIconWidth;
    double rootChevronHover = 0.0;
    double rootChevronOpen = 0.0;
    double dropButtonHover = 0.0;
    double dropButtonOpen = 0.0;
    FileAddressBarHit hover;
    FileAddressBarHit pressed;
    FileAddressBarHit open;
};

} // namespace zarn::gui::wx
