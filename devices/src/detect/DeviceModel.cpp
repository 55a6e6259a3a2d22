/*
 * Keeps the list of attached devices and the current device in step with what the driver
 * enumerator finds. A refresh makes a task, posts the enumeration to the driver service and merges
 * the result into the rows when it completes. Only one refresh runs at a time, with refreshTask_
 * marking it and refreshAgain_ recording that another was asked for. A list with no device holds a
 * placeholder row, so views have something to show. After a merge the current device is chosen
 * again, and the signal is sent only when it changes.
 */
#include "devices/detect/DeviceModel.h"

#include "devices/service/Command.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/service/DriverService.h"
#include "devices/factories/NoDriverFactory.h"
#include "devices/service/Task.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Logger.h"

namespace Display {

namespace {

using DeviceModelRows = std::vector<std::shared_ptr<DriverFactory>>;

// The enumeration step, on the driver-service thread: it touches nothing of
// the model.
std::tuple<Error, DriverEnumerator::Result> deviceModelEnumerate()
{
    std::shared_ptr<DriverEnumerator> enumerator = driverEnumerator();
    if (!enumerator)
        throw zarn::InternalException(u"DeviceModel::requestDeviceListUpdate: no driver enumerator installed");
    // Errors do not discard the result: factories that were found go back together with the error.
    // The lines are joined by newlines, so "a" and "b" become one text of two lines.
    DriverEnumerator::Result result = enumerator->enumerate();
    Error error;
    if (!result.errors.empty()) {
        zarn::String text;
        for (const zarn::String& line : result.errors) {
            if (!text.empty())
                text += u'\n';
            text += line;
        }
        error = Error(Error::NotOpen, text);
    }
    return {error, std::move(result)};
}

// Compares by isSameDevice() and not by pointer, so a device found again as another factory object
// still counts as the same. Null entries are passed over.
bool deviceModelHasPartner(const DriverFactory& factory, const DeviceModelRows& others)
{
    for (const auto& other : others)
        if (other && factory.isSameDevice(*other))
            return true;
    return false;
}

} // namespace

DeviceModelTraits::DeviceModelTraits()
{
    Column display;
    display.textFn = [](const std::shared_ptr<DriverFactory>& f) { return f ? f->name() : zarn::String(); };
    display.roleTextFns[zarn::kDescriptionRole] = [](const std::shared_ptr<DriverFactory>& f) {
        return f ? f->description() : zarn::String();
    };
    display.toolTipFn = [](const std::shared_ptr<DriverFactory>&) { return zarn::String(); };
    display.flagsFn = [](const std::shared_ptr<DriverFactory>& f) {
        // A null or invalid factory gets empty flags, unlike a valid row.
        return f && f->isValid() ? zarn::ModelFlags(7u) : zarn::ModelFlags();
    };
    columns.push_back(display);
}

DeviceModel::DeviceModel(TaskMaker makeTask, std::unique_ptr<Detector> detector)
    : makeTask_(std::move(makeTask)), detector_(std::move(detector)), placeholder_(std::make_shared<NoDriverFactory>())
{
    if (detector_) {
        // The info in the signal is not used: each event leads to a fresh enumeration, which
        // decides the rows.
        detector_->deviceArrived.connect(this, [this](std::shared_ptr<const DriverInfo>) { refresh(); });
        detector_->deviceRemoved.connect(this, [this](std::shared_ptr<const DriverInfo>) { refresh(); });
    }
}

DeviceModel::~DeviceModel() = default;

void DeviceModel::refresh()
{
    // Requests during a refresh fold into one: three events while one runs cause a single further
    // refresh.
    if (refreshTask_) {
        refreshAgain_ = true;
        return;
    }
    refreshAgain_ = false;
    if (detector_)
        detector_->requestDiscovery();
    requestDeviceListUpdate();
    updatingChanged.emit(isUpdating());
}

void DeviceModel::requestDeviceListUpdate()
{
    std::shared_ptr<Task> task;
    try {
        if (makeTask_)
            task = makeTask_(zarn::translate(u"Refresh device list"));
    } catch (const zarn::Exception& e) {
        zarn::logging::error("DeviceModel::requestDeviceListUpdate: ", e.message());
    }
    // Stored before the test, so that endRefreshThatCannotRun() can cancel a task that was made
    // but cannot be used. A null task, after an exception or without a task maker, ends there too.
    refreshTask_ = task;
    if (!task || !task->isRunning() || task->service() == nullptr) {
        endRefreshThatCannotRun();
        return;
    }
    // The model may be destroyed while the command is under way; the guard then turns false and
    // the completion does nothing.
    zarn::GuardedPtr<DeviceModel> guard(this);
    task->service()->post(makeCommand(&deviceModelEnumerate,
                                      [guard](const Error& error, DriverEnumerator::Result result) {
                                          if (guard)
                                              guard->onUpdateFinished(error, result);
                                      }));
}

// A task that cannot run will never complete: waiting for it would leave the
// list updating for ever. The refresh ends as aborted and the rows stay.
void DeviceModel::endRefreshThatCannotRun()
{
    // Sends no updatingChanged itself, since refresh() does so right after this returns.
    if (refreshTask_ && !refreshTask_->isFinished())
        refreshTask_->cancel();
    refreshTask_.reset();
    refreshAgain_ = false;
    lastError_ = Error(Error::Aborted);
    if (rows().empty()) {
        rows().push_back(placeholder_);
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, 0);
    }
    // Back to idle: the rows a completion just merged may have lost the
    // current device.
    chooseCurrentDevice();
}

void DeviceModel::onUpdateFinished(const Error& error, const DriverEnumerator::Result& result)
{
    // Cleared first: otherwise the refresh() below would take this one as still running and only
    // set the flag again.
    refreshTask_.reset();
    lastError_ = error;
    mergeFactories(result.factories.get());
    // With another refresh due, the choice of the current device waits for its result, so it is
    // not switched on rows about to change.
    if (refreshAgain_) {
        refreshAgain_ = false;
        refresh();
        return;
    }
    chooseCurrentDevice();
    updatingChanged.emit(isUpdating());
}

bool DeviceModel::isPlaceholder(const std::shared_ptr<DriverFactory>& factory) const
{
    return factory == placeholder_;
}

void DeviceModel::mergeFactories(const DeviceModelRows* factories)
{
    // No result and an empty result are treated alike: the old rows go and the placeholder is the
    // only row.
    if (factories == nullptr || factories->empty()) {
        clear();
        rows().push_back(placeholder_);
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, 0);
        return;
    }
    // Rows are taken out and added one by one, without a selection reset, so
    // that the views keep the rows that stay selected.
    for (int row = rowCount(zarn::ModelIndex::invalid()) - 1; row >= 0; --row)
        if (item(row) == placeholder_)
            erase(row);
    // Counts down so that erasing a row does not shift those still to be visited. Rows A and B
    // merged with B and C lose A, keep the old B object and get C as row 1.
    for (int row = rowCount(zarn::ModelIndex::invalid()) - 1; row >= 0; --row)
        if (!item(row) || !deviceModelHasPartner(*item(row), *factories))
            erase(row);
    for (const auto& factory : *factories) {
        if (!factory)
            continue;
        bool known = false;
        // Looks through the rows as they grow, so a device listed twice in the result is added
        // once.
        for (const auto& row : rows())
            if (row && row->isSameDevice(*factory)) {
                known = true;
                break;
            }
        if (known)
            continue;
        rows().push_back(factory);
        const int row = rowCount(zarn::ModelIndex::invalid()) - 1;
        notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    }
}

// Takes the first real device that may be selected automatically. Simulated ones serve only when
// there is no such device, and then the last one wins, as each overwrites the choice before it.
// With no candidate the current device becomes null.
void DeviceModel::chooseCurrentDevice()
{
    std::shared_ptr<DriverFactory> choice;
    for (const auto& row : rows()) {
        if (!row)
            continue;
        const std::shared_ptr<const DriverInfo> info = row->driverInfo();
        if (!info || !info->isAutoSelectable())
            continue;
        choice = row;
        if (!row->isSimulated())
            break;
    }
    setCurrentDevice(std::move(choice));
}

void DeviceModel::setCurrentDevice(std::shared_ptr<DriverFactory> device)
{
    // Comparing pointers is enough because a merge keeps the old object for a device that stays.
    if (device == current_)
        return;
    current_ = std::move(device);
    currentDeviceChanged.emit(current_);
}

// Takes the first valid row whether or not it is auto-selectable, so it may differ from the
// current device.
zarn::ModelSelection DeviceModel::defaultSelection() const
{
    for (int row = 0; row < rowCount(zarn::ModelIndex::invalid()); ++row)
        if (item(row) && item(row)->isValid())
            return zarn::ModelSelection(zarn::ModelIndex(row, 0));
    return {};
}

} // namespace Display
