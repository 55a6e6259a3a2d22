#include "devices/gui/DeviceTaskDialog.h"

#include <utility>

#include <wx/app.h>
#include <wx/sizer.h>

#include "devices/controller/DriverController.h"
#include "devices/tasks/ObdScanTask.h"
#include "devices/tasks/ProgramClockTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/TaskProgressPage.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileBrowseEdit.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/SettingsProperty.h"

namespace Display {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

gw::Icon deviceTaskIcon(const String& name)
{
    return gw::Icon(zarn::findThemedResource(name).source());
}

// Registered on first use, so that the dialogs work before the program's
// help tables are loaded.
void deviceTaskHelpId(const std::string& name, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(name), window);
}

String deviceTaskText(const char16_t* text)
{
    return zarn::translate(text).str();
}
} // namespace

DeviceTaskOptionsPage::DeviceTaskOptionsPage(wxWindow* parent, DriverController& controller,
                                             const std::string& headingHelpId)
    : Panel(parent), controller_(controller)
{
    const int spacing = gw::standardSpacing();
    auto* heading = new gw::LabelDivider(this, deviceTaskText(u"Display Selection"));
    deviceList_ = new DeviceListUI(this, &controller.deviceModel());
    options_ = new wxBoxSizer(wxVERTICAL);
    auto* closing = new gw::LabelDivider(this, String());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(deviceList_, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(options_, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    sizer->Add(closing, 0, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
    deviceTaskHelpId(headingHelpId, heading);
}

DeviceTaskOptionsPage::~DeviceTaskOptionsPage() = default;

std::shared_ptr<DriverFactory> DeviceTaskOptionsPage::selectedDevice() const
{
    return deviceList_->selectedDevice();
}

bool DeviceTaskOptionsPage::hasSelection() const
{
    return deviceList_->hasSelection();
}

bool DeviceTaskOptionsPage::selectDevice()
{
    std::shared_ptr<DriverFactory> device = selectedDevice();
    if (!device)
        return false;
    controller_.setDevice(std::move(device));
    return true;
}

std::function<void(gw::TaskDialog&)>& DeviceTaskDialog::promptHook()
{
    static std::function<void(gw::TaskDialog&)> hook;
    return hook;
}

DeviceTaskDialog::DeviceTaskDialog(wxWindow* parent, DriverController& controller, DeviceTaskDialogTexts texts)
    : Dialog(parent, texts.title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxString::FromAscii(texts.windowName.c_str())),
      controller_(controller),
      texts_(std::move(texts))
{
    setDestroyOnClose(true);
    // The derived dialog makes its options page in here.
    pages_ = new gw::PageContainer(this);
}

void DeviceTaskDialog::build(DeviceTaskOptionsPage* page, int centre)
{
    options_ = page;
    progress_ = new TaskProgressPage(pages_);
    pages_->addPage(options_);
    pages_->addPage(progress_);
    pages_->setCurrentPage(options_);

    start_ = new gw::Button(this, wxID_ANY, zarn::translate(texts_.startLabel).str(), deviceTaskIcon(texts_.startIcon));
    cancel_ = gw::createCancelButton(this);
    start_->Disable();

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pages_, 1, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(start_, 0, wxRIGHT, spacing);
    buttons->Add(cancel_, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    DeviceListUI* list = options_->deviceList();
    list->selectionChanged.connect(this, [this] { updateStartButton(); });
    list->activated.connect(this, [this] { onStart(); });
    start_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onStart(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCancel(); });

    SetSize(gw::scaleSizeByDpi(this, wxSize(380, 320)));
    Centre(centre);
    deviceTaskHelpId(texts_.startHelpId, start_);
    deviceTaskHelpId(texts_.cancelHelpId, cancel_);
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(texts_.geometryKey, this));
    geometry.loadFromApp();
    updateStartButton();
}

DeviceTaskDialog::~DeviceTaskDialog()
{
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(texts_.geometryKey, this));
    geometry.saveToApp();
    task_.reset();
}

void DeviceTaskDialog::updateStartButton()
{
    // Once the task has its page the dialog never goes back to choosing.
    if (pages_->currentPage() == options_)
        start_->Enable(options_->hasSelection());
}

void DeviceTaskDialog::onStart()
{
    if (task_ || pages_->currentPage() != options_)
        return;
    std::shared_ptr<Task> task;
    // A prompt or a save before the task may fail; the user is told and the
    // dialog stays choosing.
    try {
        if (!beforeStart())
            return;
        task = createTask();
    } catch (...) {
        gw::msgbox::messageBoxOrQueue(zarn::exceptionText(std::current_exception()), this);
        return;
    }
    if (!task)
        return;
    task_ = std::move(task);
    task_->finished.connect(this, [this] { onTaskFinished(); });
    start_->Disable();
    progress_->setJob(task_);
    pages_->setCurrentPage(progress_);
    task_->start();
}

void DeviceTaskDialog::onTaskFinished()
{
    if (!task_)
        return;
    const int state = task_->state().load();
    task_.reset();
    markEnd(taskEnded(state));
    // The question is about a task that is over: it goes.
    if (wxDialog* prompt = prompt_.get(); prompt != nullptr && prompt->IsModal()) {
        endedUnderPrompt_ = true;
        prompt->EndModal(wxID_CANCEL);
    }
}

void DeviceTaskDialog::markEnd(bool succeeded)
{
    succeeded_ = succeeded;
    cancel_->setIcon(deviceTaskIcon(succeeded ? u"tick.png" : u"error.png"));
    deviceTaskHelpId(succeeded ? texts_.closeOkHelpId : texts_.closeErrorHelpId, cancel_);
}

void DeviceTaskDialog::onCancel()
{
    if (task_)
        cancelTask();
    else
        Close(false);
}

void DeviceTaskDialog::cancelTask()
{
    if (!task_)
        return;
    task_->cancel();
    if (task_->isAtDeviceWait() && !std::exchange(finalWaitNoted_, true))
        progress_->onMessage(zarn::logging::Level::Warning, zarn::translate(texts_.finalWaitNote).str());
}

int DeviceTaskDialog::askAbort()
{
    gw::TaskDialogParams description;
    description.title = texts_.title;
    description.icon = deviceTaskIcon(u"warning.48x48.png");
    description.instruction = zarn::translate(texts_.abortInstruction).str();
    description.content = zarn::translate(texts_.abortContent).str();
    description.commandLinks.push_back({wxID_ABORT, zarn::translate(texts_.abortLabel).str(), false, 0,
                                        deviceTaskIcon(u"cross.png"), zarn::translate(texts_.abortNote).str()});
    description.buttons.push_back({wxID_CANCEL, deviceTaskText(u"Cancel"), false, 0x900, gw::Icon(), String()});
    gw::TaskDialog prompt(this, description);
    endedUnderPrompt_ = false;
    prompt_ = &prompt;
    if (promptHook())
        promptHook()(prompt);
    const int answer = prompt.ShowModal();
    prompt_ = nullptr;
    return answer;
}

bool DeviceTaskDialog::onEscapeKey()
{
    Close(false);
    return true;
}

bool DeviceTaskDialog::askToStop()
{
    const zarn::GuardedPtr<DeviceTaskDialog> self(this);
    const int answer = askAbort();
    if (!self || endedUnderPrompt_)
        return true;
    if (answer != wxID_ABORT)
        return false;
    cancelTask();
    return true;
}

void DeviceTaskDialog::onCloseWindow(wxCloseEvent& event)
{
    if (!task_) {
        Dialog::onCloseWindow(event);
        return;
    }
    if (!event.CanVeto()) {
        // The program is going: the task must not outlive its window.
        task_->cancel();
        Dialog::onCloseWindow(event);
        return;
    }
    event.Veto();
    const zarn::GuardedPtr<DeviceTaskDialog> self(this);
    // Aborted after the task had ended: nothing holds the window any more.
    // A task that failed while the question stood keeps the window, which
    // shows why.
    if (askToStop() && self && !task_ && !(endedUnderPrompt_ && !succeeded_))
        Close(false);
}

DeviceTaskDialog::OwnerClose DeviceTaskDialog::closeForOwner(bool canAsk, std::function<void()> stopped)
{
    std::vector<zarn::GuardedPtr<DeviceTaskDialog>> dialogs;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<DeviceTaskDialog*>(window); dialog != nullptr && dialog->task_)
            dialogs.emplace_back(dialog);
    for (const auto& dialog : dialogs) {
        if (!dialog || !dialog->task_)
            continue;
        if (!canAsk) {
            dialog->task_->cancel();
            continue;
        }
        // The prompt stands over the window it is about.
        dialog->Raise();
        if (!dialog->askToStop())
            return OwnerClose::Kept;
    }
    // A cancelled task stops at its next block and ends through its
    // finished signal, as it does for its own window.
    std::vector<std::shared_ptr<Task>> running;
    for (const auto& dialog : dialogs)
        if (dialog && dialog->task_ && !dialog->task_->isFinished())
            running.push_back(dialog->task_);
    if (running.empty())
        return OwnerClose::Free;
    auto left = std::make_shared<std::size_t>(running.size());
    for (const auto& task : running)
        task->finished.connect([left, stopped] {
            if (--*left == 0 && wxTheApp != nullptr)
                wxTheApp->CallAfter(stopped);
        });
    return OwnerClose::Stopping;
}

DisplayTaskDialog::DisplayTaskDialog(wxWindow* parent, const String& title, DriverController& controller,
                                     TaskFactory factory)
    : DeviceTaskDialog(parent, controller,
                       {title, "", u"Start", u"go.png", "DisplayTaskDialog/start", "DisplayTaskDialog/cancel",
                        "DisplayTaskOptions/displayBox", "DisplayTaskDialog/closeOk", "DisplayTaskDialog/closeError",
                        u"DisplayTaskDialog/geometry", u"Abort Task?",
                        u"Task is currently in progress.\r\nClosing the upload window will abort it.", u"Abort Task",
                        u"The operation will be terminated."}),
      factory_(std::move(factory))
{
    // On the screen, not over the tool window that opened it.
    build(new DeviceTaskOptionsPage(pages(), controller, texts().headingHelpId), wxBOTH | wxCENTRE_ON_SCREEN);
}

std::shared_ptr<Task> DisplayTaskDialog::createTask()
{
    if (!optionsPage()->selectDevice() || !factory_)
        return nullptr;
    return factory_();
}

ProgramClockDialog::ProgramClockDialog(wxWindow* parent, DriverController& controller)
    : DeviceTaskDialog(parent, controller,
                       {u"Program Clock", "", u"Program", u"program-clock.png", "ProgramClock/program",
                        "ProgramClock/cancel", "ProgramClockOptions/displayBox", "ProgramClock/closeOk",
                        "ProgramClock/closeError", u"ProgramClockDialog/geometry", u"Abort Programming?",
                        u"Programming is currently in progress.\r\nClosing the upload window will abort it.",
                        u"Abort programming", u"The operation will be terminated."})
{
    build(new DeviceTaskOptionsPage(pages(), controller, texts().headingHelpId));
}

std::shared_ptr<Task> ProgramClockDialog::createTask()
{
    if (!optionsPage()->selectDevice())
        return nullptr;
    return controller_.programClock();
}

ObdScanDialog::ObdScanDialog(wxWindow* parent, DriverController& controller)
    : DeviceTaskDialog(parent, controller,
                       {u"Scan Vehicle OBDII", "", u"Scan", u"go.png", "ObdScan/scanButton", "ObdScan/cancel",
                        "ObdScanOptions/displayBox", "ObdScan/closeOk", "ObdScan/closeError", u"ObdScanDialog/geometry",
                        u"Abort?", u"Scan is currently in progress.\r\n", u"Abort", u"The operation will be terminated."})
{
    build(new DeviceTaskOptionsPage(pages(), controller, texts().headingHelpId));
}

std::shared_ptr<Task> ObdScanDialog::createTask()
{
    if (!optionsPage()->selectDevice())
        return nullptr;
    return controller_.scanObd();
}

DeviceTaskDialogTexts uploadDialogTexts(const std::string& name, String title, std::string windowName, String startIcon)
{
    DeviceTaskDialogTexts texts;
    texts.title = std::move(title);
    texts.windowName = std::move(windowName);
    texts.startLabel = u"Upload";
    texts.startIcon = std::move(startIcon);
    texts.startHelpId = name + "/upload";
    texts.cancelHelpId = name + "/cancel";
    texts.headingHelpId = name + "Options/displayBox";
    texts.closeOkHelpId = name + "/closeOk";
    texts.closeErrorHelpId = name + "/closeError";
    texts.geometryKey = zarn::fromUtf8(name + "Dialog/geometry");
    texts.abortInstruction = u"Abort Upload?";
    texts.abortContent = u"An upload is currently in progress.\r\nClosing the upload window will abort it.";
    texts.abortLabel = u"Abort upload";
    texts.abortNote = u"The upload will be terminated.";
    texts.finalWaitNote = u"Cancel cannot stop the upload now: the display is taking what it was sent, and this "
                          u"window shows the result once the display is ready.";
    return texts;
}

namespace {

constexpr const char16_t* kFirmwareFileKey = u"UploadFirmwareOptions/filename";

DeviceTaskDialogTexts uploadFirmwareTexts()
{
    return uploadDialogTexts("UploadFirmware", u"Upload Firmware", "", u"firmware-upload.png");
}

} // namespace

UploadFirmwareOptionsPage::UploadFirmwareOptionsPage(wxWindow* parent, DriverController& controller)
    : DeviceTaskOptionsPage(parent, controller, uploadFirmwareTexts().headingHelpId)
{
    const int spacing = gw::standardSpacing();
    auto* divider = new gw::LabelDivider(this, deviceTaskText(u"Upload Options"));
    auto* label = new gw::Label(this, deviceTaskText(u"Firmware Filename"));
    picker_ = new gw::FileBrowseEdit(this, u"...");
    picker_->options.message = deviceTaskText(u"Select Firmware Binary");
    picker_->options.wildcard = deviceTaskText(u"Firmware Files (*.bin)|*.bin|All Files (*.*)|*");
    picker_->options.filter = u"*.bin";
    picker_->options.directory = DriverController::firmwareFolder();
    picker_->options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(picker_, 1, wxEXPAND);
    optionsSizer()->Add(divider, 0, wxEXPAND | wxBOTTOM, spacing);
    optionsSizer()->Add(row, 0, wxEXPAND);
    deviceTaskHelpId("UploadFirmware/filenameLabel", label);
    deviceTaskHelpId("UploadFirmware/filenamePicker", picker_);

    String stored;
    zarn::SettingsPropertyList settings;
    settings.addLambda(
        kFirmwareFileKey, [] { return zarn::Variant(); },
        [&stored](const zarn::Variant& value) { stored = value.toString(); });
    settings.loadFromApp();
    setFirmwarePath(stored);
}

UploadFirmwareOptionsPage::~UploadFirmwareOptionsPage()
{
    const String path = firmwarePath();
    zarn::SettingsPropertyList settings;
    settings.addLambda(
        kFirmwareFileKey, [path] { return zarn::Variant(path); }, [](const zarn::Variant&) {});
    settings.saveToApp();
}

String UploadFirmwareOptionsPage::firmwarePath() const
{
    return picker_->path();
}

void UploadFirmwareOptionsPage::setFirmwarePath(const String& path)
{
    picker_->setPath(path);
    const String folder = path.empty() ? String() : zarn::parentPath(path);
    if (!folder.empty())
        picker_->options.directory = folder;
}

bool UploadFirmwareOptionsPage::firmwareFileExists() const
{
    const String path = firmwarePath();
    return !path.empty() && zarn::pathExists(path);
}

std::shared_ptr<Task> UploadFirmwareOptionsPage::createTask()
{
    if (!selectDevice())
        return nullptr;
    return controller().runUploadFirmwareTask(firmwarePath());
}

UploadFirmwareDialog::UploadFirmwareDialog(wxWindow* parent, DriverController& controller)
    : DeviceTaskDialog(parent, controller, uploadFirmwareTexts())
{
    page_ = new UploadFirmwareOptionsPage(pages(), controller);
    build(page_);
}

bool UploadFirmwareDialog::beforeStart()
{
    if (firmwareFileExists())
        return true;
    gw::msgbox::messageBoxOrQueue(firmwarePath().empty() ? deviceTaskText(u"No firmware file selected")
                                                         : deviceTaskText(u"Selected firmware file does not exist"),
                                  this);
    return false;
}

std::shared_ptr<Task> UploadFirmwareDialog::createTask()
{
    return page_->createTask();
}

} // namespace Display
