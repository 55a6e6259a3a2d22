// The Simulator page's hidden commands: CAN binding, ASC playback into the
// simulator, the host's start-up delay; and the CAN rates they open at.

#include "simulator/SimulatorTab.h"

#include <exception>
#include <memory>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "opalite5/Identifiers.h"
#include "platform/canports/CanAscFile.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "simulator/SelectCanPortDialog.h"
#include "simulator/device/SimCanPortProxy.h"
#include "simulator/host/Simulator.h"
#include "simulator/view/AscFileSenderDialog.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanPortIDModel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/os/Path.h"

namespace vantic::simtab {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr const char16_t* kAscFolderKey = u"asc";

struct SimRateRow {
    uint8_t code;
    uint64_t rate;
};
constexpr SimRateRow kSimCanRates[] = {{1, 160000}, {2, 1000000}, {4, 500000},
                                       {6, 250000}, {7, 100000},  {8, 125000}};

wxWindow* simActiveParent(wxWindow* fallback)
{
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    if (wxTheApp && wxTheApp->GetTopWindow())
        return wxTheApp->GetTopWindow();
    return fallback;
}

} // namespace

void SimulatorTab::fillContextMenu(gw::MenuPopup& menu, int, wxContextMenuEvent&)
{
    addContextMenuItems(menu);
}

void SimulatorTab::addContextMenuItems(gw::MenuPopup& menu)
{
    if (!wxGetKeyState(WXK_HOME))
        return;
    zarn::GuardedPtr<SimulatorTab> self(this);
    menu.appendItem(gw::toWx(zarn::translate(u"Bind CAN1").str()), [self] {
        if (self)
            self->bindFromMenu(0);
    });
    menu.appendItem(gw::toWx(zarn::translate(u"Bind CAN2").str()), [self] {
        if (self)
            self->bindFromMenu(1);
    });
    menu.appendItem(gw::toWx(zarn::translate(u"Send ASC on CAN Port").str()), [self] {
        if (!self)
            return;
        try {
            self->sendAscFile();
        } catch (const zarn::Exception& e) {
            self->showMessage(e.message());
        } catch (const std::exception& e) {
            self->showMessage(zarn::fromUtf8(e.what()));
        } catch (...) {
            self->showMessage(zarn::translate(u"Unspecified Exception").str());
        }
    });
    menu.appendItem(gw::toWx(zarn::translate(u"Startup delay...").str()), [self] {
        if (self)
            self->configureStartupDelay();
    });
}

bool SimulatorTab::parseStartupDelay(const String& text, uint16_t& delay)
{
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + uint32_t(c - u'0');
    }
    // A delay the host takes as 16 bits: larger values are refused, not wrapped.
    if (value > 0xFFFF)
        return false;
    delay = static_cast<uint16_t>(value);
    return true;
}

void SimulatorTab::configureStartupDelay()
{
    const String answer =
        gw::msgbox::AppGetTextFromUser(zarn::translate(u"Enter a value in milliseconds").str(), String(u"4000"),
                                       gw::Icon(), this, zarn::translate(u"Configure startup delay").str());
    if (answer.empty())
        return;
    uint16_t delay = 0;
    if (!parseStartupDelay(answer, delay)) {
        showMessage(zarn::translate(u"Invalid value, expected an integer").str());
        return;
    }
    setStartupDelay(delay);
}

uint64_t SimulatorTab::canBitRate(int port)
{
    uint8_t code = 2;
    if (setupModel_)
        if (const zarn::RCPtr<SetupItem> item = setupModel_->canPortItem(port); item && item->hasValue(VID_CONNECTION))
            item->getValue(VID_CONNECTION, &code, sizeof code);
    for (const SimRateRow& row : kSimCanRates)
        if (row.code == code)
            return row.rate;
    showMessage(zarn::translate(u"CAN rate not supported, using 1Mbit/sec").str());
    return 1000000;
}

zarn::RefCountedGuardedPtr<zarn::CanPort> SimulatorTab::selectCanPort()
{
    SelectCanPortDialog dialog(simActiveParent(this));
    if (dialog.ShowModal() != wxID_OK)
        return {};
    const std::optional<zarn::CanPortID> chosen = dialog.selectedPort();
    if (!chosen)
        return {};
    zarn::RefCountedGuardedPtr<zarn::CanPort> port = chosen->createPort();
    if (!port)
        showMessage(zarn::translate(u"Failed to create port").str());
    return port;
}

void SimulatorTab::bindFromMenu(int port)
{
    if (!simulator_) {
        showMessage(zarn::translate(u"Simulator is not running - start it first").str());
        return;
    }
    zarn::RefCountedGuardedPtr<zarn::CanPort> chosen = selectCanPort();
    if (!chosen)
        return;
    try {
        bindChosenPort(port, std::move(chosen));
    } catch (const std::exception& e) {
        showMessage(zarn::fromUtf8(e.what()));
    } catch (...) {
        showMessage(zarn::translate(u"Unspecified Exception").str());
    }
}

bool SimulatorTab::bindChosenPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> canPort)
{
    try {
        bindCanPort(port, std::move(canPort), 0x0101);
        return false;
    } catch (const zarn::Exception& e) {
        showMessage(e.message());
        return true;
    }
}

void SimulatorTab::bindCanPort(int port, zarn::RefCountedGuardedPtr<zarn::CanPort> canPort, uint16_t flags)
{
    if (!simulator_)
        throw zarn::Exception(zarn::translate(u"Simulator is not running - start it first").str());
    if (port < 0 || port > 1)
        throw zarn::Exception(String(u"Invalid CAN port ID"));
    const uint64_t rate = canBitRate(port);
    if (canPort) {
        if (canPort->open(rate) != zarn::canstatus::kOk)
            throw zarn::Exception(zarn::translate(u"Failed to open port").str());
    }
    // Low byte: the firmware's frames go out on the adapter; high byte: the adapter's reach the firmware.
    simulator_->device().canBridge().setPort(port, std::move(canPort), rate, (flags & 0x00FF) != 0,
                                             (flags & 0xFF00) != 0);
}

String SimulatorTab::chooseAscFile(wxWindow* parent)
{
    gw::FileDialogOptions options;
    options.message = zarn::translate(u"Select ASC File").str();
    options.wildcard = zarn::translate(u"ASC Files (*.asc)|*.asc").str();
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    settings::UserSettings* settings = nullptr;
    try {
        settings = &settings::UserSettings::instance();
    } catch (const zarn::Exception&) {
        settings = nullptr;
    }
    if (settings)
        options.directory = settings->getLastFolder(kAscFolderKey, String());
    if (!gw::runFileDialog(options, parent))
        return {};
    if (settings)
        settings->setLastFolder(kAscFolderKey, zarn::directoryOf(options.path));
    return options.path;
}

void SimulatorTab::sendAscFile()
{
    const String path = chooseAscFile(simActiveParent(this));
    if (path.empty())
        return;
    auto file = std::make_unique<zarn::CanAscFile>();
    file->open(path);
    zarn::RefCountedGuardedPtr<zarn::CanPort> port = selectCanPort();
    if (!port)
        return;
    if (port->open(canBitRate(0)) != zarn::canstatus::kOk) {
        showMessage(zarn::translate(u"Failed to open port").str());
        return;
    }
    zarn::RefCountedGuardedPtr<zarn::CanPort> proxy(new simulator::SimCanPortProxy(canInput_, std::move(port), 0));
    auto* dialog = new simulator::AscFileSenderDialog(simActiveParent(this), std::move(file), std::move(proxy));
    ascDialog_ = dialog;
    dialog->Show();
}

void createCanPortFromId(SimulatorTab& tab, int bus, const std::string& id, bool transmit, bool receive)
{
    const uint16_t flags = uint16_t((transmit ? 0x0001 : 0) | (receive ? 0x0100 : 0));
    if (id.empty()) {
        if (tab.simulator())
            tab.bindCanPort(bus, {}, flags);
        return;
    }
    zarn::CanPortIDModel ports;
    ports.refresh();
    const zarn::CanPortID wanted = zarn::CanPortID::fromXmlText(id);
    const zarn::CanPortID* found = nullptr;
    for (const zarn::CanPortID& port : ports.rows())
        if (port.type == wanted.type && port.dev == wanted.dev) {
            found = &port;
            break;
        }
    if (!found) {
        const String name = zarn::fromUtf8(id);
        for (const zarn::CanPortID& port : ports.rows())
            if (port.name == name) {
                found = &port;
                break;
            }
    }
    if (!found)
        throw zarn::Exception(zarn::translate(u"Port not found").str());
    zarn::RefCountedGuardedPtr<zarn::CanPort> port = found->createPort();
    if (!port)
        throw zarn::Exception(zarn::translate(u"Failed to create port").str());
    tab.bindCanPort(bus, std::move(port), flags);
}

double automationChannelValue(const zarn::Variant& value)
{
    switch (value.type()) {
    case zarn::Variant::TypeBool:
        return value.toBool() ? 1 : 0;
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
        return value.toDouble();
    case zarn::Variant::TypeString:
    case zarn::Variant::TypeUtf8: {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? number : 0;
    }
    default:
        return 0;
    }
}

} // namespace vantic::simtab
