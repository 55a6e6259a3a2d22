/*
 * Round-trips an object through the XML text of SettingsPropertyXmlImpl, then feeds that property
 * damaged texts. The property is given the address of a live object: writeValue turns the object's
 * state into text, and readValue changes the object in place. The typed suite runs each test for a
 * copyable struct and for a derived one that cannot be copied, so the property has to manage
 * without copying T itself.
 */
#include "zarn/settings/SettingsPropertyXmlImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/io/ArchiveException.h"
#include "zarn/testing/MemorySettings.h"

using namespace zarn;

namespace {

// The title comes first, so a bad width fails after the title was read.
struct BrowserState {
    String title = u"untitled";
    int width = 100;
    std::vector<int> columns;

    void serialize(Archive& archive)
    {
        serializeElement(archive, L"title", title);
        serializeElement(archive, L"width", width);
        // Checked on reading only. By now title and width are already overwritten while columns is
        // not, so a read straight into the live object would leave it half changed.
        if (archive.isReading() && width < 0)
            throw ArchiveCorruptedException(u"negative width");
        ArchiveElementScope list(archive, L"columns");
        serializeVector(archive, columns);
    }
    friend bool operator==(const BrowserState&, const BrowserState&) = default;
};

// A window-like object: no copies.
struct BrowserPanel : BrowserState {
    // Declaring a copy constructor suppresses the implicit default one, which the tests need to
    // create their objects.
    BrowserPanel() = default;
    BrowserPanel(const BrowserPanel&) = delete;
    BrowserPanel& operator=(const BrowserPanel&) = delete;
    const BrowserState& state() const { return *this; }
};

// Every field differs from its default, so a read that did nothing would fail the comparison.
const BrowserState kStored{u"Logs", 240, {3, 1, 2}};

template <typename T>
String storedText()
{
    T source;
    // Assigns the base part only, because BrowserPanel deletes its own assignment. For
    // BrowserState the cast changes nothing.
    static_cast<BrowserState&>(source) = kStored;
    SettingsPropertyXmlImpl<T> property(u"browser", &source);
    return property.writeValue(0).toString();
}

String replaced(String text, const String& from, const String& to)
{
    // A missing text is recorded as a failure; otherwise a damaged case could quietly run with
    // undamaged text.
    const auto at = text.find(from);
    EXPECT_NE(at, String::npos) << toUtf8(from);
    if (at != String::npos)
        text.replace(at, from.size(), to);
    return text;
}

template <typename T>
class SettingsPropertyXmlImplTest : public ::testing::Test {};
using Objects = ::testing::Types<BrowserState, BrowserPanel>;
TYPED_TEST_SUITE(SettingsPropertyXmlImplTest, Objects);

} // namespace

TYPED_TEST(SettingsPropertyXmlImplTest, WrittenTextRestoresTheSameState)
{
    const String text = storedText<TypeParam>();
    EXPECT_NE(text.find(u"<v>"), String::npos) << toUtf8(text);
    EXPECT_NE(text.find(u"\n"), String::npos) << "formatted";

    TypeParam target;
    SettingsPropertyXmlImpl<TypeParam> property(u"browser", &target);
    property.readValue(Variant(text), 0);
    EXPECT_EQ(static_cast<const BrowserState&>(target), kStored);

    // Through a settings store, as windows keep it.
    MemorySettings settings;
    property.save(settings);
    TypeParam other;
    SettingsPropertyXmlImpl<TypeParam> otherProperty(u"browser", &other);
    otherProperty.load(settings);
    EXPECT_EQ(static_cast<const BrowserState&>(other), kStored);
}

// A damaged stored text is applied whole or not at all: the object keeps the
// state it had, whatever part of the text is broken.
TYPED_TEST(SettingsPropertyXmlImplTest, DamagedTextLeavesTheObjectAsItWas)
{
    const String good = storedText<TypeParam>();
    struct Case {
        const char* name;
        String text;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"not xml", u"<v><title>Logs</title", true},
        {"a width the object rejects, after the title", replaced(good, u"240", u"-1"), true},
        {"empty", u"", false},
        {"no v element", u"<?xml version=\"1.0\"?><w><title>Logs</title></w>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These values differ from both the defaults and kStored, so a reset and a partial read
        // both show up below.
        TypeParam target;
        target.title = u"Current";
        target.width = 50;
        target.columns = {7};
        const BrowserState before = target;
        SettingsPropertyXmlImpl<TypeParam> property(u"browser", &target);
        if (c.throws)
            EXPECT_THROW(property.readValue(Variant(c.text), 0), ArchiveException) << toUtf8(c.text);
        else
            EXPECT_NO_THROW(property.readValue(Variant(c.text), 0));
        EXPECT_EQ(static_cast<const BrowserState&>(target), before);
    }
}
