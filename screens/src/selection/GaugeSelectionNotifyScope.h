#pragma once
// Closes the selection's notify scope when the block ends. On the way out of
// an exception a failure to close is logged, not thrown: the first error
// goes on. close() ends it on the normal way, where errors are thrown.

#include <screens/selection/GaugeSelection.h>

#include "zarn/base/Logger.h"

#include <exception>
#include <utility>

class GaugeSelection::NotifyScope {
public:
    explicit NotifyScope(GaugeSelection& selection) : selection_(&selection) { selection.beginNotifyScope(); }
    NotifyScope(const NotifyScope&) = delete;
    NotifyScope& operator=(const NotifyScope&) = delete;
    ~NotifyScope() noexcept
    {
        if (!selection_)
            return;
        try {
            selection_->endNotifyScope();
        } catch (const std::exception& e) {
            zarn::logging::error("GaugeSelection: ", e.what());
        } catch (...) {
            zarn::logging::error("GaugeSelection: closing the notify scope failed");
        }
    }
    void close()
    {
        GaugeSelection* selection = std::exchange(selection_, nullptr);
        selection->endNotifyScope();
    }

private:
    GaugeSelection* selection_;
};
