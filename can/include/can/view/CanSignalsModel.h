#pragma once
// The receive grid of a CAN port: one row per receive signal, the columns of
// CanSignalsModelTraitsBase for the port's mode (classic CAN, or CAN FD with
// "FD" third). The receive page hands it the port's signals and mode.

#include <can/records/CanSetupSignal.h>
#include <can/view/CanSignalsModelTraitsBase.h>

#include "zarn/model/VectorModel.h"

#include <cstdint>
#include <vector>

namespace can {

class CanSignalAliases;

// The rows of the CAN signal grids.
template <typename Traits>
class CanSignalRowsModel : public zarn::VectorModel<CanSetupSignal, Traits> {
public:
    // Takes the page's list of signals: when it holds the rows the model
    // shows, in order, nothing happens (false); otherwise every row is
    // replaced at once, announced as inserted, and the views reset.
    bool setSignals(const std::vector<CanSetupSignal>& signals)
    {
        std::vector<CanSetupSignal>& rows = this->rows();
        if (rows.size() == signals.size()) {
            bool same = true;
            for (std::size_t i = 0; same && i < rows.size(); ++i)
                same = holdsSameSignal(rows[i], signals[i]);
            if (same)
                return false;
        }
        zarn::GuardedPtr<zarn::Model> self(this);
        this->clear();
        if (!self)
            return true;
        rows = signals;
        if (!rows.empty())
            this->notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(rows.size()) - 1);
        if (self)
            this->notifySelectionReset();
        return true;
    }

    // The page's alias answers for tints, tips and the layout; may be null.
    void setAliases(CanSignalAliases* aliases) { this->traits_.aliases = aliases; }
    // Bit 0: identifiers in the register form; bit 1: in decimal.
    void setCanIdFlags(uint8_t flags) { this->traits_.canIdFlags = flags; }

private:
    // A live signal is the row of the same channel item; a signal without
    // one (or whose item is gone) only stands where such a row stands.
    static bool holdsSameSignal(const CanSetupSignal& row, const CanSetupSignal& signal)
    {
        const bool live = signal.channelItem() && signal.channelItem()->isValid();
        if (!live)
            return !row.channelItem() || !row.channelItem()->isValid();
        return row.channelItem() == signal.channelItem();
    }
};

// The receive grid's columns: the shared declarations, in the set of the
// port's mode. The receive page finds the rows by this very type.
using CanSignalsModelTraits = CanSignalsModelTraitsBase;

class CanSignalsModel : public CanSignalRowsModel<CanSignalsModelTraits> {
public:
    // No columns until the first mode.
    CanSignalsModel() = default;

    // Mode 1 classic CAN, 2 CAN FD; the columns are made again for a new
    // mode (all removed, all inserted, the views reset). False for the mode
    // the model has, and for an OBD-II port (7), whose signals the OBD-II
    // grid shows: the last set stays.
    bool setPortMode(uint16_t mode);
    // The same, under the name the port panel's kind goes by.
    bool setPortKind(uint16_t kind) { return setPortMode(kind); }
    uint16_t portMode() const noexcept { return mode_; }

    static constexpr uint16_t kObdiiPort = 7;

private:
    uint16_t mode_ = 0;
};

} // namespace can
