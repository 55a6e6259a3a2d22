#include "automation/ComDevice.h"

#include "automation/AutomationFrame.h"
#include "automation/ComJob.h"
#include "devices/controller/DriverController.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/tasks/UploadSetupTask.h"
#include "frame/AppMainFrame.h"
#include "zarn/base/Format.h"

namespace vantic::automation {

const std::string ComDeviceImpl::kInterface =
    "<interface name='ZarnVanticStudio.IVanticDevice'>"
    "<property name='name' type='s' access='read'/>"
    "<property name='SerialNumber' type='s' access='read'/>"
    "<property name='Description' type='s' access='read'/>"
    "<property name='UsbVid' type='i' access='read'/>"
    "<property name='UsbPid' type='i' access='read'/>"
    "<method name='DownloadSetup'><arg type='s' name='filename' direction='in'/>"
    "<arg type='v' name='options' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='UploadSetup'><arg type='s' name='filename' direction='in'/>"
    "<arg type='v' name='options' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='UploadFirmware'><arg type='s' name='filename' direction='in'/>"
    "<arg type='v' name='options' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='EraseLog'><arg type='v' name='options' direction='in'/><arg type='o' direction='out'/></method>"
    "</interface>";

const std::string ComDeviceListImpl::kInterface =
    "<interface name='ZarnVanticStudio.IVanticDeviceList'>"
    "<property name='Count' type='i' access='read'/>"
    "<method name='NameAt'><arg type='i' name='index' direction='in'/><arg type='s' direction='out'/></method>"
    "<method name='SerialNumberAt'><arg type='i' name='index' direction='in'/><arg type='s' direction='out'/></method>"
    "<method name='DescriptionAt'><arg type='i' name='index' direction='in'/><arg type='s' direction='out'/></method>"
    "<method name='UsbVidAt'><arg type='i' name='index' direction='in'/><arg type='i' direction='out'/></method>"
    "<method name='UsbPidAt'><arg type='i' name='index' direction='in'/><arg type='i' direction='out'/></method>"
    "<method name='Get'><arg type='i' name='index' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='Refresh'/>"
    "</interface>";

zarn::String deviceName(const Display::DriverFactory& factory)
{
    return factory.name();
}

int deviceUsbVid(const Display::DriverFactory& factory)
{
    return factory.checkInfo()->usbVendorId;
}

int deviceUsbPid(const Display::DriverFactory& factory)
{
    return factory.checkInfo()->usbProductId;
}

ComDeviceImpl::ComDeviceImpl(std::shared_ptr<Display::DriverFactory> factory)
    : ComDispatchObject(kInterface), factory_(std::move(factory))
{
}

pa::Arg ComDeviceImpl::get(const pa::Call& call)
{
    if (call.member == "name")
        return pa::Arg(zarn::Variant(deviceName(*factory_)));
    if (call.member == "SerialNumber")
        return pa::Arg(zarn::Variant(factory_->serialNumber()));
    if (call.member == "Description")
        return pa::Arg(zarn::Variant(factory_->description()));
    if (call.member == "UsbVid")
        return pa::Arg(zarn::Variant(deviceUsbVid(*factory_)));
    return pa::Arg(zarn::Variant(deviceUsbPid(*factory_)));
}

std::vector<pa::Arg> ComDeviceImpl::dispatch(const pa::Call& call)
{
    CallFrame frame;
    const bool erase = call.member == "EraseLog";
    const zarn::String file = erase ? zarn::String() : call.args.at(0).value.toString();
    const pa::Arg& optionArg = call.args.at(erase ? 0 : 1);
    const Options options(optionArg, call,
                          {"enableSetupDownload", "rawSetup", "rawLoggerSetup", "checkFirmwareUpdate",
                           "acceptFirmwareUpdate", "acceptEraseLog"},
                          call.member.c_str());
    FileOptionsScope scope(readFileOptions(options));
    if (call.member == "DownloadSetup")
        fail(pa::ErrorCode::Fail, u"Downloading the setup is not offered through automation.");
    AppMainFrame* mainFrame = theMainFrame();
    if (!mainFrame)
        fail(pa::ErrorCode::Pointer, u"The main window is not there.");
    Display::DriverController& controller = mainFrame->driverController();
    std::shared_ptr<Job> job;
    if (call.member == "UploadSetup") {
        Display::UploadSetupOptions request;
        request.enableSetupDownload = options.readBool("enableSetupDownload", false);
        request.setupFile = file;
        request.rawSetup = options.readBool("rawSetup", false);
        request.rawLoggerSetup = options.readString("rawLoggerSetup");
        request.checkFirmwareUpdate = options.readBool("checkFirmwareUpdate", true);
        request.acceptFirmwareUpdate = options.readBool("acceptFirmwareUpdate", false);
        request.acceptEraseLog = options.readBool("acceptEraseLog", false);
        // The display cannot give back a setup that was sent in binary form.
        if (request.rawSetup)
            request.enableSetupDownload = false;
        auto task = controller.runUploadSetupTask(request);
        if (task)
            task->start();
        job = task;
    } else if (call.member == "UploadFirmware") {
        auto task = controller.runUploadFirmwareTask(file);
        if (task)
            task->start();
        job = task;
    } else {
        auto task = controller.runEraseLogTask();
        if (task)
            task->start();
        job = task;
    }
    if (!job)
        fail(pa::ErrorCode::Fail);
    return {pa::Arg::object(call.server->addUnder(kJobPrefix, std::make_shared<ComJob>(job), call.sender))};
}

ComDeviceListImpl::ComDeviceListImpl() : ComDispatchObject(kInterface) {}

void ComDeviceListImpl::refresh()
{
    auto enumerator = Display::driverEnumerator();
    if (!enumerator)
        fail(pa::ErrorCode::Fail, u"The program lists no displays in this run.");
    list_ = enumerator->enumerate().factories;
}

const std::shared_ptr<Display::DriverFactory>& ComDeviceListImpl::at(int index) const
{
    if (!list_ || index < 0 || static_cast<std::size_t>(index) >= list_->size())
        fail(pa::ErrorCode::InvalidArg,
             zarn::format(u"No device at index %0 (the list holds %1).")
                 .arg(zarn::fromUtf8(std::to_string(index)))
                 .argULong(static_cast<uint32_t>(list_ ? list_->size() : 0))
                 .str());
    return (*list_)[static_cast<std::size_t>(index)];
}

pa::Arg ComDeviceListImpl::get(const pa::Call&)
{
    return pa::Arg(zarn::Variant(static_cast<int>(list_ ? list_->size() : 0)));
}

std::vector<pa::Arg> ComDeviceListImpl::dispatch(const pa::Call& call)
{
    if (call.member == "Refresh") {
        refresh();
        return {};
    }
    const auto& factory = at(call.args.at(0).value.toInt());
    if (call.member == "NameAt")
        return {pa::Arg(zarn::Variant(deviceName(*factory)))};
    if (call.member == "SerialNumberAt")
        return {pa::Arg(zarn::Variant(factory->serialNumber()))};
    if (call.member == "DescriptionAt")
        return {pa::Arg(zarn::Variant(factory->description()))};
    if (call.member == "UsbVidAt")
        return {pa::Arg(zarn::Variant(deviceUsbVid(*factory)))};
    if (call.member == "UsbPidAt")
        return {pa::Arg(zarn::Variant(deviceUsbPid(*factory)))};
    return {pa::Arg::object(call.server->addUnder(kDevicePrefix, std::make_shared<ComDeviceImpl>(factory), call.sender))};
}

} // namespace vantic::automation
