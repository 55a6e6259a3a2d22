#pragma once
// The setup check's messages in a grid (Severity, Message) with a refresh
// button. Activating a row (double click, Enter) hands the message's place
// in the setup to the location handler.

#include <functional>
#include <memory>

#include <setup/document/SetupLocation.h>

#include "panels/AppPanel.h"
#include "zarn/gui/wx/core/Panel.h"

class SetupCheckModel;

namespace zarn::gui::wx {
class Button;
class GenericModelEditor;
class AbstractModelGrid;
} // namespace zarn::gui::wx

namespace vantic::checks {

class SetupCheckView : public zarn::gui::wx::Panel {
public:
    using LocationHandler = std::function<void(const SetupLocation&)>;

    explicit SetupCheckView(wxWindow* parent);
    ~SetupCheckView() override;

    // Null empties the grid.
    void setModel(SetupCheckModel* model);
    SetupCheckModel* model() const noexcept { return model_; }
    void setLocationHandler(LocationHandler handler) { locationHandler_ = std::move(handler); }

    zarn::gui::wx::GenericModelEditor& editor() const noexcept { return *editor_; }
    zarn::gui::wx::AbstractModelGrid* grid() const;
    zarn::gui::wx::Button* refreshButton() const noexcept { return refreshButton_; }

    // The message of the model's row goes to the location handler.
    void activateRow(int row);
    // Clears the list and checks the setup again.
    void refresh();

private:
    SetupCheckModel* model_ = nullptr;
    std::unique_ptr<zarn::gui::wx::GenericModelEditor> editor_;
    LocationHandler locationHandler_;
    zarn::gui::wx::Button* refreshButton_ = nullptr;
};

// The panel titled "Setup Check" that holds the one view; at most one lives.
class SetupCheckFrame : public panels::AppPanel {
public:
    static constexpr const char* kSettingKey = "SetupCheckFrame/view/grid";

    explicit SetupCheckFrame(wxWindow* parent);
    ~SetupCheckFrame() override;

    // The one panel: made for parent when there is none, moved to parent
    // (out of the sizer that holds it) when it lives under another window.
    static SetupCheckFrame* instance(wxWindow* parent);
    // The panel if there is one; never makes one.
    static SetupCheckFrame* live() noexcept;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void setLocationHandler(SetupCheckView::LocationHandler handler);
    SetupCheckView* view() const noexcept { return view_; }

private:
    SetupCheckView* view_ = nullptr;
};

// The dock layout makes or moves the one check list by its class name
// "SetupCheckFrame".
void registerSetupCheckFrameClass();

} // namespace vantic::checks
