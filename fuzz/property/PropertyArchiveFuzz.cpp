// Reads arbitrary bytes as a saved property list into a property model of
// both shapes (categories with text and number properties, and top-level
// ones), through serialize and serializeAll. A value that does not parse is
// left alone; only zarn::Exception from the archive may escape a read, and a
// property whose entry is missing keeps its value.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

struct TextPolicy : PropertyPolicyBase {
    String text(const String& value) const { return value; }
    bool parse(const String& text, String& value) const
    {
        value = text;
        return true;
    }
};

struct NumberPolicy : PropertyPolicyBase {
    String text(unsigned value) const { return String::number(static_cast<long long>(value)); }
    bool parse(const String& text, unsigned& value) const
    {
        bool ok = false;
        const unsigned parsed = text.toUInt(&ok);
        if (ok)
            value = parsed;
        return ok;
    }
};

template <typename Base, typename T>
PropertyPtr over(T& stored, const char* key)
{
    auto getter = [&stored] { return stored; };
    auto setter = [&stored](const T& v) { stored = v; };
    using Accessor = PropertyAccessor<decltype(getter), decltype(setter)>;
    return PropertyPtr(new Property2<Base, Accessor>(makePropertyDescription(fromUtf8(key), String(), String()),
                                                     typename Base::PolicyType{}, Accessor{getter, setter}));
}

using TextBase = PropertyBase2<IntToType<1>, String, TextPolicy>;
using NumberBase = PropertyBase2<IntToType<1>, unsigned, NumberPolicy>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveXmlDoc archive(archiveflags::kRead);
    try {
        archive.parse(data, size);
    } catch (const Exception&) {
        return 0;
    }
    String name = u"unchanged";
    unsigned width = 7;
    String title = u"title";
    PropertyModel model;
    PropertyCategory* display = model.category(u"display", u"Display");
    model.addProperty(over<TextBase>(name, "name"), display);
    model.addProperty(over<NumberBase>(width, "width"), display);
    model.addProperty(over<TextBase>(title, "title"));
    for (bool all : {false, true}) {
        ArchiveXmlDoc reader(archive);
        fuzz::attempt<Exception>([&] {
            ArchiveElementScope root(reader, L"properties");
            if (!root)
                return;
            if (all)
                model.serializeAll(reader);
            else
                model.serialize(reader);
        });
    }
    return 0;
}
