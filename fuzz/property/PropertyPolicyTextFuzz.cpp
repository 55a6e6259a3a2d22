// Feeds arbitrary text to the numeric and boolean value policies, as an
// archive or an editor hands it over: as text and as a text variant. Only
// BadStringConversion may escape (integer and Bool policies refuse what is no
// number); a bounded value always ends within its bounds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "PolicyProperty.h"
#include "zarn/base/BadStringConversion.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyPolicies.h"

using namespace zarn;

namespace {

template <typename T, typename Policy>
T feed(const String& text, const Policy& policy)
{
    T stored{};
    PropertyPtr property = fuzz::policyProperty(stored, policy);
    fuzz::attempt<BadStringConversion>([&] { property->setStringValue(text); });
    fuzz::attempt<BadStringConversion>([&] { property->setVariantValue(Variant(text)); });
    (void)property->stringValue();
    return stored;
}

template <typename Policy>
Policy withBase(int base)
{
    Policy policy;
    policy.base = base;
    return policy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text = fromUtf8(std::string(reinterpret_cast<const char*>(data), size));

    BoundedIntPolicy bounded;
    bounded.minimum = 3;
    bounded.maximum = 200;
    const unsigned char small = feed<unsigned char>(text, bounded);
    if (small != 0 && (small < 3 || small > 200))
        fuzz::fail("a bounded value left its bounds");
    feed<short>(text, bounded);

    for (int base : {2, 8, 10, 16}) {
        feed<short>(text, withBase<SignedIntPolicy>(base));
        feed<unsigned short>(text, withBase<UnsignedIntPolicy>(base));
        feed<unsigned int>(text, withBase<UnsignedIntPolicy>(base));
    }

    RealPropertyPolicy real;
    real.maxDecimals = 3;
    real.allowEmpty = true;
    feed<double>(text, real);
    feed<double>(text, RealPropertyPolicy{});
    feed<bool>(text, YesNoPolicy{});
    feed<bool>(text, BoolPropertyPolicy{});
    return 0;
}
