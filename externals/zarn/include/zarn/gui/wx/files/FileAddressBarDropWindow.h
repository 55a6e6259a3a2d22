#pragma once
// The address bar's drop-down list: a transient frame around a grid of
// folders. It never takes the focus; the bar's keys and the pointer reach it
// through the transient frame's event filter.

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/popup/TransientFrame.h"
#include "zarn/model/ModelIndex.h"

namespace zarn::gui::wx {

class ModelGrid;

class FileAddressBarDropWindow : public TransientFrame {
public:
    explicit FileAddressBarDropWindow(wxWindow* parent);
    ~FileAddressBarDropWindow() override;

    ModelGrid* grid() const noexcept { return grid_; }
    int hoverRow() const noexcept { return hoverRow_; }
    // The row the keys moved to; invalid until an arrow key was used.
    const ModelIndex& current() const noexcept { return current_; }

    int filterMouse(wxMouseEvent& event) override;
    int filterKeyDown(wxKeyEvent& event) override;
    int filterKeyUp(wxKeyEvent& event) override;

    // The chosen row of the grid's model; an invalid index chooses nothing.
    Signal<const ModelIndex&> activated;

private:
    void moveBy(int step);

    ModelGrid* grid_ = nullptr;
    int hoverRow_ = -1;
    ModelIndex current_;
};

} // namespace zarn::gui::wx
