#pragma once
// The palette of gauge kinds above the screen editor: one button per kind
// that has a class, reflowed into as many columns as fit. A click makes a
// kind the one to place; a double click adds one at once; a kind dragged off
// its button carries the text a page takes as a new gauge of that kind.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

class SetupModel;
class wxBitmapToggleButton;

class GaugeListPanel : public zarn::gui::wx::Panel {
public:
    explicit GaugeListPanel(wxWindow* parent);
    ~GaugeListPanel() override;

    void setSetup(std::shared_ptr<SetupModel> setup);
    // The kinds shown, in palette order.
    const std::vector<uint16_t>& kinds() const noexcept { return kinds_; }
    // 0 when no kind is current.
    uint16_t currentKind() const noexcept { return current_; }
    void setCurrentKind(uint16_t kind);
    void clearCurrent() { setCurrentKind(0); }
    void activate(uint16_t kind);
    // The height that shows every kind at the width.
    int heightForWidth(int width) const;
    wxSize cellSize() const;
    wxBitmapToggleButton* buttonOf(uint16_t kind) const;
    // The kind being dragged off the palette; 0 when none.
    uint16_t draggedKind() const noexcept;

    zarn::Signal<uint16_t> currentKindChanged;
    zarn::Signal<uint16_t> kindActivated;

private:
    class KindDrag;
    void placeButtons();
    // The button held since the press went far enough: the kind's drag begins.
    void followPress(const wxPoint& screenPoint);

    std::vector<uint16_t> kinds_;
    std::vector<wxBitmapToggleButton*> buttons_;
    uint16_t current_ = 0;
    // The kind whose button the left button went down on, and where.
    uint16_t pressedKind_ = 0;
    wxPoint pressedAt_;
    std::unique_ptr<KindDrag> drag_;
};
