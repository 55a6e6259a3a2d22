#pragma once
// Two lists side by side, "Available" and "Selected", with arrow buttons that
// move channels between them. The lists and the moves belong to the object
// behind ChannelSelectorInterface; the panel only shows and asks.

#include <channels/pickers/ChannelSelectorInterface.h>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"

namespace zarn {
class Model;
}

namespace zarn::gui::wx {
class Button;
class Label;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace channels {

class ChannelSelectorPanel : public zarn::gui::wx::Panel {
public:
    explicit ChannelSelectorPanel(wxWindow* parent);
    ~ChannelSelectorPanel() override;

    // Not owned; null leaves the buttons without effect.
    void setInterface(ChannelSelectorInterface* selector);
    ChannelSelectorInterface* selector() const noexcept { return selector_; }

    void moveToSelected();
    void moveToAvailable();

    zarn::gui::wx::ModelGridAuto* availableGrid() const noexcept { return availableGrid_; }
    zarn::gui::wx::ModelGridAuto* selectedGrid() const noexcept { return selectedGrid_; }
    zarn::gui::wx::Button* moveToSelectedButton() const noexcept { return toSelected_; }
    zarn::gui::wx::Button* moveToAvailableButton() const noexcept { return toAvailable_; }

private:
    ChannelSelectorInterface* selector_ = nullptr;
    zarn::ModelProxySort availableSort_;
    zarn::ModelProxySort selectedSort_;
    zarn::gui::wx::Label* availableLabel_ = nullptr;
    zarn::gui::wx::Label* selectedLabel_ = nullptr;
    zarn::gui::wx::ModelGridAuto* availableGrid_ = nullptr;
    zarn::gui::wx::ModelGridAuto* selectedGrid_ = nullptr;
    zarn::gui::wx::Button* toSelected_ = nullptr;
    zarn::gui::wx::Button* toAvailable_ = nullptr;
};

} // namespace channels
