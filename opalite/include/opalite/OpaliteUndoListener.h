#pragma once
// What the setup document hears after every undo and redo of its store
// commands, so that its node tree follows the store.

#include <opalite/OpaliteLocation.h>

#include <cstdint>

// A run of items of one TID under a parent, first to last inclusive; for a move
// the index moved from and the index moved to.
struct TidSpan {
    uint32_t tid = 0;
    int32_t first = 0;
    int32_t last = 0;
    friend bool operator==(const TidSpan&, const TidSpan&) = default;
};

class OpaliteUndoListener {
public:
    virtual ~OpaliteUndoListener();
    // A value of the item at the location.
    virtual void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) = 0;
    // Children of the item at the location.
    virtual void itemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span) = 0;
    virtual void itemsInserted(const OpaliteLocationPtr& location, const TidSpan& span) = 0;
    virtual void itemMoved(const OpaliteLocationPtr& location, const TidSpan& span) = 0;
};
