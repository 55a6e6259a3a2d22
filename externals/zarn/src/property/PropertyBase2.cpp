/*
 * Base behaviour of a property: the core reads its texts from a shared constant description, keeps
 * the read-only and expired states and sends change notifications, while the source list answers
 * questions for a property that stands for several others. Listeners run arbitrary code that may
 * destroy the property, so the emitting methods hold a guarded pointer wherever they touch the
 * object afterwards. Expiry is one-way here, and it silences value emission but not the plain
 * listener notification.
 */
#include "zarn/property/PropertyBase2.h"

#include <utility>

namespace zarn {

PropertyBase2Core::PropertyBase2Core(std::shared_ptr<const PropertyDescription> info) : info_(std::move(info)) {}

PropertyBase2Core::~PropertyBase2Core() = default;

const String& PropertyBase2Core::key() const
{
    return info_->key;
}

const String& PropertyBase2Core::label() const
{
    return info_->label;
}

const String& PropertyBase2Core::description() const
{
    return info_->description;
}

bool PropertyBase2Core::isReadOnly() const
{
    return readOnly_;
}

bool PropertyBase2Core::isExpired() const
{
    return expired_;
}

void PropertyBase2Core::expire()
{
    expired_ = true;
}

// Emits again without changing anything; an expired property stays silent.
void PropertyBase2Core::refreshValue()
{
    if (!isExpired())
        emitChanged();
}

// For callers that must not let a listener's exception escape: a std::exception ends as a message,
// while other thrown types still pass through.
void PropertyBase2Core::emitChangedReporting()
{
    try {
        emitChanged();
    } catch (const std::exception& error) {
        showExceptionMessage(error);
    }
}

void PropertyBase2Core::emitValueThenNotify(void (*emitValue)(PropertyBase2Core&))
{
    // emitValue may run a slot that destroys this property, so the guard is taken first and tested
    // before the listeners are told.
    GuardedPtr<Property> self(this);
    if (!isExpired())
        emitValue(*this);
    if (self)
        notifyListeners();
}

// The caller passes a guard because showing the message may outlast the property. If it is still
// alive, a change is emitted although the write failed, so listeners read the value again.
void PropertyBase2Core::reportFailedWrite(const std::exception& error, const GuardedPtr<Property>& self)
{
    showExceptionMessage(error);
    if (self)
        emitChangedReporting();
}

} // namespace zarn

namespace zarn {

MultiPropertySources::MultiPropertySources() = default;

MultiPropertySources::~MultiPropertySources() = default;

void MultiPropertySources::add(Property* source)
{
    list_.emplace_back(source);
}

void MultiPropertySources::addAll(const MultiPropertySources& other)
{
    // Sources that are already gone are left out of the copy.
    for (const auto& source : other.list_)
        if (Property* p = source.get())
            add(p);
}

Property* MultiPropertySources::firstLive() const
{
    for (const auto& source : list_)
        if (Property* p = source.get(); p != nullptr && !p->isExpired())
            return p;
    return nullptr;
}

// Vacuously true: an empty list, or one whose sources are all gone, counts as enabled. Expired
// sources still take part, unlike in firstLive and anyEditable.
bool MultiPropertySources::allEnabled() const
{
    for (const auto& source : list_)
        if (source && !source->isEnabled())
            return false;
    return true;
}

// One live, editable source is enough; an empty list gives false.
bool MultiPropertySources::anyEditable() const
{
    for (const auto& source : list_) {
        const Property* s = source.get();
        if (s != nullptr && !s->isExpired() && s->isEditable())
            return true;
    }
    return false;
}

} // namespace zarn
