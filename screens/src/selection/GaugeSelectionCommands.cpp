// The edit commands on the selected gauges. The model does the structural
// work; the selection makes it one undo step together with its own change.

#include <screens/selection/GaugeSelection.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>

#include <setup/document/Setup.h>

#include "zarn/base/Format.h"

namespace {

// Closes the selection's notify scope on every exit.
class GaugeSelectionCommandsNotify {
public:
    explicit GaugeSelectionCommandsNotify(GaugeSelection& selection) : selection_(selection)
    {
        selection_.beginNotifyScope();
    }
    GaugeSelectionCommandsNotify(const GaugeSelectionCommandsNotify&) = delete;
    GaugeSelectionCommandsNotify& operator=(const GaugeSelectionCommandsNotify&) = delete;
    ~GaugeSelectionCommandsNotify() { selection_.endNotifyScope(); }

private:
    GaugeSelection& selection_;
};

} // namespace

bool GaugeSelection::deleteSelected()
{
    GaugeModel* page = model();
    if (!page || selected_.empty())
        return false;
    const GaugeList gauges = selected_;
    GaugeSelectionCommandsNotify outer(*this);
    GaugeModel::EditStep step(*page, zarn::translate(gauges.size() == 1 ? u"Delete Gauge" : u"Delete Gauges").str());
    {
        GaugeSelectionCommandsNotify inner(*this);
        const bool record = recordingAllowed();
        if (record)
            GaugeSelectionUndo::begin(this);
        try {
            clear();
            for (const std::shared_ptr<Gauge>& gauge : gauges) {
                // A member goes with its selected group.
                if (page->findByItem(gauge->item().get()) != gauge)
                    continue;
                gauge->notifyChanged();
                page->deleteAndRenumber(gauge);
            }
            clear();
        } catch (...) {
            if (record)
                GaugeSelectionUndo::close();
            throw;
        }
        if (record)
            endSelectionUndo();
    }
    step.commit();
    return true;
}
