// The port's M800 manager lives here, beside the manager's own concern, so
// the port record needs nothing of the imports.
#include <can/import/MotecM800.h>
#include <can/records/CanPortSettings.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

namespace can {

namespace {

// m800() compares the setup's display type with this code and yields no manager on a mismatch.
constexpr uint16_t kM800PlatformCode = 8;

} // namespace

CanPortSettings::CanPortSettings() = default;
CanPortSettings::CanPortSettings(zarn::RCPtr<SetupItem> port) : port_(std::move(port)) {}
CanPortSettings::CanPortSettings(const SetupModel& setup, int index) : port_(portItem(setup, index)) {}
// The copy leaves m800_ empty, so two records never share a manager; the copy builds its own on
// its first m800() call.
CanPortSettings::CanPortSettings(const CanPortSettings& other)
    : port_(other.port_), rateCode_(other.rateCode_), termination_(other.termination_),
      dataBitRate_(other.dataBitRate_), statusTxId_(other.statusTxId_)
{
}
CanPortSettings& CanPortSettings::operator=(const CanPortSettings& other)
{
    if (this != &other) {
        port_ = other.port_;
        rateCode_ = other.rateCode_;
        termination_ = other.termination_;
        dataBitRate_ = other.dataBitRate_;
        statusTxId_ = other.statusTxId_;
        // The old manager was built from the previous port's setup and index, so the next m800()
        // call must build a new one.
        m800_.reset();
    }
    return *this;
}
CanPortSettings::CanPortSettings(CanPortSettings&& other) noexcept = default;
CanPortSettings& CanPortSettings::operator=(CanPortSettings&& other) noexcept = default;
CanPortSettings::~CanPortSettings() = default;

// Builds the manager on first use and keeps it. This record owns the result: callers must not
// delete it or hold it past an assignment. A null result isn't cached, so a later call tries
// again.
MotecM800* CanPortSettings::m800()
{
    if (m800_)
        return m800_.get();
    if (!port_ || !port_->isValid())
        return nullptr;
    SetupModel* setup = port_->setup();
    if (!setup || setup->displayTypeInfo().type != kM800PlatformCode)
        return nullptr;
    m800_ = std::make_unique<MotecM800>(*setup);
    m800_->setPort(index());
    return m800_.get();
}

int CanPortSettings::m800DataSet()
{
    MotecM800* manager = m800();
    return manager ? manager->dataSet() : 0;
}

// Returns 0 when there is no manager, as m800DataSet() does.
int CanPortSettings::m800BaseId()
{
    MotecM800* manager = m800();
    return manager ? manager->baseId() : 0;
}

void CanPortSettings::setM800DataSet(int dataSet, int baseId)
{
    // Without a manager the request is dropped silently.
    if (MotecM800* manager = m800())
        manager->setDataSet(dataSet, baseId);
}

} // namespace can
