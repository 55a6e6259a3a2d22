#include <screens/gauges/GaugeModel.h>

#include <screens/gauges/UnknownGauge.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <algorithm>

GaugeModel::GaugeModel(SetupModel& setup, zarn::RCPtr<SetupItem> pageItem, uint16_t pageNumber)
    : setup_(&setup), pageItem_(std::move(pageItem)), pageNumber_(pageNumber)
{
}

GaugeModel::~GaugeModel()
{
    clear();
}

zarn::String GaugeModel::pageLabel() const
{
    return pageLabelSource_ ? pageLabelSource_() : setup_->pageName(pageNumber_);
}

std::shared_ptr<Gauge> GaugeModel::createGauge(const zarn::RCPtr<SetupItem>& item)
{
    uint16_t code = 0;
    if (!item || !item->getValueTP<uint16_t>(VID_GAUGE, &code))
        return nullptr;
    if (code == kNoGaugeCodeA || code == kNoGaugeCodeB)
        return nullptr;
    return std::make_shared<UnknownGauge>(this, item);
}

void GaugeModel::load()
{
    clear();
    if (!pageItem_ || !pageItem_->isValid())
        return;
    const bool wasLoading = loading_;
    loading_ = true;
    try {
        const int count = pageItem_->itemCount(TID_GAUGE);
        for (int index = 0; index < count; ++index) {
            std::shared_ptr<Gauge> gauge = createGauge(pageItem_->item(TID_GAUGE, index));
            if (!gauge)
                continue;
            gauge->setDepthOrder(static_cast<uint16_t>(gauges_.size()));
            gauges_.push_back(gauge);
            gauge->loadInserted();
        }
    } catch (...) {
        loading_ = wasLoading;
        throw;
    }
    loading_ = wasLoading;
}

void GaugeModel::clear()
{
    pending_.clear();
    for (const std::shared_ptr<Gauge>& gauge : gauges_)
        gauge->detachFromModel();
    gauges_.clear();
    names_.clear();
}

std::shared_ptr<Gauge> GaugeModel::findByItem(const SetupItem* item) const
{
    for (const std::shared_ptr<Gauge>& gauge : gauges_)
        if (std::shared_ptr<Gauge> found = gauge->findByItem(item))
            return found;
    return nullptr;
}

void GaugeModel::regroup(Gauge&, const zarn::RCPtr<SetupItem>&) {}

void GaugeModel::gaugeChanged(Gauge& gauge)
{
    if (importing_ || loading_)
        return;
    if (setup_->asynchronousUpdates()) {
        const bool marked = std::any_of(pending_.begin(), pending_.end(),
                                        [&](const zarn::GuardedPtr<Gauge>& p) { return p.get() == &gauge; });
        if (!marked)
            pending_.emplace_back(&gauge);
        return;
    }
    refresh(gauge);
}

void GaugeModel::refreshPending()
{
    std::vector<zarn::GuardedPtr<Gauge>> marked;
    marked.swap(pending_);
    for (const zarn::GuardedPtr<Gauge>& gauge : marked)
        if (Gauge* live = gauge.get())
            refresh(*live);
}

void GaugeModel::refresh(Gauge& gauge)
{
    gauge.refreshProperties();
    changed.emit(gauge);
}

bool GaugeModel::hasName(const zarn::String& name) const
{
    return names_.contains(name);
}

void GaugeModel::addName(const zarn::String& name)
{
    ++names_[name];
}

void GaugeModel::removeName(const zarn::String& name)
{
    const auto found = names_.find(name);
    if (found != names_.end() && --found->second <= 0)
        names_.erase(found);
}

void GaugeModel::replaceName(const zarn::String& oldName, const zarn::String& newName)
{
    removeName(oldName);
    addName(newName);
}
