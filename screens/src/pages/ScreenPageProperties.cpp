// The editable properties of a screen page, built on first request. Every
// edit is an undo step of the setup through the property set.

#include <screens/pages/ScreenPage.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>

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

struct ScreenPropRow {
    std::string_view key;
    const char16_t* title;
    const char16_t* tip;
    const char16_t* category;
    const char16_t* categoryKey;
};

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

constexpr std::array<ScreenPropRow, kScreenPropCount> kScreenPropRows{{
    {"screen/screenId", u"Screen", u"The number or type of the screen page.", u"Screen", u"screen"},
    {"screen/name", u"Name", u"The name of the screen.", u"Screen", u"screen"},
    {"screen/colour", u"Colour", u"Colour of the screen.", u"Screen", u"screen"},
    {"screen/enabled", u"Screen Enabled",
     u"Includes the screen when programming the setup into the display. &nbsp;Uncheck to hide the screen.",
     u"Screen", u"screen"},
    {"screen/tags", u"Tags", u"Tags for filtering of screens in screen library views.", u"Tags", u"tags"},
    {"screen/favourite", u"Favourite", u"Mark the screen as a favourite for filtering purposes.", u"Tags", u"tags"},
    {"screen/splashDuration", u"Duration [s]",
     u"Time duration (in seconds) for which the splash screen is displayed. &nbsp;A value of zero disables the "
     u"splash screen.",
     u"Splash Screen", u"splash_screen"},
    {"screen/alarmTriggers", u"", u"", u"Alarm Triggers", u"alarm_triggers"},
    {"screen/onChangeTriggers", u"", u"", u"On Change Triggers", u"on_change_triggers"},
    {"screen/defaultBgColour", u"Background", u"The default background colour for gauges added to this screen.",
     u"Defaults", u"defaults"},
    {"screen/defaultLineColour", u"Line", u"The default line colour for gauges added to this screen.", u"Defaults",
     u"defaults"},
    {"screen/defaultFillColour", u"Fill", u"The default fill colour for gauges added to this screen.", u"Defaults",
     u"defaults"},
    {"screen/defaultTextColour", u"Text", u"The default text colour for gauges added to this screen.", u"Defaults",
     u"defaults"},
    {"screen/defaultWarningColour", u"Warning", u"The default warning colour for gauges added to this screen.",
     u"Defaults", u"defaults"},
    {"screen/defaultFont", u"Font", u"The default font for gauges added to this screen.", u"Defaults", u"defaults"},
}};

// One descriptor per key for the whole process, made on first use.
const zarn::PropInfoPtr& screenPropInfo(ScreenProp which)
{
    static const std::array<zarn::PropInfoPtr, kScreenPropCount> infos = [] {
        std::array<zarn::PropInfoPtr, kScreenPropCount> made;
        for (size_t i = 0; i < kScreenPropCount; ++i) {
            const ScreenPropRow& row = kScreenPropRows[i];
            made[i] = std::make_shared<zarn::PropInfo>(row.key, zarn::String(row.title), zarn::String(row.tip),
                                                       zarn::String(row.category), zarn::String(row.categoryKey));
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

    bool ownerGone() const noexcept { return setup.expired() || page.get() == nullptr; }
    zarn::GaugeFont read() const
    {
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

void ScreenPage::buildProperties()
{
    zarn::Properties& set = *properties_;
    const zarn::ColourPropertyPolicy colour;
    auto addColour = [&](ScreenProp which, zarn::Rgba (ScreenPage::*getter)() const noexcept,
                         void (ScreenPage::*setter)(const zarn::Rgba&)) {
        set.addAccessorProperty([this, getter] { return (this->*getter)(); },
                                [this, setter](const zarn::Rgba& value) { (this->*setter)(value); }, colour,
                                screenPropInfo(which));
    };
    auto pageTitle = [this] { return screenTitle(*item_, pageId_); };
    auto readOnlyText = [&](ScreenProp which, auto getter) {
        using Accessor = zarn::PropertyAccessorReadOnly<decltype(getter)>;
        using Policy = zarn::UndoPropertyPolicy<zarn::ReadOnlyStringPolicy>;
        using Instance = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, zarn::String, Policy>, Accessor>;
        zarn::ReadOnlyStringPolicy policy;
        policy.editorStyle = zarn::kEditorBorderNone;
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
    readOnlyText(kPropTags, [this] { return tagsText(); });
    set.addAccessorProperty([this] { return isFavourite(); }, [this](const bool& value) { setFavourite(value); },
                            zarn::BoolPropertyPolicy(), screenPropInfo(kPropFavourite));
    if (pageId_ == screenids::kSplashScreen)
        set.addAccessorProperty([this] { return splashDuration(); },
                                [this](const double& value) { setSplashDuration(value); },
                                zarn::RealPropertyPolicy(), screenPropInfo(kPropSplashDuration));
    if (isAlarmScreen())
        readOnlyText(kPropAlarmTriggers, pageTitle);
    if (isOnChangeScreen())
        readOnlyText(kPropOnChangeTriggers, pageTitle);
    addColour(kPropDefaultBg, &ScreenPage::defaultBgColour, &ScreenPage::setDefaultBgColour);
    addColour(kPropDefaultLine, &ScreenPage::defaultLineColour, &ScreenPage::setDefaultLineColour);
    addColour(kPropDefaultFill, &ScreenPage::defaultFillColour, &ScreenPage::setDefaultFillColour);
    addColour(kPropDefaultText, &ScreenPage::defaultTextColour, &ScreenPage::setDefaultTextColour);
    addColour(kPropDefaultWarning, &ScreenPage::defaultWarningColour, &ScreenPage::setDefaultWarningColour);

    zarn::GaugeFontPropertyPolicy fontPolicy;
    fontPolicy.editorStyle = static_cast<long>(set.editorStyle());
    const zarn::PropInfoPtr& fontInfo = screenPropInfo(kPropDefaultFont);
    set.addProperty(zarn::PropertyPtr(new ScreenPageFontProperty(
                        fontInfo, zarn::UndoPropertyPolicy<zarn::GaugeFontPropertyPolicy>(fontPolicy, set.setup()),
                        ScreenPageFontAccessor{setup().weak_from_this(), zarn::GuardedPtr<ScreenPage>(this)})),
                    fontInfo);
}
