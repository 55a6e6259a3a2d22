#include <opalite/OpaliteUndoProxy.h>

#include <opalite/OpaliteError.h>
#include <opalite/OpaliteUndoCmd.h>

OpaliteUndoListener::~OpaliteUndoListener() = default;

OpaliteUndoProxy::OpaliteUndoProxy() = default;

OpaliteUndoProxy::~OpaliteUndoProxy() = default;

bool OpaliteUndoProxy::setCurrentItem(OP5_ITEM item)
{
    if (!item || OP5_isItemDetached(item) || OP5_getItemSession(item) != session_.handle())
        return false;
    if (item == session_.currentItem())
        return true;
    location_.reset();
    session_.setCurrentItem(item);
    return true;
}

const OpaliteLocationPtr& OpaliteUndoProxy::location()
{
    if (!location_) {
        Opalite5::tidPath(session_.currentItem(), steps_);
        location_ = locations_.intern(steps_);
    }
    return location_;
}

void OpaliteUndoProxy::setLocation(const OpaliteLocationPtr& location)
{
    if (location && location == location_)
        return;
    OP5_ITEM item = location ? location->resolve(session_.handle()) : nullptr;
    if (!item)
        throw OpaliteError(session_);
    session_.setCurrentItem(item);
    location_ = location;
}

bool OpaliteUndoProxy::run(std::unique_ptr<OpaliteUndoCmd> command)
{
    try {
        if (!command || !command->hasEffect())
            return true;
        ++revision_;
        if (history_ && recording_)
            history_->addUndoCommand(std::move(command));
        return true;
    } catch (...) {
        return false;
    }
}

void OpaliteUndoProxy::notifyValueChanged(const OpaliteLocationPtr& location, uint16_t vid)
{
    listeners_.forEach([&](OpaliteUndoListener& l) { l.valueChanged(location, vid); });
}

void OpaliteUndoProxy::notifyItemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsRemoved(location, span); });
}

void OpaliteUndoProxy::notifyItemsInserted(const OpaliteLocationPtr& location, const TidSpan& span)
{
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsInserted(location, span); });
}

void OpaliteUndoProxy::notifyItemMoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemMoved(location, span); });
}
