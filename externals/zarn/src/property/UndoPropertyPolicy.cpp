/*
 * Names undo steps for property changes and brackets each change in an undo scope of its host. A
 * PropertyUndoStep opens the scope when constructed and closes it with a label when destroyed.
 * Steps on one thread form a chain through outer_, so they must end in the reverse order of their
 * creation.
 */
#include "zarn/property/UndoPropertyPolicy.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

constexpr std::size_t kUndoValueLimit = 16;
constexpr std::size_t kUndoValueKept = 13;

} // namespace

String propertyUndoLabel(const Property* property)
{
    if (property == nullptr)
        return translate(u"Property Change").str();
    return propertyUndoLabel(property->label(), property->valueText());
}

String propertyUndoLabel(const String& label, String valueText)
{
    // A text of 16 units stays whole; one of 17 is cut to 13 plus the ellipsis, 14 in all.
    if (valueText.size() > kUndoValueLimit)
        valueText = valueText.substr(0, kUndoValueKept) + String(u"\u2026");
    return translate(u"Set %0 to %1").arg(label).arg(valueText).str();
}

void checkPropertyUndoHost(const PropertyUndoHost* host)
{
    if (host == nullptr)
        throw InternalException(String(u"No setup object for undo scope."));
}

namespace {

// The innermost step open on this thread.
thread_local const PropertyUndoStep* innermostPropertyStep = nullptr;

} // namespace

PropertyUndoStep::PropertyUndoStep(PropertyUndoHost* host, Property& property)
    : host_(host), property_(&property), outer_(innermostPropertyStep)
{
    checkPropertyUndoHost(host_);
    host_->openPropertyUndoScope(String());
    // Set last: if the host check or the opening throws, no destructor runs, and the thread's
    // pointer must not be left on a dead step.
    innermostPropertyStep = this;
}

PropertyUndoStep::~PropertyUndoStep()
{
    innermostPropertyStep = outer_;
    try {
        // Inside another property's step of the same document, which is named
        // when it ends: a name of this one would never be seen.
        const bool named = outer_ == nullptr || outer_->host_ != host_;
        // The label is built at the end, so it shows the value after the change. If property_
        // yields null by then, the general "Property Change" is used.
        host_->closePropertyUndoScope(named ? propertyUndoLabel(property_.get()) : String());
    } catch (const std::exception& error) {
        logging::error("PropertyUndoStep: closing the undo step: ", error.what());
    } catch (...) {
        logging::error("PropertyUndoStep: closing the undo step failed");
    }
}

} // namespace zarn
