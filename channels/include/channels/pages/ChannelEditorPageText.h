#pragma once
// The page of a text channel (conversion type 4, a TID_BIT_STRING sensor):
// its items in a grid, in the simple form (Value, Text: the items match on
// value, prioritised by descending value) or, with "Advanced" ticked, the
// advanced form (Mask, Priority, Text: the items match by mask in the
// user's priority order). Clearing "Advanced" on a list the simple form
// cannot show asks first.

#include <channels/model/BitStringModel.h>
#include <channels/pages/ChannelEditorPage.h>

#include "zarn/settings/SettingsProperty.h"

#include <functional>
#include <memory>

namespace zarn::gui::wx {
class CheckBox;
class GenericModelEditor;
class LabelDivider;
class Splitter;
struct TaskDialogParams;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageText final : public ChannelEditorPage {
public:
    static constexpr uint16_t kSensorTid = 120;
    // The task dialog's answers to "Simplify list?".
    static constexpr int kSimplifyAnswer = 5102;
    static constexpr int kCancelAnswer = 5101;

    // Shows the task dialog and returns the id of the button chosen.
    using Asker = std::function<int(wxWindow* parent, const zarn::gui::wx::TaskDialogParams&)>;

    explicit ChannelEditorPageText(wxWindow* parent);
    ~ChannelEditorPageText() override;

    // Ends a cell edit without committing it, converts the channel to a text
    // channel, binds it and shows its form.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;
    // Ticks "Advanced" exactly when the sensor does not match on value and
    // shows the matching model.
    void updateMode();
    void showModel(BitStringModel& model);

    // The way the page asks the user; the program's is the modal task dialog.
    void setAsker(Asker asker) { asker_ = std::move(asker); }

    BitStringModel& simpleModel() noexcept { return simple_; }
    BitStringModel& advancedModel() noexcept { return advanced_; }
    BitStringModel* shownModel() const noexcept { return shown_; }
    zarn::gui::wx::GenericModelEditor& gridEditor() noexcept { return *gridEditor_; }
    zarn::gui::wx::CheckBox* advancedBox() const noexcept { return advancedBox_; }
    zarn::gui::wx::LabelDivider* heading() const noexcept { return heading_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    // The splitter's and the grid's states, read from the user settings when
    // the page is made and written back when it goes.
    const zarn::SettingsPropertyList& settings() const noexcept { return settings_; }

private:
    void onAddClicked();
    void onRemoveClicked();
    void onAdvancedToggled(bool advanced);
    bool askToSimplify();
    // Ends a cell edit without writing what it holds.
    void dropCellEdit();

    BitStringModel simple_;
    BitStringModel advanced_;
    BitStringModel* shown_ = nullptr;
    std::unique_ptr<zarn::gui::wx::GenericModelEditor> gridEditor_;
    zarn::gui::wx::LabelDivider* heading_ = nullptr;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::CheckBox* advancedBox_ = nullptr;
    zarn::SettingsPropertyList settings_;
    Asker asker_;
};

} // namespace channels
