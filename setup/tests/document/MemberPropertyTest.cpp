// Member properties with the enumeration, choice and text policies over a
// channel filter kept in a real setup: each edit is one undo step of the
// document, and nothing outside the lists reaches the store.
#include "SetupPropertyTestFixture.h"

#include <opalite5/Identifiers.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/ScopedLanguage.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace setuptest;
using zarn::PropertyPtr;
using zarn::RCPtr;
using zarn::String;

namespace {

// Stands in for a min/max filter: its settings live in one item of a real
// setup, and each setter is one change of the document.
class MemberPropertyFilter : public zarn::GuardedObject {
public:
    // The filter keeps no copy of a setting, so each getter reads the item again and shows an undo
    // or a direct store write at once.
    explicit MemberPropertyFilter(RCPtr<SetupItem> item) : item(std::move(item)) {}

    // An item without VID_RESET_TYPE reads as RisingEdge, so an untouched filter shows a valid
    // trigger while the document stays unchanged.
    zarn::FilterResetTrigger resetTrigger() const
    {
        uint16_t value = 0;
        return item->getValueTP<uint16_t>(VID_RESET_TYPE, &value) ? static_cast<zarn::FilterResetTrigger>(value)
                                                                   : zarn::FilterResetTrigger::RisingEdge;
    }
    void setResetTrigger(zarn::FilterResetTrigger value)
    {
        // The scope has to be open before the insert and lasts to the end of the setter, so the
        // change falls inside it.
        SetupUndoScope scope = SetupModel::UndoScope(item, "Filter Change");
        item->insertValueT<uint16_t>(VID_RESET_TYPE, static_cast<uint16_t>(value));
    }
    unsigned char logic() const
    {
        // Starts at 0 because the result of the read below is not looked at; 0 is also the default
        // of the choice list used with this getter.
        uint8_t value = 0;
        item->getValueTP<uint8_t>(VID_COMPARATOR, &value);
        return value;
    }
    void setLogic(unsigned char value)
    {
        SetupUndoScope scope = SetupModel::UndoScope(item, "Filter Change");
        item->insertValueT<uint8_t>(VID_COMPARATOR, value);
    }
    // The store holds UTF-8 and the property works on String; name() and setName() convert in
    // opposite directions, so a text comes back as it was set.
    String name() const { return zarn::fromUtf8(utf8(*item, kNameVid)); }
    void setName(const String& name)
    {
        SetupUndoScope scope = SetupModel::UndoScope(item, "Filter Change");
        item->setUtf8(kNameVid, zarn::toUtf8(name).c_str());
    }

    // Public so that tests can look at the stored value itself, past the defaults that the getters
    // put in.
    RCPtr<SetupItem> item;
};

// The label ends up in the undo text: with label "Reset", a change to Level: OFF is listed as "Set
// Reset to Level: OFF".
std::shared_ptr<const zarn::PropInfo> describeMember(const char* key, const char16_t* label)
{
    return std::make_shared<zarn::PropInfo>(key, String(label), String(), String(u"Filter"), String(u"filter"));
}

class SetupMemberPropertyTest : public SetupPropertyTestFixture {
protected:
    SetupMemberPropertyTest() : SetupPropertyTestFixture("setup-member-property") {}

    void SetUp() override
    {
        // The base comes first, because the next line already needs the model.
        SetupPropertyTestFixture::SetUp();
        filter = std::make_unique<MemberPropertyFilter>(model->rootItem()->item(kChannelTid, 0));
    }

    // Binds a property to this one filter object through its getter and setter; EnumPolicy turns
    // names into enumeration values and back. The property ends with the filter, not with the
    // setup item. Each call adds another property to the set.
    PropertyPtr resetTrigger()
    {
        return properties->addMemberProperty(*filter, &MemberPropertyFilter::resetTrigger,
                                             &MemberPropertyFilter::setResetTrigger, zarn::EnumPolicy{},
                                             describeMember("reset_type", u"Reset"));
    }
    String entryText(size_t entry) const { return history.entryCommand(entry)->text(); }
    // Reads the raw number past the filter's getter. It starts at 0xFFFF, which no test expects,
    // so a failed read can't pass for a real trigger. It also fails the test if nothing is stored,
    // so call it only after a write.
    uint16_t storedTrigger() const
    {
        uint16_t value = 0xFFFF;
        EXPECT_TRUE(filter->item->getValueTP<uint16_t>(VID_RESET_TYPE, &value));
        return value;
    }

    // Held by pointer so that a test can destroy the owner while the property and the setup item
    // live on.
    std::unique_ptr<MemberPropertyFilter> filter;
};

} // namespace

TEST_F(SetupMemberPropertyTest, AnEnumerationNameInAnyCaseIsOneUndoStep)
{
    PropertyPtr property = resetTrigger();
    // Nothing is stored yet; the name comes from the getter's fallback.
    EXPECT_EQ(property->stringValue(), u"Rising Edge");
    property->setStringValue(u"level: off");
    EXPECT_EQ(storedTrigger(), 3);
    ASSERT_EQ(history.entryCount(), 1u);
    // The history shows the spelling of the name table, not the "level: off" that was typed, and
    // the property's text rather than the setter's "Filter Change".
    EXPECT_EQ(entryText(0), u"Set Reset to Level: OFF");
    property->setStringValue(u"LEVEL: OFF");  // the same value: no step
    EXPECT_EQ(history.entryCount(), 1u);
    history.undo();
    // The value was absent before the edit, so undo has to take it away again; storing RisingEdge
    // would look the same through the getter but leave the document changed.
    EXPECT_FALSE(filter->item->hasValue(VID_RESET_TYPE));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SetupMemberPropertyTest, ANumberOutsideTheTableNeverReachesTheDocument)
{
    PropertyPtr property = resetTrigger();
    // 4 is the highest number accepted here; it also gives the refused writes a known value to
    // leave alone.
    property->setVariantValue(zarn::Variant(4));
    EXPECT_EQ(storedTrigger(), 4);
    // The last number checks that the range test comes before any narrowing: 65536 + 2 cut to 16
    // bits is 2, a valid trigger. 5 is the first number past the accepted 4, and -1 would become
    // 0xFFFF.
    for (int refused : {5, 9, -1, 65536 + 2}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(property->setVariantValue(zarn::Variant(refused)), zarn::PropertyError);
        EXPECT_EQ(storedTrigger(), 4);
    }
    // Only the accepted 4 counts as a step. A refused write must also close whatever it opened,
    // since an open macro would take in later edits.
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_FALSE(history.isUndoMacroOpen());
}

TEST_F(SetupMemberPropertyTest, AResetTriggerArchivedUnderOneLanguageReadsBackUnderAnother)
{
    PropertyPtr property = resetTrigger();
    property->setStringValue(u"Level: ON");
    std::string text;
    {
        // The translation is in force only while writing; the block ends it before the value is
        // changed and read back.
        const zarn::test::ScopedLanguage german(zarn::test::ScopedLanguage::Texts{{u"Level: ON", u"Pegel: EIN"}});
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        {
            // The inner block closes the element before the text is taken from the writer.
            zarn::ArchiveElementScope scope(writer, L"reset_type");
            property->serialize(writer);
        }
        writer.toString(text);
    }
    // The archive holds the untranslated name, not "Pegel: EIN"; that is what makes it readable
    // under any language.
    EXPECT_NE(text.find("value=\"Level: ON\""), std::string::npos) << text;
    // Moves the property off the archived value, so that the check at the end can't pass unless
    // reading really sets it.
    property->setStringValue(u"Any Edge");
    {
        const zarn::test::ScopedLanguage french(zarn::test::ScopedLanguage::Texts{{u"Level: ON", u"Niveau : ACTIF"}});
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(text);
        zarn::ArchiveElementScope scope(reader, L"reset_type");
        // The scope is false if the element isn't found, and then there is nothing to read from.
        ASSERT_TRUE(scope);
        property->serialize(reader);
    }
    // 2 is the number of Level: ON, found although the French text for it differs from the German
    // one.
    EXPECT_EQ(storedTrigger(), 2);
}

TEST_F(SetupMemberPropertyTest, AChoiceListTakesOnlyItsOwnTexts)
{
    // The second argument is the default, 0. None of the three choices has that value, so the
    // property shows an empty text while the filter holds it.
    zarn::ChoicePolicy<unsigned char> logic({{u"AND", 1}, {u"OR", 2}, {u"NOR", 3}}, 0);
    PropertyPtr property = properties->addMemberProperty(*filter, &MemberPropertyFilter::logic,
                                                         &MemberPropertyFilter::setLogic, logic,
                                                         describeMember("logic", u"Logic"));
    EXPECT_EQ(property->stringValue(), u"");
    property->setStringValue(u"NOR");
    EXPECT_EQ(filter->logic(), 3);
    property->setStringValue(u"or");  // no choice has this text: the default
    EXPECT_EQ(filter->logic(), 0);
    // The unknown text counts as a step too, because falling back to the default changes the value
    // from 3 to 0.
    ASSERT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(entryText(0), u"Set Logic to NOR");
}

TEST_F(SetupMemberPropertyTest, TextChangesInLetterCaseAreStepsAndReadOnlyTextIsNone)
{
    // Written straight to the item, not through the property. The history is counted only after
    // this, so the test holds whether or not this write leaves an entry.
    filter->item->setUtf8(kNameVid, "Oil Max");
    PropertyPtr name = properties->addMemberProperty(*filter, &MemberPropertyFilter::name,
                                                     &MemberPropertyFilter::setName, zarn::StringPropertyPolicy{},
                                                     describeMember("name", u"Name"));
    // Shares the getter with the property above but has no setter, so a write to it has nowhere to
    // go and is dropped without an exception.
    PropertyPtr shown = properties->addReadOnlyMemberProperty(*filter, &MemberPropertyFilter::name,
                                                              describeMember("shown", u"Shown"));
    const size_t before = history.entryCount();
    // Text is compared exactly, unlike enumeration names, where another letter case gives the same
    // value and no step.
    name->setStringValue(u"OIL MAX");
    EXPECT_EQ(utf8(*filter->item, kNameVid), "OIL MAX");
    shown->setStringValue(u"Water");
    EXPECT_EQ(utf8(*filter->item, kNameVid), "OIL MAX");
    ASSERT_EQ(history.entryCount(), before + 1);
    EXPECT_EQ(entryText(before), u"Set Name to OIL MAX");
}

TEST_F(SetupMemberPropertyTest, PropertiesOfADeletedOwnerExpireAndDropWrites)
{
    // This pointer keeps the property alive after its owner is gone, as an open editor would.
    PropertyPtr property = resetTrigger();
    filter.reset();  // the owner goes; its property set and an editor still hold the property
    EXPECT_TRUE(property->isExpired());
    // Both ways of writing have to check for the owner first; a call through the member pointers
    // would reach a destroyed filter.
    property->setStringValue(u"Any Edge");
    property->setVariantValue(zarn::Variant(String(u"Falling Edge")));
    EXPECT_EQ(property->stringValue(), u"");
    // Looked up through the model, since the filter that led to the item no longer exists.
    EXPECT_FALSE(model->rootItem()->item(kChannelTid, 0)->hasValue(VID_RESET_TYPE));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(messages.empty());
}
