// The preference properties of the "general" section and the General page.

#include "settings/UserSettings.h"

#include "zarn/base/Format.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyModel.h"

#include "settings/PreferenceEditors.h"
#include "settings/SettingsChoicePolicy.h"
#include "settings/ToolTipTimes.h"

namespace vantic::settings {

namespace {

using ToolTipTimeAccessor =
    zarn::PropertyAccessorMfn<ToolTipTimes, double (ToolTipTimes::*)() const, void (ToolTipTimes::*)(double)>;
using ToolTipTimeProperty =
    zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, double, PreferenceRealPolicy>, ToolTipTimeAccessor>;

// The key is passed on as it stands while label and description go through translate, so a
// property keeps one key whatever language the program speaks. Callers hand over the English texts
// and must not translate them first.
zarn::PropertyDescriptionPtr preferenceDescription(const char16_t* key, const char16_t* label,
                                                   const char16_t* description)
{
    return zarn::makePropertyDescription(zarn::String(key), zarn::translate(label).str(),
                                         zarn::translate(description).str());
}

// Reads and writes go to the one shared ToolTipTimes and not to a UserSettings, so each
// UserSettings defines its tool-tip properties over the same two numbers. The times are in
// seconds: the code that passes them to the toolkit turns 0.5 into 500 milliseconds. Getter and
// setter must belong to the same time, as nothing here checks that they match.
zarn::PropertyPtr toolTipTimeProperty(const char16_t* key, const char16_t* label, const char16_t* description,
                                      double (ToolTipTimes::*getter)() const, void (ToolTipTimes::*setter)(double),
                                      double defaultValue)
{
    PreferenceRealPolicy policy;
    // Only the default differs between the two properties made here; the rest of the policy keeps
    // the values it is constructed with.
    policy.defaultValue = defaultValue;
    return zarn::PropertyPtr(new ToolTipTimeProperty(preferenceDescription(key, label, description), policy,
                                                     ToolTipTimeAccessor{&ToolTipTimes::instance(), getter, setter}));
}

// T comes from the policy and from both member pointers, so a policy of one enum with the
// accessors of another does not compile. The accessor is given the address of the owner: the
// settings object has to stay at that address for as long as the property is used.
template <typename T>
zarn::PropertyPtr userChoiceProperty(UserSettings& owner, const char16_t* key, const char16_t* label,
                                     const char16_t* description, SettingsChoicePolicy<T> policy,
                                     T (UserSettings::*getter)() const, void (UserSettings::*setter)(T))
{
    using Property = SettingsChoiceProperty<T, UserSettings>;
    return zarn::PropertyPtr(new Property(preferenceDescription(key, label, description), policy,
                                          SettingsChoiceAccessor<T, UserSettings>{&owner, getter, setter}));
}

} // namespace

void UserSettings::defineProperties(zarn::PropertyModel& model)
{
    zarn::PropertyCategory* tooltips = model.category(u"tooltips", zarn::translate(u"Tooltips").str());
    model.addProperty(toolTipTimeProperty(
                          u"tooltip_dwell", u"Tooltip Dwell Time [s]",
                          u"The time in seconds that the mouse must dwell over a control before the tooltip is "
                          u"displayed.",
                          &ToolTipTimes::dwellTime, &ToolTipTimes::setDwellTime, ToolTipTimes::kDefaultDwell),
                      tooltips);
    // A show time of 0 is a real setting and not a missing one: with it the loader switches the
    // toolkit's own tips off and leaves their display time alone.
    model.addProperty(toolTipTimeProperty(u"tooltip_show", u"Tooltip Show Time [s]",
                                          u"The time in seconds that the tooltips are shown for.  Set to 0 to "
                                          u"disable tooltips.",
                                          &ToolTipTimes::showTime, &ToolTipTimes::setShowTime,
                                          ToolTipTimes::kDefaultShow),
                      tooltips);

    // The category's key ends in an s and that of the first property in it does not: two separate
    // keys that are easy to mix up.
    zarn::PropertyCategory* autoSave =
        model.category(u"auto_save_locked_setups", zarn::translate(u"Locked Setup Auto Save").str());

    SettingsChoicePolicy<AutoSaveLockedSetup> autoSavePolicy;
    autoSavePolicy.choices = {{u"Never", u"Never", AutoSaveLockedSetup::Never},
                              {u"OnSave", u"On Save", AutoSaveLockedSetup::OnSave},
                              {u"WhenProgramming", u"When Programming", AutoSaveLockedSetup::WhenProgramming}};
    autoSavePolicy.defaultValue = AutoSaveLockedSetup::Never;
    autoSavePolicy.hasDefault = true;
    autoSavePolicy.saveMode = 2;
    model.addProperty(userChoiceProperty(*this, u"auto_save_locked_setup", u"Auto Save",
                                         u"Automatically save locked setup, e.g. for external simulators / "
                                         u"scrutineering.",
                                         autoSavePolicy, &UserSettings::autoSaveLockedSetup,
                                         &UserSettings::setAutoSaveLockedSetup),
                      autoSave);

    // Never occurs in this list and in the one above with different meanings, no saving there and
    // no overwriting here; the enum type keeps the two apart.
    SettingsChoicePolicy<OverwriteAutoSave> overwritePolicy;
    overwritePolicy.choices = {{u"AlwaysAsk", u"Always Ask", OverwriteAutoSave::AlwaysAsk},
                               {u"AlwaysOverwrite", u"Always Overwrite", OverwriteAutoSave::AlwaysOverwrite},
                               {u"Never", u"Never", OverwriteAutoSave::Never}};
    overwritePolicy.defaultValue = OverwriteAutoSave::AlwaysAsk;
    overwritePolicy.hasDefault = true;
    overwritePolicy.saveMode = 2;
    model.addProperty(userChoiceProperty(*this, u"auto_save_locked_setup_overwrite", u"Overwrite Mode",
                                         u"Controls file overwrite behaviour when a locked setup is automatically "
                                         u"saved.",
                                         overwritePolicy, &UserSettings::autoSaveLockedSetupOverwrite,
                                         &UserSettings::setAutoSaveLockedSetupOverwrite),
                      autoSave);

    // Unlike the two policies above, this one sets neither defaultValue nor hasDefault and has
    // another saveMode, so it cannot be made by copying one of them and swapping the choices.
    SettingsChoicePolicy<bool> yesNo;
    yesNo.choices = {{u"Yes", u"Yes", true}, {u"No", u"No", false}};
    yesNo.saveMode = 1;
    model.addProperty(userChoiceProperty(*this, u"auto_save_locked_setup_embed_filename", u"Embed Setup Path",
                                         u"When auto-saving locked setups, control whether or not to include the "
                                         u"full path to the original setup file.",
                                         yesNo, &UserSettings::autoSaveLockedSetupEmbedFilename,
                                         &UserSettings::setAutoSaveLockedSetupEmbedFilename),
                      autoSave);
}

} // namespace vantic::settings
