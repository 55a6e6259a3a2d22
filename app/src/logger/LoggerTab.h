#pragma once
// The configure tab's Logger page: the channels the display can log with the
// rate of each, how logging starts and stops (always, one on/off trigger, or
// a start and a stop trigger), loop logging, log-setup files (Save, Load,
// Merge, Clear) and the run time the selection leaves. Every change is one
// named undo step. Store notifications only mark the page; it catches up at
// the next idle time. A locked setup leaves the page empty.

#include <channels/logger/LoggerChannelModel.h>
#include <channels/logger/LoggerSetup.h>

#include <setup/document/SetupNodeEvent.h>

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/event.h>

#include "panels/AppPanel.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/settings/SettingsProperty.h"

class SetupItem;
class SetupModel;
class wxIdleEvent;
class wxKeyEvent;

namespace channels {
class ChannelFilterModel;
class ChannelPicker;
} // namespace channels

namespace zarn::gui::wx {
class AbstractModelGrid;
class Button;
class CheckBox;
class IconLabel;
class Label;
class LabelDivider;
class MenuPopup;
class Panel;
class Splitter;
struct FileDialogOptions;
struct GridCellEvent;
} // namespace zarn::gui::wx

namespace vantic::logger {

class LoggerTab : public panels::AppPanel, public SetupNodeListener {
public:
    // The channels the trigger pickers offer.
    static constexpr uint32_t kTriggerChannels = 0x400;

    explicit LoggerTab(wxWindow* parent);
    ~LoggerTab() override;

    // A locked setup, like none, empties the page.
    void setSetup(std::shared_ptr<Setup> setup) override;

    // Whether the attached display logs; false shows the warning line, which
    // disables nothing.
    void setLoggingSupported(bool supported);
    bool loggingSupported() const noexcept { return loggingSupported_; }

    // The rate menu over the grid at the point in the grid window's
    // coordinates; wxDefaultPosition opens it at the mouse pointer.
    void showRateMenu(const wxPoint& point = wxDefaultPosition);
    // The menu's items, one per offered rate, each setting the rate.
    std::unique_ptr<zarn::gui::wx::MenuPopup> makeRateMenu();
    // Every selected row, in one step "Set channel log rates".
    void setRates(uint8_t code);

    // The four buttons' work.
    void clearRates();
    void loadLogSetup();
    void mergeLogSetup();
    void saveLogSetup();

    // The deferred work of the idle time, also run at once by tests.
    void rebuildChannelList();
    int paneWidthNeeded(int firstColumn) const;
    void refreshControls();
    void updateRunTime();
    void onIdle(wxIdleEvent& event);

    // Shows the file dialog; true on OK. The default runs the system's.
    using FileChooser = std::function<bool(zarn::gui::wx::FileDialogOptions& options)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Pops the menu up over the window at the point. The default is PopupMenu.
    using MenuRunner = std::function<void(wxWindow& window, zarn::gui::wx::MenuPopup& menu, const wxPoint& point)>;
    void setMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

    // The dialogs' requests, as the buttons make them.
    static zarn::gui::wx::FileDialogOptions openDialogOptions(const zarn::String& title);
    static zarn::gui::wx::FileDialogOptions saveDialogOptions();

    channels::LoggerChannelModel& channelModel() noexcept { return channels_; }
    channels::LoggerSetup& loggerSetup() noexcept { return logger_; }
    zarn::gui::wx::GenericModelEditor& channelsEditor() noexcept { return editor_; }
    zarn::gui::wx::AbstractModelGrid* grid() const;
    channels::ChannelPicker* singlePicker() const noexcept { return single_; }
    channels::ChannelPicker* startPicker() const noexcept { return start_; }
    channels::ChannelPicker* stopPicker() const noexcept { return stop_; }
    zarn::gui::wx::CheckBox* logAlwaysBox() const noexcept { return logAlways_; }
    zarn::gui::wx::CheckBox* loopLoggingBox() const noexcept { return loopLogging_; }
    zarn::gui::wx::Button* saveButton() const noexcept { return save_; }
    zarn::gui::wx::Button* loadButton() const noexcept { return load_; }
    zarn::gui::wx::Button* mergeButton() const noexcept { return merge_; }
    zarn::gui::wx::Button* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Label* runTimeLabel() const noexcept { return runTime_; }
    zarn::gui::wx::IconLabel* warningLine() const noexcept { return warning_; }
    // Why the current row's channel cannot be logged; hidden when it can.
    zarn::gui::wx::IconLabel* notLoggedNote() const noexcept { return notLogged_; }
    // The rows that share the current row's rate (they record one source);
    // hidden when none does.
    zarn::gui::wx::IconLabel* sharedRateNote() const noexcept { return sharedRate_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    // The entries of the selected rows, in the grid's order.
    std::vector<channels::LoggerChannel> selectedChannels() const;
    bool needsRefresh() const noexcept { return needsRefresh_; }
    bool channelsDirty() const noexcept { return channelsDirty_; }

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void buildControls();
    void bindHelpIds();
    zarn::SettingsPropertyList layoutSettings();
    void detach();
    std::shared_ptr<SetupModel> setupModel() const;
    bool hasLogging() const;
    // The setup's shared channel list of the mask; empty without one.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> channelList(uint32_t mask) const;
    // Runs the edit in one undo step; a failure is taken back and shown.
    template <class Edit>
    void edit(const zarn::String& label, Edit&& work);
    void applyFile(bool clearFirst);
    // Gives each entry whose sources the display cannot record the reason.
    void markChannelsNotLogged(std::vector<channels::LoggerChannel>& entries) const;
    const channels::LoggerChannel* currentChannel() const;
    // The notes under the grid on the current row.
    void updateRowNotes();
    void showNote(zarn::gui::wx::IconLabel& note, const zarn::String& text);
    zarn::String chooseFile(const zarn::String& title);
    // A box of the style, or the last message while boxes are suppressed.
    void tell(const zarn::String& text, long style);
    void onCellPressed(zarn::gui::wx::GridCellEvent& event);
    void onItemClicked(int row, int column);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onCharHook(wxKeyEvent& event);
    // The rate cell's bottom-left corner of the view row in the grid window.
    wxPoint rateCellCorner(int row) const;

    // State.
    bool needsRefresh_ = false;
    bool channelsDirty_ = false;
    bool updatingControls_ = false;
    bool modelWasEditing_ = false;
    bool busy_ = false;
    bool loggingSupported_ = true;
    bool enterDown_ = false;
    channels::LoggerChannelModel channels_;
    channels::LoggerSetup logger_;
    zarn::RCPtr<SetupItem> listened_;
    // The rows selected when a press on a selected rate cell began.
    zarn::ModelSelection pressedSelection_;
    zarn::gui::wx::GridCellRendererPtr renderer_;
    FileChooser chooser_;
    MenuRunner runMenu_;
    // Sees the grid window's keys before the grid does.
    wxEvtHandler keys_;

    // Controls.
    zarn::gui::wx::GenericModelEditor editor_;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::Panel* main_ = nullptr;
    zarn::gui::wx::Panel* rest_ = nullptr;
    zarn::gui::wx::Panel* triggering_ = nullptr;
    zarn::gui::wx::Panel* runTimePanel_ = nullptr;
    zarn::gui::wx::IconLabel* warning_ = nullptr;
    zarn::gui::wx::IconLabel* notLogged_ = nullptr;
    zarn::gui::wx::IconLabel* sharedRate_ = nullptr;
    zarn::gui::wx::LabelDivider* triggerBox_ = nullptr;
    zarn::gui::wx::LabelDivider* logSetupBox_ = nullptr;
    zarn::gui::wx::Label* singleLabel_ = nullptr;
    zarn::gui::wx::Label* startLabel_ = nullptr;
    zarn::gui::wx::Label* stopLabel_ = nullptr;
    channels::ChannelPicker* single_ = nullptr;
    channels::ChannelPicker* start_ = nullptr;
    channels::ChannelPicker* stop_ = nullptr;
    zarn::gui::wx::CheckBox* logAlways_ = nullptr;
    zarn::gui::wx::CheckBox* loopLogging_ = nullptr;
    zarn::gui::wx::Button* save_ = nullptr;
    zarn::gui::wx::Button* load_ = nullptr;
    zarn::gui::wx::Button* merge_ = nullptr;
    zarn::gui::wx::Button* clear_ = nullptr;
    zarn::gui::wx::Label* runTime_ = nullptr;
};

} // namespace vantic::logger
