/*
 * Carries out the properties and methods of the application's automation interface on the main
 * frame. get, put and dispatch choose by call.member; dispatch opens a CallFrame and hands most
 * methods to a helper, which typically reads its Options, looks up the frame or a window and then
 * acts. The last error kept by the message box code is the shared state: a suppressed box fills
 * it, and several members take a filled one as failure. Click and Keyboard first gather a checked
 * request, then run it at once or later from the event loop. Failures leave through fail with an
 * error code, so the require functions return usable references.
 */
#include "automation/ComApplication.h"

#include "automation/AutomationFrame.h"
#include "automation/AutomationJson.h"
#include "automation/ComApplicationFactory.h"
#include "automation/ComDevice.h"
#include "automation/ComOptionsMap.h"
#include "automation/ComVanticCANPorts.h"
#include "automation/ScreenShot.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureTab.h"
#include "devices/controller/DriverController.h"
#include "files/SetupFileCommands.h"
#include "frame/ActionTable.h"
#include "frame/AppMainFrame.h"
#include "panels/docking/DockPanel.h"
#include "simulator/SimulatorTab.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/os/Folders.h"
#include "zarn/os/VersionInfo.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <pango/pango.h>

#include <cmath>

namespace vantic::automation {

namespace msgbox = zarn::gui::wx::msgbox;
using pa::Arg;
using pa::ErrorCode;

// The names here are the ones get, put and dispatch compare with call.member. Each of the three
// ends in a branch without a name test, so a member added here needs its own test before that last
// branch, or it is treated as SimulatorRunning or as one of the property dictionary methods.
const std::string ComApplication::kInterface =
    "<interface name='ZarnVanticStudio.IVanticApplication'>"
    "<property name='Version' type='s' access='read'/>"
    "<property name='ModulePath' type='s' access='read'/>"
    "<property name='Visible' type='i' access='readwrite'/>"
    "<property name='FullScreen' type='i' access='readwrite'/>"
    "<property name='LastErrorString' type='s' access='read'/>"
    "<method name='CreateOptionsMap'><arg type='o' name='options' direction='out'/></method>"
    "<method name='InvokeAction'><arg type='s' name='action_id' direction='in'/>"
    "<arg type='v' name='options' direction='in'/></method>"
    "<method name='OpenSetup'><arg type='s' name='path' direction='in'/>"
    "<arg type='v' name='options' direction='in'/></method>"
    "<method name='SaveSetup'><arg type='v' name='options' direction='in'/></method>"
    "<method name='SaveSetupAs'><arg type='s' name='path' direction='in'/>"
    "<arg type='v' name='options' direction='in'/></method>"
    "<method name='NewSetup'><arg type='v' name='options' direction='in'/></method>"
    "<property name='Setup' type='o' access='read'/>"
    "<property name='Tabs' type='o' access='read'/>"
    "<method name='CreateDeviceList'><arg type='o' direction='out'/></method>"
    "<property name='SelectedDevice' type='o' access='readwrite'/>"
    "<method name='GenerateHelpInfo'><arg type='v' name='options' direction='in'/>"
    "<arg type='s' name='result' direction='out'/></method>"
    "<method name='EnumerateWindows'><arg type='v' name='options' direction='in'/>"
    "<arg type='s' name='result' direction='out'/></method>"
    "<method name='TakeScreenShot'><arg type='v' name='options' direction='in'/>"
    "<arg type='b' name='saved' direction='out'/></method>"
    "<method name='CloseWindow'><arg type='v' name='options' direction='in'/>"
    "<arg type='v' name='result' direction='out'/></method>"
    "<method name='FocusWindow'><arg type='v' name='options' direction='in'/></method>"
    "<method name='SetProperties'><arg type='v' name='options' direction='in'/>"
    "<arg type='v' name='props' direction='in'/></method>"
    "<method name='GetProperties'><arg type='v' name='options' direction='in'/>"
    "<arg type='v' name='result' direction='out'/></method>"
    "<method name='SetProperty'><arg type='v' name='options' direction='in'/><arg type='s' name='name' direction='in'/>"
    "<arg type='v' name='value' direction='in'/></method>"
    "<method name='GetProperty'><arg type='v' name='options' direction='in'/><arg type='s' name='name' direction='in'/>"
    "<arg type='v' name='result' direction='out'/></method>"
    "<method name='Click'><arg type='v' name='options' direction='in'/></method>"
    "<property name='CurrentTabID' type='s' access='readwrite'/>"
    "<property name='CurrentSubTabID' type='s' access='readwrite'/>"
    "<method name='SetSimulationChannel'><arg type='s' name='channel' direction='in'/>"
    "<arg type='v' name='value' direction='in'/></method>"
    "<method name='ImportCanDbc'><arg type='s' name='path' direction='in'/>"
    "<arg type='v' name='options' direction='in'/></method>"
    "<method name='Keyboard'><arg type='v' name='options' direction='in'/></method>"
    "<method name='ListCANPorts'><arg type='o' direction='out'/></method>"
    "<method name='BindSimuatorCANPort'><arg type='i' name='index' direction='in'/>"
    "<arg type='s' name='port_identifier' direction='in'/><arg type='v' name='options' direction='in'/></method>"
    "<property name='SimulatorRunning' type='i' access='readwrite'/>"
    "</interface>";

namespace {

zarn::String versionText()
{
    const auto version = zarn::VersionInfo::forModule();
    const auto parts = version ? version->versionNumbers() : std::array<unsigned, 4>{};
    return zarn::format(u"%0.%1.%2.%3")
        .argULong(parts[0])
        .argULong(parts[1])
        .argULong(parts[2])
        .argULong(parts[3])
        .str();
}

// The member's own text, unless a text (a suppressed box) came first.
[[noreturn]] void failWith(const char16_t* text)
{
    if (msgbox::automationLastError().empty())
        msgbox::setAutomationLastError(zarn::translate(text));
    // Only the code is passed: the text is already in the last error, where errorDescription reads
    // it.
    fail(ErrorCode::Fail);
}

// Any number other than zero counts as true, so 2 and -1 switch a property on just as 1 does.
bool truthy(const Arg& value)
{
    return value.value.toInt() != 0;
}

// Returns only with a tab; otherwise fail ends the call, so callers use the reference without a
// check.
vantic::configure::ConfigureTab& requireConfigureTab(AppMainFrame& frame)
{
    if (auto* tab = frame.configureTab())
        return *tab;
    fail(ErrorCode::Pointer, u"The main window has no configure tab.");
}

// The Simulator page, made when it was not yet.
vantic::simtab::SimulatorTab& requireSimulatorTab(AppMainFrame& frame)
{
    vantic::configure::ConfigureTab& tab = requireConfigureTab(frame);
    // Making the page comes before asking for it. The check that follows covers the case that
    // there is still none.
    tab.ensureItem(vantic::configure::kSimulatorItem);
    if (vantic::simtab::SimulatorTab* simulator = tab.simulatorTab())
        return *simulator;
    fail(ErrorCode::Pointer, u"The main window has no simulator page.");
}

} // namespace

// Counts what a user sees as characters. An "e" followed by a combining accent is two code points
// but has one cursor position before its end, so it counts as 1.
std::size_t typedCharacterCount(const zarn::String& text)
{
    // Pango's cursor positions are the user-perceived characters (grapheme
    // clusters) that the text field itself steps over.
    const std::string utf8 = zarn::toUtf8(text);
    const glong chars = g_utf8_strlen(utf8.c_str(), glong(utf8.size()));
    if (chars <= 0)
        return 0;
    // Pango fills one entry more than there are code points, for the position after the last one.
    // The loop below stops before that entry, as counting it would make every text one character
    // too long.
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
    pango_get_log_attrs(utf8.c_str(), int(utf8.size()), -1, pango_language_get_default(), attrs.data(),
                        int(attrs.size()));
    std::size_t count = 0;
    for (glong i = 0; i < chars; ++i)
        if (attrs[static_cast<std::size_t>(i)].is_cursor_position)
            ++count;
    return count;
}

AppMainFrame& requireMainFrame()
{
    if (AppMainFrame* frame = theMainFrame())
        return *frame;
    fail(ErrorCode::Pointer, u"The main window is not there.");
}

ComApplication::ComApplication() : ComDispatchObject(kInterface) {}

ComApplication::~ComApplication() = default;

zarn::String ComApplication::errorDescription() const
{
    return msgbox::automationLastError();
}

pa::Arg ComApplication::get(const pa::Call& call)
{
    const std::string& m = call.member;
    // These skip the frame: reading them keeps the last error.
    if (m == "Version")
        return Arg(zarn::Variant(versionText()));
    if (m == "ModulePath")
        return Arg(zarn::Variant(programPath()));
    if (m == "LastErrorString")
        return Arg(zarn::Variant(msgbox::automationLastError()));
    // Also answered before the CallFrame, so reading the selected device leaves the last error as
    // it was.
    if (m == "SelectedDevice") {
        const auto& factory = requireMainFrame().driverController().selectedFactory();
        // An object path cannot be empty, so "/" tells the client that no device is selected.
        if (!factory)
            return Arg::object("/");
        // A new object around the selected factory is registered for the calling client. That
        // ownership is what put checks when the client hands the path back.
        return Arg::object(call.server->addUnder(kDevicePrefix, std::make_shared<ComDeviceImpl>(factory), call.sender));
    }
    // From here on an outermost call starts with an empty last error.
    CallFrame frame;
    AppMainFrame& main = requireMainFrame();
    if (m == "Visible")
        return Arg(zarn::Variant(main.IsShown() ? 1 : 0));
    if (m == "FullScreen")
        return Arg(zarn::Variant(main.IsFullScreen() ? 1 : 0));
    if (m == "Setup" || m == "Tabs")
        fail(ErrorCode::NotImpl, u"This is currently not implemented.");
    if (m == "CurrentTabID")
        return Arg(zarn::Variant(requireConfigureTab(main).currentPageKey()));
    if (m == "CurrentSubTabID")
        return Arg(zarn::Variant(requireConfigureTab(main).currentSubTabId()));
    // SimulatorRunning
    vantic::simtab::SimulatorTab& simulator = requireSimulatorTab(main);
    return Arg(zarn::Variant(simulator.isRunning() ? 1 : 0));
}

void ComApplication::put(const pa::Call& call, const pa::Arg& value)
{
    const std::string& m = call.member;
    // As in get, this is handled before the CallFrame and keeps the last error. A path of the
    // client's own that leads to another kind of object, such as an options map, fails the findAs
    // test and changes nothing.
    if (m == "SelectedDevice") {
        AppMainFrame& main = requireMainFrame();
        // Only this client's device objects select; anything else is ignored.
        if (value.isObject() && call.server->ownerOf(value.path) == call.sender)
            if (auto device = call.server->findAs<ComDeviceImpl>(value.path))
                main.driverController().setDevice(device->factory());
        return;
    }
    CallFrame frame;
    AppMainFrame& main = requireMainFrame();
    if (m == "Visible") {
        main.Show(truthy(value));
        // Showing also brings the window to the front; hiding needs no such step.
        if (truthy(value))
            main.Raise();
        return;
    }
    if (m == "FullScreen") {
        main.ShowFullScreen(truthy(value));
        return;
    }
    if (m == "CurrentTabID") {
        const zarn::String key = value.value.toString();
        // An unknown key is an error of the argument, and its text names the key.
        if (!requireConfigureTab(main).showPageByKey(key))
            fail(ErrorCode::InvalidArg, zarn::format(u"No tab \"%0\".").arg(key).str());
        return;
    }
    if (m == "CurrentSubTabID") {
        requireConfigureTab(main).setCurrentSubTabId(value.value.toString());
        return;
    }
    // SimulatorRunning
    vantic::simtab::SimulatorTab& simulator = requireSimulatorTab(main);
    if (truthy(value)) {
        // Setting a running simulator to running again does nothing, so its current state is not
        // lost to a restart.
        if (!simulator.isRunning())
            simulator.restartSimulator();
    } else {
        simulator.stopSimulator();
        simulator.updateButtons();
    }
    // The simulator calls return nothing that is checked here. The CallFrame emptied the last
    // error at the outermost call, so a text found now tells that starting or stopping raised a
    // box.
    if (!msgbox::automationLastError().empty())
        fail(ErrorCode::Fail);
}

std::vector<pa::Arg> ComApplication::dispatch(const pa::Call& call)
{
    const std::string& m = call.member;
    // Covers every method below, including the helpers. Their own nested frames do not empty the
    // last error again.
    CallFrame frame;
    if (m == "CreateOptionsMap")
        return {Arg::object(call.server->addUnder(kOptionsMapPrefix, std::make_shared<ComOptionsMap>(), call.sender))};
    if (m == "CreateDeviceList") {
        auto list = std::make_shared<ComDeviceListImpl>();
        // The list is filled before it is registered, so the client never gets the path of a list
        // that was not yet read.
        list->refresh();
        return {Arg::object(call.server->addUnder(kDeviceListPrefix, list, call.sender))};
    }
    if (m == "ListCANPorts") {
        auto ports = std::make_shared<ComVanticCANPorts>();
        ports->refresh();
        return {Arg::object(call.server->addUnder(kCanPortsPrefix, ports, call.sender))};
    }
    if (m == "InvokeAction")
        return invokeAction(call);
    if (m == "OpenSetup" || m == "SaveSetup" || m == "SaveSetupAs" || m == "NewSetup")
        return fileMember(call);
    if (m == "GenerateHelpInfo" || m == "EnumerateWindows")
        return jsonMember(call);
    if (m == "TakeScreenShot")
        return takeScreenShot(call);
    if (m == "CloseWindow")
        return closeWindow(call);
    if (m == "FocusWindow")
        return focusWindow(call);
    if (m == "Click")
        return click(call);
    if (m == "Keyboard")
        return keyboard(call);
    if (m == "ImportCanDbc")
        return importCanDbc(call);
    if (m == "SetSimulationChannel" || m == "BindSimuatorCANPort")
        return simulatorMember(call);
    if (m == "GetProperty")
        return getViewProperty(call);
    if (m == "SetProperty")
        return setViewProperty(call);
    // Reached by SetProperties and GetProperties, the two methods not tested for above.
    return viewProperties(call);
}

std::vector<pa::Arg> ComApplication::invokeAction(const pa::Call& call)
{
    const Options options(call.args.at(1), call, {"deferred", "toggle"}, "InvokeAction");
    FileOptionsScope scope(readFileOptions(options));
    AppMainFrame& main = requireMainFrame();
    const zarn::String id = call.args.at(0).value.toString();
    zarn::gui::wx::Action* action = main.actions().find(zarn::toUtf8(id));
    if (!action)
        fail(ErrorCode::InvalidArg, zarn::format(u"No action \"%0\".").arg(id).str());
    // Three states: true and false set a checkable action to that state, absent means the action
    // is triggered.
    const std::optional<bool> toggle = options.readOptionalBool("toggle");
    // The action is held as a plain pointer into the frame's action table. The lambda may run
    // after the call, so it tests this weak reference first and does nothing once the frame is
    // gone.
    wxWeakRef<wxWindow> frame(&main);
    auto run = [action, toggle, frame] {
        if (!frame)
            return;
        // With "toggle" a checkable action is set and not triggered, so asking twice for true
        // leaves it on. For an action that is not checkable, "toggle" has no effect and the action
        // is triggered.
        if (action->isCheckable() && toggle) {
            action->setChecked(*toggle);
            return;
        }
        zarn::gui::wx::ActionEventArgs args(action);
        action->trigger(args);
    };
    if (options.readBool("deferred", false)) {
        // Runs later outside the call: its boxes show and it sees the file
        // options as they are then.
        wxTheApp->CallAfter(run);
        return {};
    }
    run();
    return {};
}

std::vector<pa::Arg> ComApplication::fileMember(const pa::Call& call)
{
    const std::string& m = call.member;
    // Two of the four members have the path as their first argument and the options as the second;
    // for SaveSetup and NewSetup the options are at index 0.
    const bool hasPath = m == "OpenSetup" || m == "SaveSetupAs";
    const Options options(call.args.at(hasPath ? 1 : 0), call, {}, m.c_str());
    // Stays in force to the end of the call, so the frame's file code and the overwrite question
    // below see the client's options.
    FileOptionsScope scope(readFileOptions(options));
    AppMainFrame& main = requireMainFrame();
    const zarn::String path = hasPath ? call.args.at(0).value.toString() : zarn::String();
    if (m == "OpenSetup") {
        if (main.openSetupFile(path)) {
            zarn::logging::info("ComApplication::OpenSetup OK");
            return {};
        }
        zarn::logging::info("ComApplication::OpenSetup FAIL");
        // failWith does not return. Its text is used only if opening raised no box; otherwise the
        // more exact text of the box stays.
        failWith(u"Failed to open setup.");
    }
    if (m == "SaveSetup") {
        if (!main.fileCommands().saveSetup())
            failWith(u"Failed to save setup.");
        return {};
    }
    if (m == "SaveSetupAs") {
        // The question is settled before anything is written. It gets the options the scope has
        // just set, which without an options object are kAutomationFileOptions, that is, overwrite
        // silently.
        if (!msgbox::confirmOverwrite(path, static_cast<int>(currentFileOptions())))
            failWith(u"User did not allow file overwrite.");
        if (!main.fileCommands().saveSetup(path))
            failWith(u"Failed to save setup.");
        return {};
    }
    auto& commands = main.fileCommands();
    // The new setup takes over the display model of the current one, or the default model if there
    // is none.
    if (!commands.newSetup(commands.currentOrDefaultDisplayModel()))
        failWith(u"Could not create new setup.");
    return {};
}

std::vector<pa::Arg> ComApplication::jsonMember(const pa::Call& call)
{
    const Options options(call.args.at(0), call, {"outputFile"}, call.member.c_str());
    FileOptionsScope scope(readFileOptions(options));
    AppMainFrame& main = requireMainFrame();
    // The whole text is built in memory first, so a failure while building it does not touch the
    // output file.
    const std::string text = jsonDocument(
        call.member == "EnumerateWindows" ? JsonDocument::WindowList : JsonDocument::HelpInfo, main);
    const zarn::String file = options.readString("outputFile");
    // Without a file name the JSON itself is the result. With one, the result is an empty text,
    // because the method is declared to return a string in both cases.
    if (file.empty())
        return {Arg(zarn::Variant(zarn::fromUtf8(text)))};
    try {
        writeJsonFile(file, text);
    } catch (const zarn::Exception& e) {
        fail(ErrorCode::Fail, e.message());
    }
    // The text went to the file.
    return {Arg(zarn::Variant(zarn::String()))};
}

std::vector<pa::Arg> ComApplication::closeWindow(const pa::Call& call)
{
    const Options options(call.args.at(0), call, {"id", "label", "name", "code", "menu"}, "CloseWindow");
    FileOptionsScope scope(readFileOptions(options));
    requireMainFrame();
    // Closing a pop-up menu needs no window lookup, so "code", "id", "label" and "name" play no
    // part in this branch, and the result is an empty value, not a boolean.
    if (options.readBool("menu", false)) {
        wxWindow* popup = findOpenPopupMenu();
        if (!popup)
            fail(ErrorCode::InvalidArg, u"No pop-up menu is open.");
        popup->Close(false);
        return {Arg(zarn::Variant())};
    }
    // The default is the value of wxID_OK, so a dialog closed without a code behaves as if OK was
    // pressed. The text is converted below, so "5101" is accepted while "abc" is an InvalidArg.
    const zarn::String codeText = options.readString("code", u"5100");
    bool ok = false;
    const int code = zarn::Variant(codeText).toInt(&ok);
    if (!ok)
        fail(ErrorCode::InvalidArg, zarn::format(u"The option \"code\" must be a number, not \"%0\".").arg(codeText).str());
    wxWindow* window = findAutomationWindow(options, nullptr);
    if (!window)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    bool closed = false;
    // The order of the tests matters: a dialog is a top-level window too and would otherwise get a
    // plain Close without its code. A window that is none of the three kinds, such as a button,
    // gives false and no error.
    if (auto* dialog = dynamic_cast<zarn::gui::wx::Dialog*>(window)) {
        // OK and Cancel go through the dialog's own handlers, so what it does on them still
        // happens. Any other code ends the dialog directly with that code as its result.
        if (code == wxID_OK)
            dialog->onAffirmative();
        else if (code == wxID_CANCEL)
            dialog->onEscape();
        else
            dialog->endDialog(code);
        closed = true;
    } else if (auto* panel = dynamic_cast<vantic::panels::AppPanel*>(window)) {
        closed = vantic::panels::closeDockedPanel(*panel);
    } else if (window->IsTopLevel()) {
        // Close(false) lets the window refuse, so true in the result means that closing was
        // requested.
        window->Close(false);
        closed = true;
    }
    return {Arg(zarn::Variant(closed))};
}

std::vector<pa::Arg> ComApplication::focusWindow(const pa::Call& call)
{
    const Options options(call.args.at(0), call, {"id", "label", "name"}, "FocusWindow");
    AppMainFrame& main = requireMainFrame();
    auto& tab = requireConfigureTab(main);
    // With none of the three keys the main frame itself gets the focus.
    wxWindow* window = findAutomationWindow(options, &main);
    if (!window)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    // The page comes first, because a window on a hidden page cannot take the focus.
    tab.showPageContaining(window);
    window->SetFocus();
    window->Raise();
    // Lets pending events run, so the change of page and focus can take effect before the client's
    // next call. User input is blocked meanwhile.
    wxSafeYield(nullptr, true);
    return {};
}

namespace {

// All that a click needs, held by value so that a deferred click can run after the call and its
// options are gone. The window is a weak reference because it may be destroyed in between.
struct ClickRequest {
    unsigned fileOptions = kAutomationFileOptions;
    bool moveOnly = false;
    bool doubleClick = false;
    // Absent is a full click, true only presses the button and false only releases it, which lets
    // a client build a drag from several calls.
    std::optional<bool> press;
    int button = 1;
    bool alwaysSimulate = false;
    wxWeakRef<wxWindow> target;
    // In client coordinates of the target.
    wxPoint position{1, 1};
};

void performClick(const ClickRequest& request)
{
    // The target was closed before a deferred click ran: there is nothing to click and no caller
    // left to tell.
    if (!request.target)
        return;
    // A deferred click runs after dispatch has left its own frame and scope, so both are set up
    // again here. For an immediate click this frame is a nested one.
    CallFrame frame;
    FileOptionsScope scope(request.fileOptions);
    wxWindow* target = request.target.get();
    // A plain left click on one of the program's own buttons is sent as a button event: the
    // pointer does not move and the position is not used. Any other button, press, double or move
    // request, or "always_simulate", takes the real pointer.
    if (!request.moveOnly && !request.doubleClick && !request.press && request.button == 1 &&
        !request.alwaysSimulate)
        if (auto* button = dynamic_cast<zarn::gui::wx::Button*>(target)) {
            wxCommandEvent event(wxEVT_BUTTON, button->GetId());
            event.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(event);
            return;
        }
    static const int kButtons[] = {wxMOUSE_BTN_LEFT, wxMOUSE_BTN_MIDDLE, wxMOUSE_BTN_RIGHT};
    // Relies on click having limited the number to 1 to 3: 3 picks index 2, the right button.
    const int button = kButtons[request.button - 1];
    wxUIActionSimulator input;
    // The simulator wants screen coordinates. With the client area at (200, 100), the default
    // position (1, 1) becomes (201, 101).
    input.MouseMove(target->ClientToScreen(request.position));
    if (!request.moveOnly) {
        // "double" wins over "press" when a client gives both.
        if (request.doubleClick)
            input.MouseDblClick(button);
        else if (!request.press)
            input.MouseClick(button);
        else if (*request.press)
            input.MouseDown(button);
        else
            input.MouseUp(button);
    }
    // The simulated input arrives as events. They are handled here, while the frame still
    // suppresses boxes and the scope still holds the file options.
    wxYield();
}

// Copied into a deferred call in the same way as ClickRequest. Keys, text and selection are
// independent, and one request can hold all three.
struct KeyboardRequest {
    unsigned fileOptions = kAutomationFileOptions;
    wxWeakRef<wxWindow> target;
    // Alt, Control, Shift as the accelerator has them, then the key.
    std::vector<int> keys;
    // Absent presses and releases the keys, true only presses and false only releases them.
    std::optional<bool> pressed;
    std::optional<zarn::String> text;
    std::optional<zarn::String> select;
};

void performKeyboard(const KeyboardRequest& request)
{
    if (!request.target)
        return;
    CallFrame frame;
    FileOptionsScope scope(request.fileOptions);
    wxWindow* target = request.target.get();
    // Simulated keys go to whatever has the focus, so the target must get it before the first key.
    target->SetFocusFromKbd();
    wxUIActionSimulator input;
    if (!request.keys.empty()) {
        const bool press = request.pressed.value_or(true);
        const bool release = request.pressed ? !*request.pressed : true;
        if (press)
            for (int key : request.keys)
                input.KeyDown(key);
        // Released in reverse, as a hand would do it: for Ctrl+S, Ctrl and S go down, then S and
        // Ctrl come up, so the modifier is held for the whole of the key.
        if (release)
            for (auto it = request.keys.rbegin(); it != request.keys.rend(); ++it)
                input.KeyUp(*it);
    }
    if (request.text)
        input.Text(zarn::toUtf8(*request.text).c_str());
    if (request.select)
        input.Select(zarn::gui::wx::toWx(*request.select));
    // Handles the resulting events before the frame and the file options end.
    wxYield();
}

} // namespace

// Gives the keys in the order they are pressed, modifiers first. The number 65 gives {65}, and
// "Ctrl+Shift+S" gives Control, Shift and S. The numbers 0 and 65536 and a text that names no key
// are an InvalidArg.
std::vector<int> keyboardKeys(const zarn::Variant& key)
{
    // No "key" option means no keys, which a call with only "text" or "select" needs.
    if (key.isEmpty() || key.isNull())
        return {};
    using T = zarn::Variant::Type;
    if (key.type() != T::TypeString && key.type() != T::TypeUtf8) {
        bool ok = false;
        const int code = key.toInt(&ok);
        if (!ok || code <= 0 || code > 0xFFFF)
            fail(ErrorCode::InvalidArg, u"The option \"key\" must be a key code from 1 to 65535 or a key text.");
        return {code};
    }
    const zarn::String text = key.toString();
    wxAcceleratorEntry entry;
    // wxAcceleratorEntry reads a menu label and looks for the shortcut after a tab, so the tab is
    // put in front. The error text quotes no more than 64 characters, however long the input is.
    if (text.empty() || text.size() > 64 || !entry.FromString(zarn::gui::wx::toWx(u"\t" + text)) ||
        entry.GetKeyCode() == 0)
        fail(ErrorCode::InvalidArg, zarn::format(u"The key text \"%0\" does not name a key.").arg(text.substr(0, 64)).str());
    std::vector<int> keys;
    const int flags = entry.GetFlags();
    if (flags & wxACCEL_ALT)
        keys.push_back(WXK_ALT);
    if (flags & wxACCEL_CTRL)
        keys.push_back(WXK_CONTROL);
    if (flags & wxACCEL_SHIFT)
        keys.push_back(WXK_SHIFT);
    keys.push_back(entry.GetKeyCode());
    return keys;
}

std::vector<pa::Arg> ComApplication::click(const pa::Call& call)
{
    const Options options(call.args.at(0), call,
                          {"id", "label", "name", "x", "y", "button", "press", "double", "move_only", "always_simulate",
                           "deferred"},
                          "Click");
    ClickRequest request;
    request.fileOptions = readFileOptions(options);
    // Within a screens' extent of the window: the pointer cannot go further.
    const wxRect screens = screensArea();
    // With screens that span 3840 by 1080 pixels, x may run from -3840 to 3840 and y from -1080 to
    // 1080. Negative values reach points left of or above the target.
    request.position = wxPoint(options.readInt("x", 1, -screens.width, screens.width),
                               options.readInt("y", 1, -screens.height, screens.height));
    request.button = options.readInt("button", 1);
    // performClick uses this number as an index into its button table, so nothing outside 1 to 3
    // may pass.
    if (request.button < 1 || request.button > 3)
        fail(ErrorCode::InvalidArg, u"The option \"button\" must be 1 (left), 2 (middle) or 3 (right).");
    request.press = options.readOptionalBool("press");
    request.doubleClick = options.readBool("double", false);
    request.moveOnly = options.readBool("move_only", false);
    request.alwaysSimulate = options.readBool("always_simulate", false);
    const bool deferred = options.readBool("deferred", false);
    requireMainFrame();
    // There is no fallback window: a click without "id", "label" or "name" is an error, not a
    // click on the main frame.
    wxWindow* target = findAutomationWindow(options, nullptr);
    if (!target)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    request.target = target;
    // The options and the window are checked by now, so a deferred call still reports a wrong
    // argument to its client. The lambda holds its own copy of the request.
    if (deferred)
        wxTheApp->CallAfter([request] { performClick(request); });
    else
        performClick(request);
    return {};
}

std::vector<pa::Arg> ComApplication::keyboard(const pa::Call& call)
{
    const Options options(call.args.at(0), call, {"id", "label", "name", "key", "pressed", "text", "select", "deferred"},
                          "Keyboard");
    KeyboardRequest request;
    request.fileOptions = readFileOptions(options);
    // Converted before anything is sent, so a wrong key text fails the call without a key having
    // been pressed.
    request.keys = keyboardKeys(options.read("key"));
    request.pressed = options.readOptionalBool("pressed");
    if (options.has("text")) {
        request.text = options.readString("text");
        // The simulator waits for each key to arrive: about 40 ms a character,
        // during which the program takes no other call.
        // A text of no more UTF-16 units than the limit holds no more characters.
        const std::size_t characters =
            request.text->size() > kMaxTypedCharacters ? typedCharacterCount(*request.text) : request.text->size();
        if (characters > kMaxTypedCharacters)
            fail(ErrorCode::InvalidArg,
                 zarn::format(u"The option \"text\" holds %0 characters; a call types at most %1 (about a second). "
                              u"Type a longer text in several calls, or set an entry's text with SetProperty \"text\".")
                     .arg(characters)
                     .arg(kMaxTypedCharacters)
                     .str());
    }
    if (options.has("select"))
        request.select = options.readString("select");
    const bool deferred = options.readBool("deferred", false);
    requireMainFrame();
    wxWindow* target = findAutomationWindow(options, nullptr);
    if (!target)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    request.target = target;
    // Deferring helps when the keys open a modal dialog: the client gets its answer before the
    // dialog starts to wait.
    if (deferred)
        wxTheApp->CallAfter([request] { performKeyboard(request); });
    else
        performKeyboard(request);
    return {};
}

std::vector<pa::Arg> ComApplication::importCanDbc(const pa::Call& call)
{
    AppMainFrame& main = requireMainFrame();
    // Called for its check alone: without a configure tab the call ends here with its own error,
    // before the import is tried.
    requireConfigureTab(main);
    // What stopped the import (no CAN page, a file that cannot be read) was
    // told through a suppressed box.
    if (!main.importDbcFile(call.args.at(0).value.toString()) || !msgbox::automationLastError().empty())
        fail(ErrorCode::Fail);
    return {};
}

std::vector<pa::Arg> ComApplication::simulatorMember(const pa::Call& call)
{
    AppMainFrame& main = requireMainFrame();
    if (call.member == "SetSimulationChannel") {
        // Without the page nothing receives the value: it is not made for it.
        const zarn::String channel = call.args.at(0).value.toString();
        // The value is converted and checked before the page is looked for, so NaN or infinity is
        // an error even when there is no simulator page to receive it.
        const double value = vantic::simtab::automationChannelValue(call.args.at(1).value);
        if (!std::isfinite(value))
            fail(ErrorCode::InvalidArg,
                 zarn::format(u"The value of the channel \"%0\" must be a finite number.").arg(channel).str());
        if (vantic::simtab::SimulatorTab* simulator = requireConfigureTab(main).simulatorTab())
            simulator->setChannelValue(channel, value);
        return {};
    }
    // BindSimuatorCANPort
    vantic::simtab::SimulatorTab& simulator = requireSimulatorTab(main);
    const Options options(call.args.at(2), call, {"enable_tx", "enable_rx"}, "BindSimuatorCANPort");
    // Both directions are on unless switched off: {"enable_tx": false} gives a port that only
    // receives.
    const bool transmit = options.readBool("enable_tx", true);
    const bool receive = options.readBool("enable_rx", true);
    try {
        vantic::simtab::createCanPortFromId(simulator, call.args.at(0).value.toInt(),
                                            zarn::toUtf8(call.args.at(1).value.toString()), transmit, receive);
    } catch (const zarn::Exception& e) {
        fail(ErrorCode::Fail, e.message());
    }
    return {};
}

} // namespace vantic::automation
