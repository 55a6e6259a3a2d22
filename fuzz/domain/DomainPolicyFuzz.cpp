// Feeds arbitrary bytes to the domain value policies: as text and as a text
// variant to the CAN identifier, units and colour policies, and as a saved
// property element to the font and inline colour archive forms. A CAN
// identifier property only ever holds an identifier; refusals are property
// errors, and archives may only fail with the archive's own exceptions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "PolicyProperty.h"
#include "zarn/base/Exception.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyError.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

template <typename T, typename Policy>
T feedDomainText(const String& text, T stored, const Policy& policy = {})
{
    PropertyPtr property = fuzz::policyProperty(stored, policy);
    fuzz::attempt<PropertyError>([&] { property->setStringValue(text); });
    fuzz::attempt<PropertyError>([&] { property->setVariantValue(Variant(text)); });
    (void)property->stringValue();
    (void)property->variantValue();
    return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const String text = fromUtf8(bytes);

    const CanId id = feedDomainText<CanId, CanIdPropertyPolicy>(text, 0x123);
    if (!isCanIdWord(id))
        fuzz::fail("a CAN identifier property took a word that is no identifier");
    const units::UnitID unit = feedDomainText<units::UnitID, UnitsPropertyPolicy>(text, units::UnitID());
    if (units::UnitID(unit.toString()) != unit)
        fuzz::fail("a unit does not read back from its text");
    const Rgba colour = feedDomainText<Rgba, ColourPropertyPolicy>(text, Rgba{1, 2, 3, 4});
    Rgba back{};
    if (!ColourPropertyPolicy{}.parse(ColourPropertyPolicy{}.text(colour), back) || !(back == colour))
        fuzz::fail("a colour does not read back from its text");

    ArchiveXmlDoc archive(archiveflags::kRead);
    try {
        archive.parse(data, size);
    } catch (const Exception&) {
        return 0;
    }
    GaugeFont font(String(u"Arial"), 12);
    PropertyPtr fontProperty = fuzz::policyProperty(font, GaugeFontPropertyPolicy{});
    Rgba inlineColour{};
    ColourPropertyPolicy inlinePolicy;
    inlinePolicy.archiveInline = true;
    PropertyPtr colourProperty = fuzz::policyProperty(inlineColour, inlinePolicy);
    for (Property* property : {fontProperty.get(), colourProperty.get()}) {
        ArchiveXmlDoc reader(archive);
        fuzz::attempt<Exception>([&] {
            ArchiveElementScope element(reader, L"value");
            if (element)
                property->serialize(reader);
        });
    }
    return 0;
}
