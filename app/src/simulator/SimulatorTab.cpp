/*
 * Runs the open setup in a simulator and keeps the page's controls in step with it. startSimulator
 * saves a copy of the setup, exports it to binary form, creates the Simulator and lends it to the
 * screen and the channel panel; stopSimulator takes those pointers back before deleting it. In
 * between, idle events drive the simulator's I/O, and the tab listens to the setup so that it can
 * offer a restart once the setup has changed. simulator_ is null whenever nothing has been
 * started, so every path into it tests it first.
 */
#include "simulator/SimulatorTab.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <wx/app.h>
#include <wx/sizer.h>

#include "export/pipeline/SetupBinaryExporter.h"
#include "files/TempFolder.h"
#include "screens/zoom/ZoomControls.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupModel.h"
#include "simulator/host/Simulator.h"
#include "simulator/view/AscFileSenderDialog.h"
#include "simulator/view/SimChannelsPanel.h"
#include "simulator/view/SimPluginSelector.h"
#include "simulator/view/SimulatorScreen.h"
#include "simulator/view/SimulatorScreenScrolled.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/TimerService.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/os/Path.h"

namespace vantic::simtab {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that tab, so a
// newer tab's registration survives the end of an older one.
SimulatorTab* simulatorTabInstance = nullptr;
// Shared by all tabs and read once per start: setStartupDelay does not touch a simulator that
// already exists.
uint16_t simulatorStartupDelay = 0;

constexpr const char16_t* kSplitterKey = u"SimulatorTab/splitter";
constexpr const char16_t* kShowPredefinedKey = u"SimulatorTab/showPredefined";
constexpr const char16_t* kShowUsedOnlyKey = u"SimulatorTab/showUsedOnly";
constexpr const char16_t* kShowWatchedOnlyKey = u"SimulatorTab/showWatchedOnly";

gw::Icon simTabIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(String(name)).source(), String(name));
}

gw::BitmapButton* simTabButton(wxWindow* parent, const char16_t* normal, const char16_t* hover,
                               const char16_t* pressed = nullptr)
{
    // The button takes its pressed icon before the hover icon, the reverse of this function's
    // parameters. Without a pressed name it gets an empty icon.
    auto* button = new gw::BitmapButton(parent, wxID_ANY, simTabIcon(normal),
                                        pressed ? simTabIcon(pressed) : gw::Icon(), simTabIcon(hover));
    button->SetCursor(wxCursor(wxCURSOR_HAND));
    return button;
}

// May return null, in which case settings are neither restored nor stored.
zarn::ISettings* simTabSettings()
{
    return zarn::appUserSettings();
}

} // namespace

SimulatorTab::SimulatorTab(wxWindow* parent, simulator::SimPluginScanner scanner)
    : AppPanel(parent, 0, wxS("SimulatorTab")), canInput_(std::make_shared<simulator::SimCanInputQueue>())
{
    simulatorTabInstance = this;
    buildControls(std::move(scanner));
    layoutControls();
    Bind(wxEVT_IDLE, &SimulatorTab::onIdle, this);
    // When wxWidgets is set to send idle events only to windows that ask for them, this style is
    // what keeps onIdle being called.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    start_->clicked().connect(this, &SimulatorTab::startSimulator);
    // stopSimulator disconnects the stopped signal before it stops the host and leaves the buttons
    // alone, so they are refreshed here.
    stop_->clicked().connect(this, [this] {
        stopSimulator();
        updateButtons();
    });
    beacon_->Bind(wxEVT_LEFT_DOWN, &SimulatorTab::onBeaconMouse, this);
    beacon_->Bind(wxEVT_LEFT_UP, &SimulatorTab::onBeaconMouse, this);
    channels_->beacon.connect(this, &SimulatorTab::beaconPulse);
    screen_->screen()->buttonChanged.connect(this, [this](size_t index, bool pressed) {
        // This connection lasts as long as the tab while simulators come and go, so presses
        // without one are dropped.
        if (simulator_)
            simulator_->setButtonState(index, pressed);
    });
    showPredefined_->clicked.connect(this, [this](bool on) { channels_->setShowPredefined(on); });
    usedOnly_->clicked.connect(this, [this](bool on) { channels_->setUsedOnly(on); });
    watchedOnly_->clicked.connect(this, [this](bool on) { channels_->setWatchedOnly(on); });
    if (connect_)
        connect_->clicked.connect(this, [this](bool on) {
            if (!on) {
                channels_->disconnectTelemetry();
                return;
            }
            // A failed connection takes the tick back, so the box does not claim a link that is
            // absent.
            if (!channels_->connectTelemetry())
                connect_->SetValue(false);
        });
    screen_->fitChanged().connect(this, [this] { zoom_->syncFromTarget(); });
    screen_->viewChanged().connect(this, [this] { zoom_->syncFromTarget(); });

    restoreSettings();
    // restoreSettings changes only the boxes, so their values are handed to the channel panel
    // here. This also applies the defaults from buildControls when there is no settings store.
    channels_->setShowPredefined(showPredefined_->GetValue());
    channels_->setUsedOnly(usedOnly_->GetValue());
    channels_->setWatchedOnly(watchedOnly_->GetValue());
    updateButtons();
}

SimulatorTab::~SimulatorTab()
{
    // The values are read from child controls, which still exist here; the base class deletes them
    // after this body.
    storeSettings();
    stopSimulator();
    if (auto notice = notice_.lock())
        notice->dismiss();
    notice_.reset();
    beaconTimer_ = {};
    if (gw::Dialog* dialog = ascDialog_.get())
        dialog->Destroy();
    // The setup may outlive the tab and must not keep a pointer to it as a listener.
    detachListener();
    if (simulatorTabInstance == this)
        simulatorTabInstance = nullptr;
}

SimulatorTab* SimulatorTab::instance() noexcept
{
    return simulatorTabInstance;
}

void SimulatorTab::buildControls(simulator::SimPluginScanner scanner)
{
    splitter_ = new gw::Splitter(this);
    left_ = new gw::Panel(splitter_, wxS("simulatorControls"));
    channels_ = new simulator::SimChannelsPanel(left_);
    gw::setHelpId("SimulatorTab/channels", channels_);
    showPredefined_ = new gw::CheckBox(left_, zarn::translate(u"Show Predefined Channels").str());
    gw::setHelpId("SimulatorTab/showPredefinedChannels", showPredefined_);
    usedOnly_ = new gw::CheckBox(left_, zarn::translate(u"Show Used Channels Only").str());
    gw::setHelpId("SimulatorTab/showUsedOnly", usedOnly_);
    watchedOnly_ = new gw::CheckBox(left_, zarn::translate(u"Show Watched (Checked) Channels Only").str());
    gw::setHelpId("SimulatorTab/showWatchedOnly", watchedOnly_);
    showPredefined_->SetValue(true);
    usedOnly_->SetValue(true);
    watchedOnly_->SetValue(false);
    // An empty translation leaves the box out. connect_ then stays null, which is why the
    // constructor and layoutControls test it.
    if (const String text = zarn::translate(u"Connect to QMR").str(); !text.empty()) {
        connect_ = new gw::CheckBox(left_, text);
        gw::setHelpId("SimulatorTab/connectToDA", connect_);
    }
    start_ = simTabButton(left_, u"play.48x48.png", u"play-hover.48x48.png");
    start_->SetName("simulatorStart");
    gw::setHelpId("SimulatorTab/start", start_);
    stop_ = simTabButton(left_, u"stop.48x48.png", u"stop-hover.48x48.png");
    stop_->SetName("simulatorStop");
    gw::setHelpId("SimulatorTab/stop", stop_);
    beacon_ = simTabButton(left_, u"beacon.48x48.png", u"beacon-hover.48x48.png", u"beacon-press.48x48.png");
    beacon_->SetName("simulatorBeacon");
    gw::setHelpId("SimulatorTab/beaconPin", beacon_);
    firmware_ = new simulator::SimPluginSelector(left_, std::move(scanner));
    gw::setHelpId("SimulatorTab/firmwareSelector", firmware_);
    zoom_ = new screens::zoom::ZoomControls(left_);
    screen_ = new simulator::SimulatorScreenScrolled(splitter_);
    gw::setHelpId("SimulatorTab/screen", screen_);
    zoom_->setTarget(screen_);
}

void SimulatorTab::layoutControls()
{
    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(start_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    buttons->Add(stop_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    buttons->Add(beacon_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    buttons->Add(firmware_, 1, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The channel list alone has a stretch factor, so it takes all the spare height and the rows
    // below keep their own.
    column->Add(channels_, 1, wxEXPAND);
    column->Add(showPredefined_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(usedOnly_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(watchedOnly_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    if (connect_)
        column->Add(connect_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    column->Add(zoom_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    left_->SetSizer(column);

    splitter_->setPanes(left_, screen_, wxHORIZONTAL);
    // The filter boxes' labels are wider than the usual 200 pixels: never cut them.
    splitter_->setSizes(std::max(gw::scaleByDpi(this, kDefaultPaneWidth), left_->GetBestSize().x), -1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
}

void SimulatorTab::restoreSettings()
{
    zarn::ISettings* settings = simTabSettings();
    if (!settings)
        return;
    const zarn::Variant split = settings->valueForKey(kSplitterKey, zarn::Variant());
    // With no stored state the pane sizes chosen by layoutControls stay, so this must run after
    // it.
    if (!split.isEmpty())
        splitter_->setState(split.toString());
    showPredefined_->SetValue(settings->valueForKey(kShowPredefinedKey, zarn::Variant(true)).toBool());
    usedOnly_->SetValue(settings->valueForKey(kShowUsedOnlyKey, zarn::Variant(true)).toBool());
    watchedOnly_->SetValue(settings->valueForKey(kShowWatchedOnlyKey, zarn::Variant(false)).toBool());
}

void SimulatorTab::storeSettings()
{
    zarn::ISettings* settings = simTabSettings();
    if (!settings)
        return;
    settings->setValueForKey(kSplitterKey, zarn::Variant(splitter_->state()));
    settings->setValueForKey(kShowPredefinedKey, zarn::Variant(showPredefined_->GetValue()));
    settings->setValueForKey(kShowUsedOnlyKey, zarn::Variant(usedOnly_->GetValue()));
    settings->setValueForKey(kShowWatchedOnlyKey, zarn::Variant(watchedOnly_->GetValue()));
}

void SimulatorTab::attachListener()
{
    if (Setup* open = AppPanel::setup().get()) {
        open->addUpdateListener(this);
        // The registered setup is remembered separately from the panel's own, because
        // detachListener must reach the old one. The current change count becomes the baseline, so
        // earlier edits raise no notice.
        listening_ = open;
        lastChangeCount_ = open->changeCount();
    }
}

void SimulatorTab::detachListener()
{
    if (listening_)
        listening_->removeUpdateListener(this);
    listening_ = nullptr;
}

void SimulatorTab::setSetup(std::shared_ptr<Setup> setup)
{
    // Must come before the panel drops its setup: listening_ is a raw pointer, and the old setup
    // may be destroyed by the next call.
    detachListener();
    AppPanel::setSetup(std::move(setup));
    // Null when the setup is not a SetupModel; startSimulator then refuses to run.
    setupModel_ = std::dynamic_pointer_cast<SetupModel>(AppPanel::setup());
    channels_->setSetup(setupModel_);
    attachListener();
    // Only the absence of a setup ends the run here; a different setup does not.
    if (!AppPanel::setup())
        stopSimulator();
    firmware_->setSetup(AppPanel::setup());
    updateButtons();
}

bool SimulatorTab::Show(bool show)
{
    const bool changed = AppPanel::Show(show);
    // Runs on every request to show, even if the page was already visible, and catches up on a
    // channel list rebuild that was put off. The base class's result is passed on unchanged.
    if (show) {
        firmware_->setSetup(AppPanel::setup());
        channels_->rebuildIfPending();
    }
    return changed;
}

void SimulatorTab::onIdle(wxIdleEvent& event)
{
    event.Skip();
    // The simulator's I/O is served from idle time on the GUI thread, so a long-running handler
    // holds it up.
    if (simulator_)
        simulator_->serviceIo();
}

bool SimulatorTab::isRunning() const
{
    // Narrower than having a simulator: the object exists before its host has started.
    // updateButtons asks isActive instead.
    return simulator_ && simulator_->hostStarted();
}

void SimulatorTab::showMessage(const String& text)
{
    // An OK box with the error icon, or the automation's last error while boxes are suppressed.
    gw::messageBoxOrQueue(text, this);
}

void SimulatorTab::startSimulator()
{
    const simulator::SimPluginEntry* entry = firmware_->selectedEntry();
    if (!entry) {
        // Where the firmware goes, and that it takes a host program besides.
        const simulator::SimPluginScanner& scanner = firmware_->scanner();
        // With no folder configured the message shows an empty path instead of reading the front
        // of an empty list.
        const String folder = scanner.folders().empty() ? String() : scanner.folders().front();
        showMessage(zarn::translate(u"No simulator firmware found").str() + u"\n\n" +
                    zarn::translate(u"Put the display's firmware plug-in (a file named like Name.1-0.VX32X.so) into "
                                    u"\"%0\". The simulator also needs its host program \"%1\", which is not part of "
                                    u"this program.")
                        .arg(folder)
                        .arg(firmware_->hostPath())
                        .str());
        return;
    }
    // What is needed is copied out, so nothing below relies on the selector's entry staying valid.
    const String firmware = entry->path;
    const uint32_t model = entry->modelNumber;
    const String host = firmware_->hostPath();
    // Start stays disabled while the export runs; the normal end and the catch block both call
    // updateButtons, which sets it again.
    start_->Enable(false);
    start_->Refresh();
    try {
        // Ends any earlier run and its notice first, so there are never two simulators.
        stopSimulator();
        if (!setupModel_)
            throw zarn::Exception(zarn::translate(u"No setup is open").str());
        // The exporter reads a file, so the setup as it stands in memory is written to a temporary
        // one.
        const String saved = files::makeTempFileName(String());
        if (!setupModel_->saveCopy(saved))
            throw zarn::Exception(zarn::translate(u"Failed to save the setup for the simulator").str());
        SetupExportOptions options;
        options.sourcePath = saved;
        // Model 3 and below export without vector fonts, model 4 and up with them.
        options.vectorFonts = model > 3;
        options.logging = true;
        options.logCanFrames = true;
        options.headerLength = false;
        options.loggerSwitch = false;
        options.keepPng = true;
        options.tempFileName = [] { return files::makeTempFileName(String()); };
        // An installed export function takes precedence over the built-in one.
        const SetupExportFunction exporter = installedSetupExport() ? installedSetupExport() : exportSetupBinary;
        const SetupExportRun run = exporter(options);
        // Any non-zero code stops the start, with the exporter's own message if it gave one and a
        // general one otherwise.
        if (run.code != 0)
            throw zarn::Exception(run.message.empty() ? zarn::translate(u"Failed to export the setup").str()
                                                      : run.message);
        // Created only after the export succeeded, so a failure before this point leaves
        // simulator_ null.
        simulator_ = std::make_unique<simulator::Simulator>(setupModel_);
        const wxColour background = screen_->screen()->GetBackgroundColour();
        simulator_->setBackgroundColour(background.Red(), background.Green(), background.Blue());
        simulator_->setTempFolder(zarn::parentPath(saved));
        simulator_->setStartupDelay(simulatorStartupDelay);
        simulator_->device().canBridge().setInputQueue(canInput_);
        // The queue outlives each simulator, so it accepts input only from here until
        // stopSimulator closes it again.
        canInput_->setAccepting(true);
        screen_->screen()->attach(simulator_.get());
        channels_->setSimulator(simulator_.get());
        simulator_->stopped.connect(this, &SimulatorTab::updateButtons);
        simulator_->setSetupFile(run.result.binaryPath);
        // The host starts last, once the input queue, screen, channel panel, stopped signal and
        // setup file are all in place.
        simulator_->startHost(host, firmware);
        updateButtons();
    } catch (const std::exception& e) {
        updateButtons();
        // A zarn::Exception carries its text as a String; the what() text of other exceptions is
        // decoded from UTF-8.
        const auto* failure = dynamic_cast<const zarn::Exception*>(&e);
        showMessage(failure ? failure->message() : String(zarn::fromUtf8(e.what())));
    }
}

// Can be called with nothing running, when it only clears the notice. The buttons are left to the
// caller.
void SimulatorTab::stopSimulator()
{
    // A stopped run has nothing left to restart: the notice goes with it.
    if (std::shared_ptr<gw::Notification> notice = notice_.lock())
        notice->dismiss();
    notice_.reset();
    if (!simulator_)
        return;
    canInput_->setAccepting(false);
    // The screen and the channel panel hold plain pointers to the simulator, so both are cleared
    // before it is deleted.
    screen_->screen()->attach(nullptr);
    channels_->setSimulator(nullptr);
    // Disconnected before the host stops, so a stopped signal raised on the way does not call back
    // into the tab.
    simulator_->stopped.disconnectReceiver(this);
    simulator_->stopHost();
    simulator_.reset();
}

void SimulatorTab::restartSimulator()
{
    stopSimulator();
    // startSimulator returns early, without touching the buttons, when no firmware is selected, so
    // they are brought up to date before it.
    updateButtons();
    startSimulator();
}

void SimulatorTab::updateButtons()
{
    // Exactly one of Start and Stop is enabled, and without a simulator it is Start.
    const bool active = simulator_ && simulator_->isActive();
    start_->Enable(!active);
    stop_->Enable(active);
}

void SimulatorTab::updateEnded()
{
    Setup* open = AppPanel::setup().get();
    const uint64_t count = open ? open->changeCount() : 0;
    // An update may end without a change. With a last count of 7, ending at 7 does nothing, while
    // ending at 9 stores 9 and goes on to the notice, so the same change is not reported twice.
    const bool changed = count != lastChangeCount_;
    lastChangeCount_ = count;
    if (changed)
        onSetupUpdateEnd(true);
}

// Shows at most one notice per run: one still on show is kept, one already hidden is replaced, and
// without a running host a leftover is dismissed and none is made.
void SimulatorTab::onSetupUpdateEnd(bool changed)
{
    if (!changed)
        return;
    const bool running = isRunning();
    if (std::shared_ptr<gw::Notification> notice = notice_.lock()) {
        if (running && notice->isShown())
            return;
        notice->dismiss();
        notice_.reset();
    } else {
        notice_.reset();
    }
    if (!running)
        return;
    std::vector<gw::NotificationAction> actions;
    // The actions belong to the notice, which may outlive the tab; the guarded pointer turns them
    // into no-ops then.
    zarn::GuardedPtr<SimulatorTab> self(this);
    actions.emplace_back(zarn::translate(u"Restart Simulator").str(), [self] {
        if (self)
            self->restartSimulator();
    });
    actions.emplace_back(zarn::translate(u"Stop Simulator").str(), [self] {
        if (!self)
            return;
        self->stopSimulator();
        self->updateButtons();
    });
    std::shared_ptr<gw::Notification> notice = gw::Notification::create(
        gw::NotificationLevel::Info,
        zarn::translate(u"<h4>Setup Changed</h4><p>The simulation may not match the current setup.</p>").str(),
        std::move(actions));
    notice->updatePanel(0);
    // Only a weak reference is kept, so a notice that has gone away simply locks to null.
    notice_ = notice;
}

void SimulatorTab::setBeacon(bool pressed)
{
    if (simulator_)
        simulator_->setBeacon(pressed);
}

void SimulatorTab::onBeaconMouse(wxMouseEvent& event)
{
    event.Skip();
    // Serves both mouse events: LeftDown is true for the press and false for the release, so the
    // beacon is held as long as the button. Skip lets the button handle the event too.
    setBeacon(event.LeftDown());
}

void SimulatorTab::beaconPulse()
{
    if (!simulator_)
        return;
    simulator_->setBeacon(true);
    // The earlier pulse's timer is cut off so that it cannot end the new pulse early. With pulses
    // at 0 and 60 ms the beacon is released at 160 ms, not at 100.
    if (zarn::TimerSingleShot* pending = beaconTimer_.get())
        pending->signal().disconnectReceiver(this);
    zarn::TimerService& timers = zarn::TimerService::instance();
    beaconTimer_ = timers.singleShot(timers.now() + kBeaconPulseMs);
    beaconTimer_->signal().connect(this, &SimulatorTab::onBeaconTimer);
}

void SimulatorTab::onBeaconTimer()
{
    // Cleared so that beaconPending reports false again. If the simulator was stopped in the
    // meantime, setBeacon does nothing.
    beaconTimer_ = {};
    setBeacon(false);
}

void SimulatorTab::setChannelValue(const String& name, double value)
{
    // Goes through the channel panel rather than straight to the simulator, so no running
    // simulator is required here.
    channels_->setChannelValue(name, value);
}

uint16_t SimulatorTab::startupDelay() noexcept
{
    return simulatorStartupDelay;
}

void SimulatorTab::setStartupDelay(uint16_t delay) noexcept
{
    simulatorStartupDelay = delay;
}

simulator::AscFileSenderDialog* SimulatorTab::ascDialog() const
{
    // Null while there is no dialog, so callers must test the result.
    return ascDialog_.get();
}

} // namespace vantic::simtab
