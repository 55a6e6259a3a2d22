#pragma once
// Value policies and helpers shared by the property tests.

#include <memory>
#include <string>
#include <vector>

#include "zarn/property/PropInfo.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyUndoHost.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace proptest {

using zarn::String;

// Whole numbers with a default; saved only when not default by choice.
struct IntPolicy : zarn::PropertyPolicyBase {
    int defaultNumber = 0;

    int defaultValue() const { return defaultNumber; }
    String text(int value) const { return String::number(static_cast<long long>(value)); }
    bool parse(const String& text, int& value) const
    {
        bool ok = false;
        const int parsed = text.toInt(&ok);
        if (ok)
            value = parsed;
        return ok;
    }
    zarn::Variant toVariant(int value) const { return zarn::Variant(value); }
    int fromVariant(const zarn::Variant& value) const
    {
        if (value.type() != zarn::Variant::TypeInt)
            throw zarn::PropertyError(u"Number", zarn::PropertyError::FromVariant);
        return value.toInt();
    }
};

struct TextPolicy : zarn::PropertyPolicyBase {
    String text(const String& value) const { return value; }
    bool parse(const String& text, String& value) const
    {
        value = text;
        return true;
    }
};

struct RealPolicy : zarn::PropertyPolicyBase {
    String text(double value) const { return String::number(value, 'g', 6); }
    bool parse(const String& text, double& value) const
    {
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (ok)
            value = parsed;
        return ok;
    }
};

using IntBase = zarn::PropertyBase2<zarn::IntToType<1>, int, IntPolicy>;
using TextBase = zarn::PropertyBase2<zarn::IntToType<1>, String, TextPolicy>;
using RealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, RealPolicy>;

inline std::shared_ptr<const zarn::PropInfo> info(const char* key, const char* categoryKey = "general",
                                                  const char16_t* categoryLabel = u"General", int flags = 0)
{
    return std::make_shared<zarn::PropInfo>(key, zarn::fromUtf8(key), String(u"About ") + zarn::fromUtf8(key),
                                             String(categoryLabel), zarn::fromUtf8(categoryKey), flags);
}

// A property over an int held by the test.
template <typename Base = IntBase, typename Value = int>
zarn::PropertyPtr over(Value& stored, std::shared_ptr<const zarn::PropInfo> description,
                       typename Base::PolicyType policy = {})
{
    auto getter = [&stored] { return stored; };
    auto setter = [&stored](const Value& v) { stored = v; };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    return zarn::PropertyPtr(
        new zarn::Property2<Base, Accessor>(std::move(description), policy, Accessor{getter, setter}));
}

inline std::string documentText(const zarn::ArchiveXmlDoc& archive)
{
    std::string text;
    archive.toString(text);
    return text;
}

inline std::unique_ptr<zarn::ArchiveXmlDoc> reader(const std::string& text)
{
    auto doc = std::make_unique<zarn::ArchiveXmlDoc>(zarn::archiveflags::kRead);
    doc->parse(text);
    return doc;
}

// The property's archive form, written into an element "p".
inline std::string archivedProperty(zarn::Property& property)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"p");
        property.serialize(writer);
    }
    return documentText(writer);
}

// Reads the property from the element "p" of the text; false without one.
inline bool readArchivedProperty(zarn::Property& property, const std::string& text)
{
    auto doc = reader(text);
    zarn::ArchiveElementScope scope(*doc, L"p");
    if (!scope)
        return false;
    property.serialize(*doc);
    return true;
}

// The names of the undo steps the properties closed, in order.
class StepRecordingHost : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const String&) override {}
    void closePropertyUndoScope(const String& name) override { steps.push_back(zarn::toUtf8(name)); }
    std::vector<std::string> steps;
};

class CountingListener : public zarn::PropertyListener {
public:
    void propertyChanged(zarn::Property* property) override
    {
        seen.push_back(property);
        if (onChange)
            onChange(property);
    }
    std::vector<zarn::Property*> seen;
    std::function<void(zarn::Property*)> onChange;
};

} // namespace proptest
