#pragma once
// The logic editor's page of a notification channel: its messages in a grid
// (Input, Label, Label Input, Label Input Format) with Add and Remove, and the
// three times of the notification sensor. The messages are the sensor's
// TID_GROUP children; each has a slot, a TID_GROUP child of the channel item
// numbered by VID_IDNUM, which holds its inputs. The page keeps one slot per
// message, numbered by place, repairing the document when it refreshes.

#include <channels/model/WarningMsgModelProxy.h>
#include <channels/pages/LogicEditorPage.h>

#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/settings/SettingsProperty.h"

#include <cstdint>
#include <memory>

namespace zarn::gui::wx {
class DoubleEdit;
}

namespace channels {

class TidModel;

class LogicEditorPageNotification : public LogicEditorPage {
public:
    explicit LogicEditorPageNotification(wxWindow* parent);
    // Stores the grid's state in the user settings.
    ~LogicEditorPageNotification() override;

    // The refresh (the base's setChannel calls it).
    void update() override;

    // Re-reads the channel: gives a shared sensor up for a copy, repairs the
    // slots inside the step "Validate warning message setup (%0)", and shows
    // the sensor's messages and times.
    void refresh();
    // Makes the slots match the messages: one per message, numbered by place.
    // zarn::InternalException "Active undo scope expected." when the document
    // records without an open macro.
    void syncMessageSlots();

    // The Add and Remove buttons.
    void onAddMessage();
    void removeMessages();
    // The grid's selection: Remove is enabled with a selection.
    void onSelectionChanged();

    // The time edits' handlers, with the seconds committed.
    void onOnTimeChanged(double seconds);
    void onOffTimeChanged(double seconds);
    void onMinOnTimeChanged(double seconds);

    // What a time of seconds stores: whole milliseconds, 0 to 4294967295.
    static double storedMilliseconds(double seconds);

    zarn::gui::wx::GenericModelEditor& messageEditor() noexcept { return editor_; }
    WarningMsgModelProxy& messagesModel() noexcept { return messages_; }
    zarn::gui::wx::DoubleEdit* onTimeEdit() const noexcept { return onTimeEdit_; }
    zarn::gui::wx::DoubleEdit* offTimeEdit() const noexcept { return offTimeEdit_; }
    zarn::gui::wx::DoubleEdit* minOnTimeEdit() const noexcept { return minOnTimeEdit_; }
    // The milliseconds last read or written.
    double onTime() const noexcept { return onTime_; }
    double offTime() const noexcept { return offTime_; }
    double minOnTime() const noexcept { return minOnTime_; }

private:
    void setTime(uint16_t vid, double seconds, const char16_t* label, double& cached);
    void showTimes();

    WarningMsgModelProxy messages_;
    std::unique_ptr<TidModel> source_;
    zarn::GuardedPtr<SetupChannel> setupChannel_;
    zarn::gui::wx::GenericModelEditor editor_;
    zarn::gui::wx::DoubleEdit* onTimeEdit_ = nullptr;
    zarn::gui::wx::DoubleEdit* offTimeEdit_ = nullptr;
    zarn::gui::wx::DoubleEdit* minOnTimeEdit_ = nullptr;
    double onTime_ = 0.0;
    double offTime_ = 0.0;
    double minOnTime_ = 0.0;
    zarn::SettingsPropertyList settings_;
};

} // namespace channels
