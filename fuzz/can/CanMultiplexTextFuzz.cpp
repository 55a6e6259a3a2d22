// Feeds arbitrary bytes to the multiplex role's value policy as text and as
// a text variant, directly and through a property. A text is either refused
// with the value kept, or names a role whose own text reads back as the same
// role; nothing is thrown.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "PolicyProperty.h"
#include "can/records/CanMultiplexPropertyPolicy.h"
#include "zarn/property/PropertyBase2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const zarn::String text = zarn::fromUtf8(bytes);
    const can::CanMultiplexPropertyPolicy policy;
    const can::CanMultiplexor kept{can::CanMultiplexor::Multiplexed, 77};

    can::CanMultiplexor value = kept;
    if (policy.parse(text, value)) {
        if (value.mode > can::CanMultiplexor::Multiplexed)
            fuzz::fail("a role outside 0, 1 and 2");
        can::CanMultiplexor again = kept;
        if (!policy.parse(can::CanMultiplexPropertyPolicy::text(value), again) || !(again == value))
            fuzz::fail("a role's own text does not read back as the role");
    } else if (!(value == kept)) {
        fuzz::fail("a refused text changed the value");
    }
    can::CanMultiplexor fromVariant = kept;
    if (policy.fromVariant(zarn::Variant(text), fromVariant) != policy.parse(text, value) || !(fromVariant == value))
        fuzz::fail("text and its variant read differently");

    can::CanMultiplexor stored = kept;
    zarn::PropertyPtr property = fuzz::policyProperty(stored, policy);
    property->setValueText(text);
    property->setVariant(zarn::Variant(text));
    (void)property->valueText();
    (void)property->variant();
    return 0;
}
