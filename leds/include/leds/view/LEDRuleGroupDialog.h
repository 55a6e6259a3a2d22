#pragma once
// The editor of one LED group: its name and the screens it applies its rules
// on, picked from the setup's screens. Changes are written at once, each its
// own undo step; OK and Cancel only close. The predefined group (all
// screens) cannot be changed here. It follows the store, undo included.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/settings/SettingsProperty.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class ScreenLibraryModel;
class ScreenLibrarySourceSetup;
class ScreenLibrarySourceSetupSelection;
class SetupItem;

namespace zarn::gui::wx {
class Button;
class CheckBox;
class GenericModelEditor;
class Label;
class ModelGridAuto;
class TextEdit;
} // namespace zarn::gui::wx

namespace leds {

class ButtonsModelEditor;
class ScreensPickerDialog;

class LEDRuleGroupDialog : public zarn::gui::wx::Dialog, public SetupNodeListener {
public:
    // std::bad_weak_ptr when the group's setup is gone.
    LEDRuleGroupDialog(wxWindow* parent, const zarn::String& title, zarn::RCPtr<SetupItem> group);
    ~LEDRuleGroupDialog() override;

    // "{pages: [3,5,12]}": the stored form of a group's screens.
    static std::string screensJson(const std::set<uint16_t>& pages);

    const zarn::RCPtr<SetupItem>& group() const noexcept { return group_; }
    const std::set<uint16_t>& screens() const noexcept { return pages_; }

    void refresh();
    // A name another group has is refused with a message; nothing is written.
    void setName();
    // Shows the set; outside a refresh also stores it, unless unchanged.
    void setScreens(const std::set<uint16_t>& pages);
    // The modal picker over all screens; OK takes its selection.
    void editScreens();
    void removeScreens();

    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return nameEdit_; }
    zarn::gui::wx::GenericModelEditor& screensEditor() const noexcept;
    ScreenLibraryModel& groupScreens() const noexcept { return *groupScreens_; }
    const std::shared_ptr<ScreenLibraryModel>& allScreens() const noexcept { return allScreens_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // Called with the open picker before it runs, so that tests can answer it.
    static void setPickerHook(std::function<void(ScreensPickerDialog&)> hook);

private:
    zarn::RCPtr<SetupItem> group_;
    std::shared_ptr<ScreenLibrarySourceSetup> allSource_;
    std::shared_ptr<ScreenLibrarySourceSetupSelection> groupSource_;
    std::shared_ptr<ScreenLibraryModel> allScreens_;
    std::unique_ptr<ScreenLibraryModel> groupScreens_;
    std::unique_ptr<ButtonsModelEditor> editor_;
    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* nameEdit_ = nullptr;
    zarn::gui::wx::Label* screensLabel_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::SettingsPropertyList settings_;
    std::set<uint16_t> pages_;
    bool refreshing_ = false;
};

// The modal choice of screens: every screen of the setup, unused ones only
// while "Show Unused Screens" is ticked (the first row always), with a
// three-state "Select All".
class ScreensPickerDialog : public zarn::gui::wx::Dialog {
public:
    ScreensPickerDialog(wxWindow* parent, std::shared_ptr<ScreenLibraryModel> screens);
    ~ScreensPickerDialog() override;

    void setSelectedPages(const std::set<uint16_t>& pages);
    std::set<uint16_t> selectedPages() const;

    void updateSelectAll();
    void toggleSelectAll();
    void applyShowUnused();

    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::CheckBox* showUnusedBox() const noexcept { return showUnused_; }
    zarn::gui::wx::CheckBox* selectAllBox() const noexcept { return selectAll_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

private:
    bool hidesRow(int row) const;

    std::shared_ptr<ScreenLibraryModel> screens_;
    zarn::ModelProxyHide proxy_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::CheckBox* showUnused_ = nullptr;
    zarn::gui::wx::CheckBox* selectAll_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

} // namespace leds
