#pragma once
// The gauges of one screen page. It owns them (shared pointers, in the page
// item's order), builds each from its store item, keeps the set of their
// names, and is told when one changes: it then refreshes it at once or,
// while the document updates asynchronously, at the next refresh.
//
// Every kind is built as an UnknownGauge until the kinds join the factory.

#include <screens/gauges/Gauge.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ScreenPage;
class SetupItem;
class SetupModel;

class GaugeModel : public zarn::GuardedObject {
public:
    using GaugeList = std::vector<std::shared_ptr<Gauge>>;
    // Type codes of page items that are not gauges.
    static constexpr uint16_t kNoGaugeCodeA = 10;
    static constexpr uint16_t kNoGaugeCodeB = 16;

    // The page item holds the gauge items (TID_GAUGE); page 0 is "All Screens".
    GaugeModel(SetupModel& setup, zarn::RCPtr<SetupItem> pageItem, uint16_t pageNumber);
    GaugeModel(const GaugeModel&) = delete;
    GaugeModel& operator=(const GaugeModel&) = delete;
    ~GaugeModel() override;

    SetupModel& setup() const noexcept { return *setup_; }
    // The page that owns the model, for its defaults; null until the page says.
    ScreenPage* page() const noexcept { return page_; }
    void setPage(ScreenPage* page) noexcept { page_ = page; }
    const zarn::RCPtr<SetupItem>& pageItem() const noexcept { return pageItem_; }
    uint16_t pageNumber() const noexcept { return pageNumber_; }
    // The page's display name, which prefixes check messages; the setup's
    // page name unless the page gives its own.
    zarn::String pageLabel() const;
    void setPageLabelSource(std::function<zarn::String()> source) { pageLabelSource_ = std::move(source); }

    // The gauge for a page item; null for an item without a type code or
    // with a code that is not a gauge. Not loaded yet.
    std::shared_ptr<Gauge> createGauge(const zarn::RCPtr<SetupItem>& item);
    // Drops the gauges and builds one for every gauge item of the page, in
    // order, each loaded as read from the document.
    void load();
    void clear();

    const GaugeList& gauges() const noexcept { return gauges_; }
    GaugeList::const_iterator begin() const noexcept { return gauges_.begin(); }
    GaugeList::const_iterator end() const noexcept { return gauges_.end(); }
    std::size_t size() const noexcept { return gauges_.size(); }
    Gauge* gauge(std::size_t index) const { return index < gauges_.size() ? gauges_[index].get() : nullptr; }
    std::shared_ptr<Gauge> findByItem(const SetupItem* item) const;
    // The store puts the gauge under the group of that item (none: the page).
    // Pages are flat until groups are built: nothing moves.
    void regroup(Gauge& gauge, const zarn::RCPtr<SetupItem>& groupItem);

    // Change entry: the gauge changed. Ignored while the document imports.
    void gaugeChanged(Gauge& gauge);
    // Refreshes the gauges marked meanwhile.
    void refreshPending();
    bool hasPendingRefresh() const noexcept { return !pending_.empty(); }
    // A gauge was refreshed (redraw it, refresh its properties).
    zarn::Signal<Gauge&> changed;

    // Imports (XML, library pages) clamp nothing and refresh nothing.
    bool isImporting() const noexcept { return importing_; }
    void setImporting(bool importing) noexcept { importing_ = importing; }

    // Names of the page's gauges, counted: two gauges may share one.
    bool hasName(const zarn::String& name) const;
    void addName(const zarn::String& name);
    void removeName(const zarn::String& name);
    void replaceName(const zarn::String& oldName, const zarn::String& newName);

private:
    void refresh(Gauge& gauge);

    SetupModel* setup_;
    ScreenPage* page_ = nullptr;
    zarn::RCPtr<SetupItem> pageItem_;
    uint16_t pageNumber_;
    std::function<zarn::String()> pageLabelSource_;
    GaugeList gauges_;
    std::vector<zarn::GuardedPtr<Gauge>> pending_;
    std::map<zarn::String, int> names_;
    bool importing_ = false;
    bool loading_ = false;
};
