#pragma once
// The undo wrapper of a value policy: every change a property applies goes
// through one undo step on the document, named after the property's label and
// the value it ended with.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyUndoHost.h"

namespace zarn {

// "Set <label> to <value>" (translated), a value text of more than 16
// characters cut to 13 and "…"; "Property Change" for a property that is gone.
String propertyUndoLabel(const Property* property);
// The same for a value written without a property: its label and the text
// of the value it ended with.
String propertyUndoLabel(const String& label, String valueText);

// Throws InternalException "No setup object for undo scope." without a host.
void checkPropertyUndoHost(const PropertyUndoHost* host);

// Opens a step on the host for its lifetime and names it when it ends, also
// after an exception.
class PropertyUndoStep {
public:
    // Throws InternalException "No setup object for undo scope." without a host.
    PropertyUndoStep(PropertyUndoHost* host, Property& property);
    ~PropertyUndoStep();
    PropertyUndoStep(const PropertyUndoStep&) = delete;
    PropertyUndoStep& operator=(const PropertyUndoStep&) = delete;

    // The name the step gets in the undo history: propertyUndoLabel of the
    // property while it lives. A step inside another property's step of the
    // same host is left unnamed: the outer one names them both.
    String label() const { return propertyUndoLabel(property_.get()); }

private:
    PropertyUndoHost* host_;
    GuardedPtr<Property> property_;
    // The step this one opened inside, or null.
    const PropertyUndoStep* outer_;
};

// The undo step of one property write goes by this name too.
using UndoPropertyScope = PropertyUndoStep;

template <typename P>
struct UndoPropertyPolicy : P {
    UndoPropertyPolicy() = default;
    UndoPropertyPolicy(const P& policy, PropertyUndoHost* setupModel) : P(policy), setupModel(setupModel) {}

    // The scope a write runs in; every store change the write makes lands in
    // one undo step. Throws InternalException "No setup object for undo
    // scope." without a setup.
    PropertyUndoStep openUndoScope(Property& property) const { return PropertyUndoStep(setupModel, property); }
    PropertyUndoStep openUndoStep(Property& property) const { return openUndoScope(property); }
    // Throws as openUndoScope would, opening nothing: a write over several
    // properties checks them all before it writes any.
    void checkUndoScope() const { checkPropertyUndoHost(setupModel); }

    PropertyUndoHost* setupModel = nullptr;  // not owned
};

} // namespace zarn
