#pragma once
// The configure tab's page list, a narrow strip at its left edge: each row a
// page's icon and, while expanded, its label. Expanded and locked are kept in
// the user settings. While collapsed and unlocked, resting the mouse on the
// strip slides a wider copy of the list out over the pages; it closes when
// the mouse leaves it or the user clicks elsewhere.

#include <functional>
#include <memory>

#include <wx/eventfilter.h>

#include "configure/ConfigureItem.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Animation.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelProxyHide.h"

namespace zarn::gui::wx {
class Button;
class GridCellRenderer;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace vantic::configure {

class ConfigureItemRenderer;
class ConfigureTab;

class ConfigPageSidebar : public zarn::gui::wx::Panel {
public:
    static constexpr uint32_t kSlideMs = 150;
    // The first part of the slide only waits: a mouse passing by opens nothing.
    static constexpr uint32_t kHoverDelayMs = 100;

    // Where the mouse is on the screen; tests give their own.
    using MousePosition = std::function<wxPoint()>;
    static void setMousePositionSource(MousePosition source);

    ConfigPageSidebar(ConfigureTab* owner, ConfigureItemModel* model);
    ~ConfigPageSidebar() override;

    void setExpanded(bool expanded);
    void setLocked(bool locked);
    bool isExpanded() const noexcept { return expanded_; }
    bool isLocked() const noexcept { return locked_; }
    bool isOpen() const noexcept { return open_; }

    // Makes the page's row current and selected, which chooses it as a click
    // does. A window without a row, or a hidden row, changes nothing.
    void selectPage(wxWindow* page);
    ConfigureItem* itemForWindow(const wxWindow* page);
    ConfigureItem* itemById(int id);
    // The row of the list's current index, or null.
    ConfigureItem* currentItem();
    // The row of a proxy row, or null.
    ConfigureItem* itemAtProxyRow(int row);

    // The width the strip takes: the row height collapsed; expanded, the
    // widest label and one and a half row heights.
    int stripWidth() const { return widthFor(expanded_) + barAllowance_; }
    int widthFor(bool expanded) const;
    // The room added beside the rows while the strip is too short for them
    // all, so that the list's scroll bar never covers the icons.
    int barAllowance() const noexcept { return barAllowance_; }
    int rowHeight() const noexcept { return rowHeight_; }

    // The slide's step, with the progress from 0 to 1.
    void animationStep(double progress);
    // Mouse motion over the list or its buttons.
    void startSlide();
    void closeOverlay();

    // Emitted when a row is chosen, by a click or through selectPage.
    zarn::Signal<ConfigureItem*> itemActivated;

    wxWindow* overlay() const noexcept { return overlay_; }
    zarn::gui::wx::ModelGridAuto* list() const noexcept { return list_; }
    zarn::gui::wx::Button* expandButton() const noexcept { return expandButton_; }
    zarn::gui::wx::Button* lockButton() const noexcept { return lockButton_; }
    const zarn::gui::wx::Animation& animation() const noexcept { return animation_; }
    zarn::ModelProxyHide& proxy() noexcept { return proxy_; }

private:
    class OverlayFilter;

    void applySize();
    int neededBarAllowance() const;
    void updateBarAllowance();
    void placeOverlay();
    void layoutUp();
    void openOverlay();
    void onSelectionChanged(const zarn::ModelSelection& selection);
    void onModelAboutToReset();
    void onModelReset();
    int proxyRowOf(const ConfigureItem* item) const;
    bool mouseOver(const wxWindow* window) const;
    // Event filter: never consumes.
    void filterEvent(wxEvent& event);

    ConfigureTab* owner_;
    ConfigureItemModel* model_;
    zarn::ModelProxyHide proxy_;
    zarn::gui::wx::Panel* overlay_ = nullptr;
    zarn::gui::wx::ModelGridAuto* list_ = nullptr;
    zarn::RCPtr<zarn::gui::wx::GridCellRenderer> renderer_;
    zarn::gui::wx::Button* expandButton_ = nullptr;
    zarn::gui::wx::Button* lockButton_ = nullptr;
    int rowHeight_ = 0;
    int barAllowance_ = 0;
    bool barCheckPending_ = false;
    bool expanded_ = false;
    bool locked_ = false;
    bool open_ = false;
    // While the page model refilters, the list's own reselection chooses nothing.
    bool refiltering_ = false;
    wxWindow* pageBeforeReset_ = nullptr;
    zarn::gui::wx::Animation animation_;
    wxRect slideStart_;
    wxRect slideEnd_;
    wxPoint lastMouse_{-1, -1};
    std::unique_ptr<OverlayFilter> filter_;
    bool filterInstalled_ = false;
};

} // namespace vantic::configure
