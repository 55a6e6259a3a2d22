// The editable properties of a screen page, built on first request. Every
// edit is an undo step of the setup through the property set.

#include <screens/pages/ScreenPage.h>

#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>

#include <channels/events/OnChangeTriggerEditorPolicy.h>
#include <screens/tags/TagsEditorPolicy.h>
#include <channels/events/AlarmTriggerModel.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyPolicies.h"

#include <array>
#include <memory>
#include <string_view>

namespace {

// The values index both the row table and the descriptor array, so an enumerator and its row have
// to be added at the same position. kScreenPropCount stays last because it sizes both. One row too
// many does not compile, but one too few does, and leaves a null category function in the last
// row.
enum ScreenProp : size_t {
    kPropScreenId,
    kPropName,
    kPropColour,
    kPropEnabled,
    kPropTags,
    kPropFavourite,
    kPropSplashDuration,
    kPropAlarmTriggers,
    kPropOnChangeTriggers,
    kPropDefaultBg,
    kPropDefaultLine,
    kPropDefaultFill,
    kPropDefaultText,
    kPropDefaultWarning,
    kPropDefaultFont,
    kScreenPropCount,
};

// Pairs a help key with the function that returns its category. Holding the function instead of
// the category object lets the table be constexpr; the category is fetched only when the
// descriptors are made.
struct ScreenPropRow {
    std::string_view key;
    const PropCategory& (*category)();
};

// Titles and tips are the help entries of the keys.
constexpr std::array<ScreenPropRow, kScreenPropCount> kScreenPropRows{{
    {"screen/screenId", propcategory::screen},
    {"screen/name", propcategory::screen},
    {"screen/colour", propcategory::screen},
    {"screen/enabled", propcategory::screen},
    {"screen/tags", propcategory::tags},
    {"screen/favourite", propcategory::tags},
    {"screen/splashDuration", propcategory::splashScreen},
    {"screen/alarmTriggers", propcategory::alarmTriggers},
    {"screen/onChangeTriggers", propcategory::onChangeTriggers},
    {"screen/defaultBgColour", propcategory::defaults},
    {"screen/defaultLineColour", propcategory::defaults},
    {"screen/defaultFillColour", propcategory::defaults},
    {"screen/defaultTextColour", propcategory::defaults},
    {"screen/defaultWarningColour", propcategory::defaults},
    {"screen/defaultFont", propcategory::defaults},
}};

// One descriptor per key for the whole process, made on first use.
const zarn::PropInfoPtr& screenPropInfo(ScreenProp which)
{
    // The first call builds all descriptors, whichever key it asks for, and the language makes
    // that initialisation thread-safe. Later calls only index the array, so the returned reference
    // stays valid for the rest of the run. There is no range check: kScreenPropCount itself is not
    // a valid argument.
    static const std::array<zarn::PropInfoPtr, kScreenPropCount> infos = [] {
        std::array<zarn::PropInfoPtr, kScreenPropCount> made;
        for (size_t i = 0; i < kScreenPropCount; ++i) {
            const ScreenPropRow& row = kScreenPropRows[i];
            made[i] = makePropInfo(row.category(), propHelpEntry(row.key), 0);
        }
        return made;
    }();
    return infos[which];
}

// The default font reaches the page only while its setup lives. The
// property holds the setup weakly: a property kept by an editor must not
// keep a closed setup (and its file) open, and without the setup it expires.
struct ScreenPageFontAccessor {
    static constexpr bool kWritable = true;
    std::weak_ptr<Setup> setup;
    zarn::GuardedPtr<ScreenPage> page;

    // The answer can be outdated as soon as it is given, so read and write test both owners again
    // for themselves.
    bool ownerGone() const noexcept { return setup.expired() || page.get() == nullptr; }
    zarn::GaugeFont read() const
    {
        // The lock keeps the setup alive until the method returns, so it cannot go away between
        // the test and the use of the page. The page needs its own test, since it can be deleted
        // while its setup lives on.
        const std::shared_ptr<Setup> alive = setup.lock();
        ScreenPage* owner = page.get();
        if (!alive || owner == nullptr)
            throw zarn::ObjectExpiredException();
        return owner->defaultFont();
    }
    void write(const zarn::GaugeFont& font)
    {
        const std::shared_ptr<Setup> alive = setup.lock();
        ScreenPage* owner = page.get();
        // An edit that comes too late throws instead of being dropped silently, so the caller
        // learns that the value was not stored.
        if (!alive || owner == nullptr)
            throw zarn::ObjectExpiredException();
        owner->setDefaultFont(font);
    }
};

using ScreenPageFontProperty =
    zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, zarn::GaugeFont,
                                        zarn::UndoPropertyPolicy<zarn::GaugeFontPropertyPolicy>>,
                    ScreenPageFontAccessor>;

} // namespace

// Fills the set that properties_ must already point to. Which rows a page gets is decided here
// once, from its id and kind, so a later change of these conditions does not add or remove rows.
// The accessor lambdas hold the bare page pointer; of all the properties here, only the font
// checks whether its page still exists.
void ScreenPage::buildProperties()
{
    zarn::Properties& set = *properties_;
    const zarn::ColourPropertyPolicy colour;
    // Turns a getter and setter pair of the page into one colour property. The outer lambda may
    // capture by reference because it is used only inside this method, but the inner ones must
    // copy the member pointers: they are called long after these parameters are gone.
    auto addColour = [&](ScreenProp which, zarn::Rgba (ScreenPage::*getter)() const noexcept,
                         void (ScreenPage::*setter)(const zarn::Rgba&)) {
        set.addAccessorProperty([this, getter] { return (this->*getter)(); },
                                [this, setter](const zarn::Rgba& value) { (this->*setter)(value); }, colour,
                                screenPropInfo(which));
    };
    // The title is worked out at each read, so a renamed page shows its new title without the set
    // being rebuilt. Each trigger row receives its own copy of this lambda.
    auto pageTitle = [this] { return screenTitle(*item_, pageId_); };
    // The trigger rows show the title; their policies bring their editors.
    auto readOnlyText = [&]<typename Core = zarn::ReadOnlyStringPolicy>(ScreenProp which, auto getter,
                                                                        Core policy = Core()) {
        using Accessor = zarn::PropertyAccessorReadOnly<decltype(getter)>;
        using Policy = zarn::UndoPropertyPolicy<Core>;
        using Instance = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, zarn::String, Policy>, Accessor>;
        // The policy came in by value, so the border style changes only this copy. Callers must
        // therefore finish setting up their policy before the call. Without a policy argument,
        // Core falls back to the plain read-only string policy.
        policy.editorStyle = zarn::kEditorBorderNone;
        // The accessor type has a getter only, so the text itself cannot be written through the
        // property. The descriptor goes both to the property and to the set.
        set.addProperty(zarn::PropertyPtr(new Instance(screenPropInfo(which), Policy(policy, set.setup()),
                                                       Accessor{std::move(getter)})),
                        screenPropInfo(which));
    };

    readOnlyText(kPropScreenId, [this] { return screenNumberText(setup(), pageId_); });
    set.addAccessorProperty([this] { return name(); }, [this](const zarn::String& value) { setName(value); },
                            zarn::StringPropertyPolicy(), screenPropInfo(kPropName));
    addColour(kPropColour, &ScreenPage::screenColour, &ScreenPage::setScreenColour);
    if (supportsEnable())
        set.addAccessorProperty([this] { return isEnabled(); }, [this](const bool& value) { setEnabled(value); },
                                zarn::BoolPropertyPolicy(), screenPropInfo(kPropEnabled));
    {
        TagsEditorPolicy tags;
        tags.item = item_;
        readOnlyText(kPropTags, [this] { return tagsText(); }, tags);
    }
    set.addAccessorProperty([this] { return isFavourite(); }, [this](const bool& value) { setFavourite(value); },
                            zarn::BoolPropertyPolicy(), screenPropInfo(kPropFavourite));
    if (pageId_ == screenids::kSplashScreen) {
        zarn::RealPropertyPolicy seconds;
        seconds.minDecimals = 2;
        set.addAccessorProperty([this] { return splashDuration(); },
                                [this](const double& value) { setSplashDuration(value); }, seconds,
                                screenPropInfo(kPropSplashDuration));
    }
    if (isAlarmScreen()) {
        // Shown with the setup's alarm trigger editor, which writes its own steps.
        channels::AlarmTriggersPolicy alarms;
        alarms.setup = &setup();
        readOnlyText(kPropAlarmTriggers, pageTitle, alarms);
    }
    if (isOnChangeScreen()) {
        channels::OnChangeTriggerEditorPolicy onChange;
        onChange.setup = &setup();
        readOnlyText(kPropOnChangeTriggers, pageTitle, onChange);
    }
    addColour(kPropDefaultBg, &ScreenPage::defaultBgColour, &ScreenPage::setDefaultBgColour);
    addColour(kPropDefaultLine, &ScreenPage::defaultLineColour, &ScreenPage::setDefaultLineColour);
    addColour(kPropDefaultFill, &ScreenPage::defaultFillColour, &ScreenPage::setDefaultFillColour);
    addColour(kPropDefaultText, &ScreenPage::defaultTextColour, &ScreenPage::setDefaultTextColour);
    addColour(kPropDefaultWarning, &ScreenPage::defaultWarningColour, &ScreenPage::setDefaultWarningColour);

    // The colours go through addAccessorProperty with two lambdas, but the font needs an accessor
    // that can also report its owner as gone. Its property is therefore assembled by hand,
    // including the undo wrapper around the font policy.
    zarn::GaugeFontPropertyPolicy fontPolicy;
    // The style is copied from the set at this moment; changing it on the set later does not reach
    // this policy.
    fontPolicy.editorStyle = static_cast<long>(set.editorStyle());
    const zarn::PropInfoPtr& fontInfo = screenPropInfo(kPropDefaultFont);
    // weak_from_this gives an empty pointer when no shared_ptr owns the setup, and the font
    // property would then count as expired from the start. The setup must be held by a shared_ptr
    // before the properties are built.
    set.addProperty(zarn::PropertyPtr(new ScreenPageFontProperty(
                        fontInfo, zarn::UndoPropertyPolicy<zarn::GaugeFontPropertyPolicy>(fontPolicy, set.setup()),
                        ScreenPageFontAccessor{setup().weak_from_this(), zarn::GuardedPtr<ScreenPage>(this)})),
                    fontInfo);
}
