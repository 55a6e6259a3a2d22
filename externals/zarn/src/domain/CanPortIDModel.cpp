/*
 * Fills a one-column table with the CAN ports that a process-wide lister callback reports.
 * setCanPortLister installs the callback, and refresh calls it and replaces the rows. A mutex
 * guards the callback slot, not the model's rows.
 */
#include "zarn/domain/CanPortIDModel.h"

#include <mutex>

#include "zarn/base/Format.h"

namespace zarn {

namespace {

std::mutex& canPortListerLock()
{
    static std::mutex lock;
    return lock;
}

CanPortLister& canPortListerSlot()
{
    static CanPortLister lister;
    return lister;
}

// ISA channels 1 to 8 and the parallel-port dongle.
bool canPortIsIsaOrDongle(int handle) { return (handle >= 0x21 && handle <= 0x28) || handle == 0x31; }

} // namespace

void setCanPortLister(CanPortLister lister)
{
    std::lock_guard guard(canPortListerLock());
    canPortListerSlot() = std::move(lister);
}

CanPortIDTraits::CanPortIDTraits()
{
    Column port;
    port.headerText = translate(u"CAN Port");
    port.textFn = [](const CanPortID& row) { return row.name; };
    columns.push_back(port);
}

void CanPortIDModel::refresh()
{
    // The lister is copied under the lock but called outside it, so a slow one blocks nobody and
    // one that calls setCanPortLister can't deadlock.
    CanPortLister lister;
    {
        std::lock_guard guard(canPortListerLock());
        lister = canPortListerSlot();
    }
    const CanPortListing listing = lister ? lister() : CanPortListing();
    std::vector<CanPortID> ports;
    for (const CanPortListing::Channel& channel : listing.pcan)
        if (!(excludePcanIsa_ && canPortIsIsaOrDongle(channel.number)))
            ports.emplace_back(channel.name, 6, channel.number);
    for (const CanPortListing::Channel& channel : listing.kvaser)
        if (!(excludeKvaserVirtual_ && channel.virtualChannel))
            ports.emplace_back(channel.name, 11, channel.number);
    for (const CanPortListing::Channel& adapter : listing.shiftec)
        ports.emplace_back(adapter.name, 8, adapter.number);
    // This row is added even with no lister set, so the list is never empty and the last row index
    // below is at least 0.
    ports.emplace_back(translate(u"CAN over UDP"), 12, 0);

    // clear() and the row notice may end with this model destroyed; self is tested after each
    // before members are touched again.
    GuardedPtr<Model> self(this);
    clear();
    if (!self)
        return;
    rows() = std::move(ports);
    notifyRowsInserted(ModelIndex::invalid(), 0, rowCount(ModelIndex::invalid()) - 1);
    if (self)
        notifySelectionReset();
}

// Returns the first match from the top, or an invalid index when no row fits.
ModelIndex CanPortIDModel::findRow(const String& text, int role, bool caseSensitive) const
{
    const int count = rowCount(ModelIndex::invalid());
    for (int row = 0; row < count; ++row) {
        const ModelIndex candidate(row, 0);
        const String cell = this->text(candidate, role);
        if (caseSensitive ? cell == text : compareNamesNoCase(cell, text) == 0)
            return candidate;
    }
    return ModelIndex::invalid();
}

} // namespace zarn
