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

namespace {

// While alive, nobody hears of the proxy's changes: the signals are blocked and
// the listeners muted.
class QuietScope {
public:
    QuietScope(zarn::Signal<>& begin, zarn::Signal<>& end, int& quiet) : begin_(begin), end_(end), quiet_(quiet)
    {
        begin_.block();
        end_.block();
        ++quiet_;
    }
    ~QuietScope()
    {
        --quiet_;
        end_.unblock();
        begin_.unblock();
    }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    zarn::Signal<>& begin_;
    zarn::Signal<>& end_;
    int& quiet_;
};

} // namespace

bool OpaliteUndoProxy::run(std::unique_ptr<OpaliteUndoCmd> command)
{
    const uint64_t before = revision_;
    std::unique_ptr<zarn::Command> held;
    try {
        if (!command || !command->hasEffect())
            return true;
        if (!history_ || !recording_) {
            ++revision_;
            return true;
        }
        held = std::move(command);
        history_->addUndoCommand(std::move(held));
    } catch (...) {
        if (held) {
            // Refused: the edit leaves the store again, unheard, since making
            // it told nobody either.
            try {
                QuietScope quiet(beginChange, endChange, quiet_);
                held->undo();
                revision_ = before;
            } catch (...) {
                // Still in the store, without an undo step: it counts.
                revision_ = before + 1;
            }
            return false;
        }
        // Failed before the history saw the command (still in `command`), or
        // after it recorded it, while telling its views.
        revision_ = command ? before : before + 1;
        return false;
    }
    // Taken, or declined by a history that drops what is made while it undoes
    // or redoes; either way the edit is in the store.
    revision_ = before + 1;
    return true;
}

void OpaliteUndoProxy::notifyValueChanged(const OpaliteLocationPtr& location, uint16_t vid)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.valueChanged(location, vid); });
}

void OpaliteUndoProxy::notifyItemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsRemoved(location, span); });
}

void OpaliteUndoProxy::notifyItemsInserted(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsInserted(location, span); });
}

void OpaliteUndoProxy::notifyItemMoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemMoved(location, span); });
}
