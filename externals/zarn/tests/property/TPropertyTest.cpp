#include "zarn/property/TProperty.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PropertyTestSupport.h"

namespace {

using proptest::CountingListener;
using proptest::info;
using zarn::PropertyPtr;
using zarn::String;
using zarn::TProperty;

using Text = TProperty<String>;

PropertyPtr text(String& stored, const char* key)
{
    return PropertyPtr(new Text(info(key), [&stored] { return stored; }, [&stored](const String& v) { stored = v; }));
}

Text* asText(const PropertyPtr& p)
{
    return dynamic_cast<Text*>(p.get());
}

TEST(TPropertyTest, InheritsFromItsSourceUntilSetExplicitly)
{
    String parentText = u"parent", childText = u"own";
    PropertyPtr parent = text(parentText, "p");
    PropertyPtr child = text(childText, "c");
    Text* c = asText(child);
    EXPECT_FALSE(c->canInherit());
    EXPECT_FALSE(c->revertToInherited());

    c->setSource(asText(parent));
    EXPECT_TRUE(c->canInherit());
    EXPECT_TRUE(c->isInherited());
    EXPECT_TRUE(c->isDefault());
    EXPECT_EQ(c->valueText(), u"parent");

    CountingListener listener;
    c->addListener(&listener);
    asText(parent)->setValue(u"changed");  // an inherited value follows its source
    EXPECT_EQ(c->valueText(), u"changed");
    EXPECT_EQ(listener.seen.size(), 1u);

    c->setValue(u"mine");
    EXPECT_FALSE(c->isInherited());
    EXPECT_EQ(childText, u"mine");
    EXPECT_EQ(c->effectiveValue(), u"mine");
    EXPECT_EQ(listener.seen.size(), 2u);
    asText(parent)->setValue(u"again");  // no longer followed
    EXPECT_EQ(listener.seen.size(), 2u);

    EXPECT_TRUE(c->resetToInherited());
    EXPECT_EQ(c->valueText(), u"again");
    EXPECT_EQ(c->getValue(), u"again");  // the effective value
    EXPECT_EQ(c->localValue(), u"mine");
    EXPECT_EQ(listener.seen.size(), 3u);
}

TEST(TPropertyTest, SettingTheSameValueTellsNobody)
{
    String stored = u"same";
    PropertyPtr property = text(stored, "t");
    CountingListener listener;
    property->addListener(&listener);
    asText(property)->setValue(u"same");
    property->setValueText(u"same");
    EXPECT_TRUE(listener.seen.empty());
    property->setValueText(u"other");
    EXPECT_EQ(listener.seen.size(), 1u);
}

TEST(TPropertyTest, NumbersParseOrStayAndCannotBeSaved)
{
    unsigned stored = 7;
    PropertyPtr property(new TProperty<unsigned>(info("u"), [&] { return stored; }, [&](const unsigned& v) { stored = v; }));
    property->setValueText(u"x");
    EXPECT_EQ(stored, 7u);
    property->setValueText(u"12");
    EXPECT_EQ(stored, 12u);
    EXPECT_EQ(property->valueText(), u"12");
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    try {
        property->serialize(writer);
        FAIL() << "serialised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Property is not serializable");
    }
}

// A serialisable inheriting property: reading uses the base's value form.
class Inheriting : public zarn::TPropertyBase<String> {
public:
    Inheriting() : TPropertyBase(info("label")) {}
    String ownValue() const override { return own; }
    void setValue(const String& value) override
    {
        clearInherited();
        own = value;
        emitChanged();
    }
    String own = u"own text";
};

TEST(TPropertyTest, AnEntryWithoutAValueLeavesTextAndInheritance)
{
    String sourceText = u"source";
    PropertyPtr source = text(sourceText, "s");
    PropertyPtr property(new Inheriting);
    auto* p = static_cast<Inheriting*>(property.get());
    p->setSource(asText(source));
    p->setValue(u"own text");
    ASSERT_FALSE(p->isInherited());

    auto doc = proptest::reader("<label/>");
    zarn::ArchiveElementScope scope(*doc, L"label");
    ASSERT_TRUE(scope);
    p->serialize(*doc);
    EXPECT_EQ(p->own, u"own text");
    EXPECT_FALSE(p->isInherited());
}

TEST(TPropertyTest, AnEntryWithAValueSetsItAndEndsInheriting)
{
    String sourceText = u"source";
    PropertyPtr source = text(sourceText, "s");
    PropertyPtr property(new Inheriting);
    auto* p = static_cast<Inheriting*>(property.get());
    p->setSource(asText(source));
    auto doc = proptest::reader("<label value=\"read\"/>");
    zarn::ArchiveElementScope scope(*doc, L"label");
    p->serialize(*doc);
    EXPECT_EQ(p->own, u"read");
    EXPECT_FALSE(p->isInherited());
}

} // namespace
