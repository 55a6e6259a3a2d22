#pragma once
// The Simulator page: the open setup run in the display simulator. The left
// pane holds the channel list with its filters, the firmware choice, Start,
// Stop and the beacon, and the zoom; the right pane the simulated screen.
// The tab owns the one running Simulator, made on Start and dropped on Stop.
// Holding Home while opening its context menu offers CAN binding, ASC
// playback into the simulator and the host's start-up delay.

#include <cstdint>
#include <memory>
#include <string>

#include "panels/AppPanel.h"
#include "setup/document/Setup.h"
#include "simulator/device/SimCanInputQueue.h"
#include "simulator/host/SimPluginScanner.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

class SetupModel;
class wxIdleEvent;
class wxMouseEvent;

namespace zarn {
class CanPort;
class TimerSingleShot;
} // namespace zarn

namespace zarn::gui::wx {
class BitmapButton;
class CheckBox;
class Notification;
class Splitter;
} // namespace zarn::gui::wx

namespace screens::zoom {
class ZoomControls;
}

namespace simulator {
class AscFileSenderDialog;
class SimChannelsPanel;
class SimPluginSelector;
class SimulatorScreenScrolled;
class Simulator;
} // namespace simulator

namespace vantic::simtab {

class SimulatorTab : public panels::AppPanel, public SetupUpdateListener {
public:
    static constexpr int kDefaultPaneWidth = 200;
    static constexpr uint64_t kBeaconPulseMs = 100;
    static constexpr long kMessageStyle = 516;

    // The plug-ins come from the scanner (the program's "sim" folder by default).
    explicit SimulatorTab(wxWindow* parent, simulator::SimPluginScanner scanner = simulator::SimPluginScanner());
    ~SimulatorTab() override;

    // The one the configure tab made; null while there is none.
    static SimulatorTab* instance() noexcept;

    void setSetup(std::shared_ptr<Setup> setup) override;
    bool Show(bool show = true) override;
    void fillContextMenu(zarn::gui::wx::MenuPopup& menu, int flags, wxContextMenuEvent& event) override;

    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override;
    // The end of an update that changed the setup.
    void onSetupUpdateEnd(bool changed);

    void startSimulator();
    void stopSimulator();
    void restartSimulator();
    void updateButtons();

    // Throws zarn::Exception "Simulator is not running - start it first" and
    // "Failed to open port"; "Invalid CAN port ID" for a port other than 0, 1.
    void bindCanPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> canPort, uint16_t flags);
    // The four entries, while Home is held.
    void addContextMenuItems(zarn::gui::wx::MenuPopup& menu);
    void configureStartupDelay();
    // The setup's rate of the CAN port, in bit/s.
    uint64_t canBitRate(int port);
    // The port of the row the user picks in "Select CAN Port"; none otherwise.
    zarn::RefCountedGuardedPtr<zarn::CanPort> selectCanPort();
    void bindFromMenu(int port);
    // bindCanPort with the failure shown; true when the binding failed.
    bool bindChosenPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> canPort);
    void sendAscFile();
    void beaconPulse();
    void setBeacon(bool pressed);
    // Sets one channel's simulation value by name, as automation does.
    void setChannelValue(const zarn::String& name, double value);

    static uint16_t startupDelay() noexcept;
    // Parses the text as the delay dialog does; false for anything but a
    // decimal number from 0 to 65535.
    static bool parseStartupDelay(const zarn::String& text, uint16_t& delay);
    static void setStartupDelay(uint16_t delay) noexcept;
    // "Select ASC File"; the chosen path, empty when cancelled.
    static zarn::String chooseAscFile(wxWindow* parent);

    simulator::Simulator* simulator() const noexcept { return simulator_.get(); }
    // Running here: a simulator whose host has started.
    bool isRunning() const;
    simulator::SimChannelsPanel* channelsPanel() const noexcept { return channels_; }
    simulator::SimPluginSelector* firmwareSelector() const noexcept { return firmware_; }
    simulator::SimulatorScreenScrolled* screen() const noexcept { return screen_; }
    zarn::gui::wx::BitmapButton* startButton() const noexcept { return start_; }
    zarn::gui::wx::BitmapButton* stopButton() const noexcept { return stop_; }
    zarn::gui::wx::BitmapButton* beaconButton() const noexcept { return beacon_; }
    zarn::gui::wx::CheckBox* showPredefinedBox() const noexcept { return showPredefined_; }
    zarn::gui::wx::CheckBox* usedOnlyBox() const noexcept { return usedOnly_; }
    zarn::gui::wx::CheckBox* watchedOnlyBox() const noexcept { return watchedOnly_; }
    zarn::gui::wx::CheckBox* connectBox() const noexcept { return connect_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    screens::zoom::ZoomControls* zoomControls() const noexcept { return zoom_; }
    const std::shared_ptr<zarn::gui::wx::Notification> setupNotice() const { return notice_.lock(); }
    const std::shared_ptr<simulator::SimCanInputQueue>& canInput() const noexcept { return canInput_; }
    simulator::AscFileSenderDialog* ascDialog() const;
    bool beaconPending() const noexcept { return beaconTimer_.get() != nullptr; }

private:
    void buildControls(simulator::SimPluginScanner scanner);
    void layoutControls();
    void restoreSettings();
    void storeSettings();
    void onIdle(wxIdleEvent& event);
    void onBeaconMouse(wxMouseEvent& event);
    void onBeaconTimer();
    void showMessage(const zarn::String& text);
    void attachListener();
    void detachListener();

    std::shared_ptr<SetupModel> setupModel_;
    Setup* listening_ = nullptr;
    std::unique_ptr<simulator::Simulator> simulator_;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::Panel* left_ = nullptr;
    simulator::SimChannelsPanel* channels_ = nullptr;
    zarn::gui::wx::CheckBox* showPredefined_ = nullptr;
    zarn::gui::wx::CheckBox* usedOnly_ = nullptr;
    zarn::gui::wx::CheckBox* watchedOnly_ = nullptr;
    zarn::gui::wx::CheckBox* connect_ = nullptr;
    zarn::gui::wx::BitmapButton* start_ = nullptr;
    zarn::gui::wx::BitmapButton* stop_ = nullptr;
    zarn::gui::wx::BitmapButton* beacon_ = nullptr;
    simulator::SimPluginSelector* firmware_ = nullptr;
    screens::zoom::ZoomControls* zoom_ = nullptr;
    simulator::SimulatorScreenScrolled* screen_ = nullptr;
    zarn::RefCountedGuardedPtr<zarn::TimerSingleShot> beaconTimer_;
    std::weak_ptr<zarn::gui::wx::Notification> notice_;
    // What an ASC playback sends reaches the running simulator through here.
    std::shared_ptr<simulator::SimCanInputQueue> canInput_;
    zarn::GuardedPtr<simulator::AscFileSenderDialog> ascDialog_;
    uint64_t lastChangeCount_ = 0;
};

// Binds the simulated display's CAN bus (0 or 1) to the port an automation
// client names by its identifier (the XML form) or by its shown name; an
// empty identifier unbinds the bus of a running simulator. Throws
// zarn::Exception "Port not found", "Failed to create port", and what
// SimulatorTab::bindCanPort throws.
void createCanPortFromId(SimulatorTab& tab, int bus, const std::string& id, bool transmit, bool receive);

// A value as automation hands it, as a number: booleans 0 or 1, text read
// as a number (0 when it is none), other kinds 0.
double automationChannelValue(const zarn::Variant& value);

} // namespace vantic::simtab
