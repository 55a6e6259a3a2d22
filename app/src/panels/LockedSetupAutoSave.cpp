#include "panels/LockedSetupAutoSave.h"

#include <initializer_list>

#include "zarn/base/Format.h"
#include "zarn/settings/EnumSetting.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace vantic::panels {

namespace {

// Built once, on first use, from any thread.
template <typename E>
struct LockedSetupNameTable {
    LockedSetupNameTable(E defaultValue, std::initializer_list<std::pair<E, const char*>> entries)
    {
        zarn::fillEnumNameMap(map, defaultValue, entries, false);
    }
    zarn::EnumNameMap<E> map;
};

} // namespace

const zarn::EnumNameMap<AutoSaveLockedSetup>& autoSaveLockedSetupNames()
{
    using E = AutoSaveLockedSetup;
    static const LockedSetupNameTable<E> table(
        E::Never, {{E::Never, "Never"}, {E::OnSave, "OnSave"}, {E::WhenProgramming, "WhenProgramming"}});
    return table.map;
}

const zarn::EnumNameMap<OverwriteAutoSave>& overwriteAutoSaveNames()
{
    using E = OverwriteAutoSave;
    static const LockedSetupNameTable<E> table(
        E::AlwaysAsk, {{E::AlwaysAsk, "AlwaysAsk"}, {E::AlwaysOverwrite, "AlwaysOverwrite"}, {E::Never, "Never"}});
    return table.map;
}

std::vector<std::pair<zarn::String, AutoSaveLockedSetup>> autoSaveLockedSetupChoices()
{
    using E = AutoSaveLockedSetup;
    return {{zarn::translate(u"Never"), E::Never},
            {zarn::translate(u"On Save"), E::OnSave},
            {zarn::translate(u"When Programming"), E::WhenProgramming}};
}

std::vector<std::pair<zarn::String, OverwriteAutoSave>> overwriteAutoSaveChoices()
{
    using E = OverwriteAutoSave;
    return {{zarn::translate(u"Always Ask"), E::AlwaysAsk},
            {zarn::translate(u"Always Overwrite"), E::AlwaysOverwrite},
            {zarn::translate(u"Never"), E::Never}};
}

AutoSaveLockedSetup autoSaveLockedSetup(const zarn::ISettings& settings)
{
    return zarn::readEnumSetting(settings, kAutoSaveLockedSetupKey, autoSaveLockedSetupNames());
}

void setAutoSaveLockedSetup(zarn::ISettings& settings, AutoSaveLockedSetup value)
{
    zarn::writeEnumSetting(settings, kAutoSaveLockedSetupKey, autoSaveLockedSetupNames(), value);
}

OverwriteAutoSave overwriteAutoSave(const zarn::ISettings& settings)
{
    return zarn::readEnumSetting(settings, kOverwriteAutoSaveKey, overwriteAutoSaveNames());
}

void setOverwriteAutoSave(zarn::ISettings& settings, OverwriteAutoSave value)
{
    zarn::writeEnumSetting(settings, kOverwriteAutoSaveKey, overwriteAutoSaveNames(), value);
}

bool embedSetupPath(const zarn::ISettings& settings)
{
    return settings.valueForKey(kEmbedSetupPathKey, zarn::Variant(true)).toBool();
}

void setEmbedSetupPath(zarn::ISettings& settings, bool embed)
{
    settings.setValueForKey(kEmbedSetupPathKey, zarn::Variant(embed));
}

} // namespace vantic::panels
