#include "zarn/property/Property.h"
#include "zarn/property/PropertyCategory.h"
#include "zarn/property/PropertyWeakProxy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PropertyTestSupport.h"

namespace {

using zarn::Property;
using zarn::PropertyCategory;
using zarn::PropertyListener;
using zarn::PropertyPtr;
using zarn::String;

class RecordingListener : public PropertyListener {
public:
    RecordingListener(std::vector<int>& log, int id) : log(log), id(id) {}
    void propertyChanged(Property* property) override
    {
        log.push_back(id);
        if (onChange)
            onChange(*property);
    }

    std::vector<int>& log;
    int id;
    std::function<void(Property&)> onChange;
};

TEST(PropertyTest, StartsVisibleEnabledNotExpiredAndWithoutListeners)
{
    PropertyCategory property(u"k", u"K");
    EXPECT_TRUE(property.isVisible());
    EXPECT_TRUE(property.isEnabled());
    EXPECT_FALSE(property.isExpired());
    EXPECT_EQ(property.listenerNodeCount(), 0u);
}

TEST(PropertyTest, SetVisibleNotifiesAndSetEnabledDoesNot)
{
    PropertyCategory property(u"k", u"K");
    std::vector<int> log;
    RecordingListener first(log, 1), second(log, 2);
    property.addListener(&first);
    property.addListener(&second);
    property.addListener(&first);  // already there: one entry
    EXPECT_EQ(property.listenerNodeCount(), 2u);

    property.setEnabled(false);
    EXPECT_TRUE(log.empty());
    property.setVisible(false);
    EXPECT_FALSE(property.isVisible());
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(PropertyTest, ListenerLeavingMidNotificationIsNotCalledAgainAndLeavesNoEntry)
{
    PropertyCategory property(u"k", u"K");
    std::vector<int> log;
    RecordingListener outer(log, 1), doomed(log, 2), last(log, 3);
    property.addListener(&outer);
    property.addListener(&doomed);
    property.addListener(&last);

    size_t entriesAfterNested = 0;
    bool nested = false;
    outer.onChange = [&](Property& p) {
        if (nested)
            return;
        nested = true;
        p.notifyListeners();
        entriesAfterNested = p.listenerNodeCount();
        EXPECT_TRUE(p.isNotifying());
    };
    doomed.onChange = [&](Property& p) { p.removeListener(&doomed); };
    property.notifyListeners();

    EXPECT_EQ(entriesAfterNested, 3u);  // cleared, still linked
    EXPECT_EQ(property.listenerNodeCount(), 2u);
    EXPECT_FALSE(property.isNotifying());
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2, 3, 3}));
    log.clear();
    property.notifyListeners();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST(PropertyTest, NotifyingFlagIsRestoredWhenAListenerThrows)
{
    PropertyCategory property(u"k", u"K");
    std::vector<int> log;
    RecordingListener leaving(log, 1), failing(log, 2);
    leaving.onChange = [&](Property& p) { p.removeListener(&leaving); };
    failing.onChange = [](Property&) { throw std::runtime_error("listener failed"); };
    property.addListener(&leaving);
    property.addListener(&failing);
    EXPECT_THROW(property.notifyListeners(), std::runtime_error);
    EXPECT_FALSE(property.isNotifying());
    EXPECT_EQ(property.listenerNodeCount(), 1u);
    property.removeListener(&failing);
    EXPECT_EQ(property.listenerNodeCount(), 0u);
}

TEST(PropertyTest, UpdateEnabledReportsEachFlipOnce)
{
    PropertyCategory property(u"k", u"K");
    EXPECT_FALSE(property.updateEnabled());  // no condition
    EXPECT_TRUE(property.isEnabled());
    bool condition = true;
    property.setEnabledCondition([&] { return condition; });
    EXPECT_FALSE(property.updateEnabled());
    condition = false;
    EXPECT_TRUE(property.updateEnabled());
    EXPECT_FALSE(property.isEnabled());
    EXPECT_FALSE(property.updateEnabled());
    condition = true;
    EXPECT_TRUE(property.updateEnabled());
    EXPECT_TRUE(property.isEnabled());
}

TEST(PropertyCategoryTest, HasNoValueAndKeepsItsExpandedState)
{
    PropertyCategory category(u"display", u"Display");
    EXPECT_EQ(category.asCategory(), &category);
    EXPECT_TRUE(category.isCategory());
    EXPECT_TRUE(category.isDefault());
    EXPECT_TRUE(category.isPersistent());
    EXPECT_FALSE(category.isEditable());
    EXPECT_TRUE(category.isExpanded());
    EXPECT_EQ(category.valueText(), u"");
    EXPECT_TRUE(category.variant().isEmpty());
    category.setExpanded(false);
    EXPECT_FALSE(category.isExpanded());
    category.setPersistent(false);
    EXPECT_FALSE(category.isPersistent());
    EXPECT_EQ(category.createEditor(nullptr, nullptr), nullptr);
}

TEST(PropertyWeakProxyTest, ForwardsWhileTheTargetLivesAndAnswersLikeAnExpiredCategoryAfter)
{
    int stored = 4;
    PropertyPtr target = proptest::over(stored, proptest::info("speed"));
    PropertyPtr proxy(new zarn::PropertyWeakProxy(target.get()));
    EXPECT_FALSE(proxy->isCategory());
    EXPECT_EQ(proxy->asCategory(), nullptr);
    EXPECT_EQ(proxy->key(), u"speed");
    EXPECT_EQ(proxy->valueText(), u"4");
    proxy->setValueText(u"9");
    EXPECT_EQ(stored, 9);
    EXPECT_TRUE(proxy->isEditable());
    EXPECT_FALSE(proxy->isExpired());

    target.reset();  // the only reference: the target dies
    EXPECT_TRUE(proxy->isExpired());
    EXPECT_EQ(proxy->key(), u"");
    EXPECT_EQ(proxy->valueText(), u"");
    proxy->setValueText(u"1");
    EXPECT_EQ(stored, 9);
    EXPECT_FALSE(proxy->isEditable());
    EXPECT_FALSE(proxy->isInherited());
    EXPECT_FALSE(proxy->canInherit());
    EXPECT_TRUE(proxy->isDefault());
    EXPECT_EQ(proxy->createEditor(nullptr, nullptr), nullptr);
}

TEST(PropertyWeakProxyTest, MirroredCategoryKeepsItsTextsAndItsOwnExpandedState)
{
    PropertyPtr category(new PropertyCategory(u"display", u"Display"));
    PropertyPtr proxy(new zarn::PropertyWeakProxy(category.get()));
    EXPECT_TRUE(proxy->isCategory());
    EXPECT_EQ(proxy->asCategory(), proxy.get());
    proxy->setExpanded(false);
    EXPECT_TRUE(category->isExpanded());  // a mirror keeps its own state
    EXPECT_FALSE(proxy->isExpanded());

    category.reset();
    EXPECT_TRUE(proxy->isExpired());
    EXPECT_EQ(proxy->key(), u"display");
    EXPECT_EQ(proxy->label(), u"Display");
    EXPECT_TRUE(proxy->isCategory());

    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"display");
        proxy->serialize(writer);
    }
    EXPECT_NE(proptest::documentText(writer).find("<display value=\"\""), std::string::npos)
        << proptest::documentText(writer);
}

TEST(PropertyErrorTest, NamesTheOwnerAndTheDirection)
{
    EXPECT_EQ(zarn::PropertyError(u"Colour Map", zarn::PropertyError::FromVariant).message(),
              u"Colour Map: Property not convertable from variant");
    EXPECT_EQ(zarn::PropertyError(u"Tags", zarn::PropertyError::ToVariant).message(),
              u"Tags: Property not convertable to variant");
}

} // namespace
