/*
 * Keeps one application object and puts it on the session bus, takes it off again, and writes or
 * removes the files by which the bus can start the program. comRegisterClassObject makes the
 * object first, then the optional hand-over for later starts, then the bus connection, and asks
 * for the name last; shutdown undoes this while the rest of the program still stands. A start by
 * the bus also ties the program's life to its clients, through the server's lastClientReleased.
 * The registration functions at the end use no factory state: they work from kInterfaces and the
 * path helpers and report to the streams they are given.
 */
#include "automation/ComApplicationFactory.h"

#include "automation/ComApplication.h"
#include "automation/ComDevice.h"
#include "automation/ComJob.h"
#include "automation/ComOptionsMap.h"
#include "automation/ComVanticCANPorts.h"
#include "frame/AppMainFrame.h"
#include "platform/automation/HandOverBus.h"
#include "platform/automation/SessionBus.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

#include <wx/app.h>

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <cstring>

namespace vantic::automation {

namespace pa = platform::automation;

namespace {

// A second start's request: the window comes forward at once (or the dialog
// that waits for an answer in it), and a file waits until the frame can open
// it; the second start hears once the frame takes it.
void takeHandOver(std::shared_ptr<pa::HandOverRequest> request)
{
    AppMainFrame* frame = theMainFrame();
    // Dropped unanswered, the request tells the second start that this
    // program ends, and that start runs once it has.
    if (!frame || frame->IsBeingDeleted())
        return;
    frame->bringForward();
    if (request->kind() == pa::HandOverRequest::Kind::Raise) {
        zarn::logging::info("IPC: Raise");
        request->accept();
        return;
    }
    const zarn::String path = zarn::fromUtf8(request->path());
    zarn::logging::info("IPC: OpenFile ", path);
    // The callback holds a share of the request, so the request outlives this function and stays
    // open until the frame takes the file. Accepting it here already would tell the second start
    // that the file had arrived while it still waits.
    frame->takeHandedFile(path, [request] { request->accept(); });
}

zarn::String dataHome()
{
    return zarn::getFolderPath(zarn::GetCSIDL(zarn::systemfolder::kLocalAppData));
}

// Holds the addresses of the descriptions and not copies: the strings are static members defined
// in other source files, and may not be constructed yet when this table is. They are read only
// when registration runs.
const std::pair<const char*, const std::string*> kInterfaces[] = {
    {"ZarnVanticStudio.IVanticJob", &ComJob::kInterface},
    {"ZarnVanticStudio.IVanticOptionsMap", &ComOptionsMap::kInterface},
    {"ZarnVanticStudio.IVanticDeviceList", &ComDeviceListImpl::kInterface},
    {"ZarnVanticStudio.IVanticDevice", &ComDeviceImpl::kInterface},
    {"ZarnVanticStudio.IVanticCANPorts", &ComVanticCANPorts::kInterface},
    {"ZarnVanticStudio.IVanticApplication", &ComApplication::kInterface},
};

// Quoted as the bus's service-file reader splits the Exec line.
std::string quoted(const std::string& word)
{
    if (word.find_first_of(" \t'\"\\$`") == std::string::npos)
        return word;
    // Within single quotes nothing but the quote itself is special, so each one closes the
    // quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s', and /opt/my app/x
    // becomes '/opt/my app/x'.
    std::string q = "'";
    for (char c : word)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void writeText(const zarn::String& path, const std::string& text)
{
    // The folders come first, since a user without any D-Bus files of their own has no dbus-1
    // folder yet.
    zarn::createDirectories(zarn::parentPath(path));
    zarn::writeFileAtomically(
        path, [&](zarn::TStream& out) { out.write(text.data(), text.size()); },
        [&](zarn::AtomicWriteStep, const zarn::Exception& e) {
            // Turns a failure of any write step into one exception that names the file, which
            // comRegisterServer catches and prints.
            throw zarn::Exception(zarn::translate(u"Could not write \"%0\": %1").arg(path).arg(e.message()).str());
        });
}

// Removes the file; a missing file is no failure. The reason otherwise.
std::string removeFile(const zarn::String& path)
{
    // A named string, so that the pointer given to remove stays valid. errno is read directly
    // after the call, before anything else can change it.
    const std::string p = zarn::toUtf8(path);
    if (std::remove(p.c_str()) == 0 || errno == ENOENT)
        return {};
    return p + ": " + std::strerror(errno);
}

} // namespace

ComApplicationFactory& ComApplicationFactory::instance()
{
    static ComApplicationFactory factory;
    return factory;
}

ComApplicationFactory::ComApplicationFactory() = default;

ComApplicationFactory::~ComApplicationFactory()
{
    comRevokeClassObject();
}

std::shared_ptr<ComApplication> ComApplicationFactory::createInstance()
{
    if (!application_) {
        // The object and its entry in the server are made together, so application_ is set exactly
        // while this factory has exported it. After shutdown a further call makes and adds a new
        // one.
        application_ = std::make_shared<ComApplication>();
        server_.add(pa::kApplicationPath, application_);
    }
    return application_;
}

bool ComApplicationFactory::comRegisterClassObject(bool startedByBus, std::function<void()> quit,
                                                   const std::string& address, bool servesSecondStarts)
{
    createInstance();
    // A reason left from an earlier registration must not outlast a new attempt.
    handOverError_.clear();
    if (servesSecondStarts) {
        try {
            handOver_ = std::make_unique<pa::HandOverBus>(
                &takeHandOver,
                [](bool owned) {
                    if (owned)
                        zarn::logging::info("IPC: serving ", pa::kHandOverBusName);
                },
                address);
        } catch (const std::exception& e) {
            // Not fatal: the reason is kept for handOverError() and the registration for
            // automation goes on, since the two use separate connections.
            handOverError_ = e.what();
            zarn::logging::warning("comRegisterClassObject: later starts of the program cannot hand their files to "
                                   "this one: ",
                                   e.what());
        }
    }
    quit_ = std::move(quit);
    // Only a start by the bus ends with its last client. A program the user started leaves the
    // callback unset and keeps running when clients come and go.
    if (startedByBus) {
        server_.setHeldObject(pa::kApplicationPath);
        server_.lastClientReleased = [this] {
            // Off the bus before quitting, so that no new client reaches a program that is already
            // on its way out.
            comRevokeClassObject();
            zarn::logging::info("Quitting application");
            if (quit_)
                quit_();
        };
    }
    try {
        bus_ = std::make_unique<pa::SessionBus>(server_, address);
    } catch (const std::exception& e) {
        // False leaves the application object in the server and a working hand-over in place; only
        // bus_ stays null, which is what registered() reports.
        zarn::logging::warning("comRegisterClassObject: the program runs without automation: ", e.what());
        return false;
    }
    if (startedByBus)
        // The bus ended: no client is left to serve.
        bus_->closed = [this] {
            // Put off to the event loop because lastClientReleased destroys bus_, and this
            // callback belongs to bus_: run directly, it would delete the object that is calling
            // it. Without wxTheApp there is no loop to post to and nothing is done.
            if (wxTheApp)
                wxTheApp->CallAfter([this] {
                    zarn::logging::info("comRegisterClassObject: the session bus closed the connection");
                    if (server_.lastClientReleased)
                        server_.lastClientReleased();
                });
        };
    // Being queued behind another instance is no failure: the function still returns true and the
    // connection stays open.
    bus_->requestName(pa::kBusName, [](bool owned) {
        if (owned)
            zarn::logging::info("comRegisterClassObject: serving ", pa::kBusName);
        else
            zarn::logging::info("comRegisterClassObject: ", pa::kBusName, " served by another instance; queued");
    });
    return true;
}

void ComApplicationFactory::comRevokeClassObject()
{
    // The destructor, shutdown and the last client's release all come here, so a repeated call has
    // to do nothing.
    if (!bus_)
        return;
    bus_.reset();
    zarn::logging::info("Revoked COM class object");
}

void ComApplicationFactory::shutdown()
{
    // The hand-over goes first, so that no later start can pass a file to a frame that is being
    // taken down.
    handOver_.reset();
    comRevokeClassObject();
    // Cleared before the objects go, so that removing them cannot start the quit sequence through
    // this callback.
    server_.lastClientReleased = nullptr;
    for (const std::string& path : server_.paths())
        server_.remove(path);
    // The factory's own share goes after the server's, so the object is not kept alive until
    // static destruction, when the parts it uses may be gone.
    application_.reset();
}

zarn::String programPath()
{
    std::error_code ec;
    // The overload with an error code does not throw when the link cannot be read; the empty
    // result is what comRegisterServer reports as an unknown path.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? zarn::String() : zarn::fromUtf8(exe.string());
}

zarn::String serviceFilePath()
{
    return zarn::joinPath(zarn::joinPath(dataHome(), u"dbus-1/services"),
                          zarn::fromUtf8(std::string(pa::kBusName) + ".service"));
}

zarn::String interfaceFolder()
{
    return zarn::joinPath(dataHome(), u"dbus-1/interfaces");
}

zarn::String interfaceFilePath(const std::string& interfaceName)
{
    return zarn::joinPath(interfaceFolder(), zarn::fromUtf8(interfaceName + ".xml"));
}

std::string serviceFileText(const std::string& program)
{
    // Only the program is quoted. The switch stands outside the quotes so that it stays an
    // argument of its own: Exec='/opt/my app/x' -embedding.
    return "[D-BUS Service]\nName=" + std::string(pa::kBusName) + "\nExec=" + quoted(program) + " -embedding\n";
}

int comUnregisterServer(std::ostream& out, std::ostream& err)
{
    out << "Unregistering the D-Bus service " << pa::kBusName << "..." << std::endl;
    const std::string service = zarn::toUtf8(serviceFilePath());
    // What cannot be removed is said; the descriptions are still removed.
    if (!zarn::pathExists(serviceFilePath()))
        out << "No D-Bus service file at " << service << std::endl;
    else if (std::string why = removeFile(serviceFilePath()); !why.empty())
        err << "Could not remove the D-Bus service file " << why << std::endl;
    else
        out << "Removed the D-Bus service file " << service << std::endl;
    // Keeps the first reason only, while the loop goes on, so one stubborn file does not leave the
    // others behind.
    std::string failure;
    std::size_t removed = 0;
    for (const auto& [name, xml] : kInterfaces) {
        // Asked before the removal, because removeFile also succeeds for a file that was never
        // there; without this the count would include missing ones.
        const bool there = zarn::pathExists(interfaceFilePath(name));
        if (std::string why = removeFile(interfaceFilePath(name)); !why.empty()) {
            if (failure.empty())
                failure = why;
        } else if (there) {
            ++removed;
        }
    }
    if (!failure.empty()) {
        err << "Could not remove the D-Bus interface description " << failure << std::endl;
        return 1;
    }
    if (removed == 0)
        out << "No D-Bus interface descriptions in " << zarn::toUtf8(interfaceFolder()) << std::endl;
    else
        out << "Removed " << removed << " D-Bus interface descriptions from " << zarn::toUtf8(interfaceFolder())
            << std::endl;
    return 0;
}

int comRegisterServer(const zarn::String& program, std::ostream& out, std::ostream& err)
{
    // Stale files of an earlier installation go first.
    if (comUnregisterServer(out, err) != 0)
        return 1;
    out << "Registering the D-Bus service " << pa::kBusName << "..." << std::endl;
    if (program.empty()) {
        err << "Could not register the D-Bus service: the program's own path is not known (/proc/self/exe)."
            << std::endl;
        return 1;
    }
    // For the message only. serviceFileText does its own quoting and gets the plain path; passing
    // this text would quote it twice.
    const std::string command = quoted(zarn::toUtf8(program)) + " -embedding";
    try {
        writeText(serviceFilePath(), serviceFileText(zarn::toUtf8(program)));
    } catch (const zarn::Exception& e) {
        err << "Could not register the D-Bus service: " << zarn::toUtf8(e.message()) << std::endl;
        return 1;
    }
    out << "Wrote the D-Bus service file " << zarn::toUtf8(serviceFilePath()) << ": the session bus runs " << command
        << " when a client calls " << pa::kBusName << std::endl;
    try {
        // Each description is wrapped into a complete introspection document of its own. If one
        // cannot be written, those before it and the service file stay, and the next registration
        // removes them before it starts.
        for (const auto& [name, xml] : kInterfaces)
            writeText(interfaceFilePath(name),
                      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>" +
                          pa::AutomationServer::withRelease(*xml) + "</node>\n");
    } catch (const zarn::Exception& e) {
        err << "Could not write the D-Bus interface descriptions: " << zarn::toUtf8(e.message()) << std::endl;
        return 1;
    }
    out << "Wrote the D-Bus interface descriptions of " << std::size(kInterfaces) << " interfaces to "
        << zarn::toUtf8(interfaceFolder()) << std::endl;
    return 0;
}

} // namespace vantic::automation
