/*
 * Binds program state to keys in a settings store, so that a list of properties can be loaded or
 * saved in one call. Each property turns its state into a Variant and back, either through a
 * getter and setter or as XML text. The list offers strict load() and save(), which let exceptions
 * through, and tolerant forms, which log a failure and continue. loadFromApp() and saveToApp()
 * apply the tolerant forms to the store returned by appUserSettings().
 */
#include "zarn/settings/SettingsProperty.h"

#include <exception>

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

String describe(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return String(error.what());
}

// Windows call these from constructors and destructors: a damaged or
// unreadable setting must neither keep a window from opening nor end the
// process from a destructor, so the failure is logged and the next property
// goes on.
template <typename Step>
bool eachTolerant(const std::vector<SettingsPropertyList::Ptr>& properties, const char* what, Step step) noexcept
{
    // Turns false at the first failure and stays so, while the loop still visits the remaining
    // properties.
    bool all = true;
    for (const auto& property : properties) {
        try {
            step(*property);
        } catch (const std::exception& error) {
            all = false;
            // Building the message can throw as well, for example for lack of memory. In a
            // noexcept function that would end the process, so the log line is given up instead.
            try {
                logging::warning("Could not ", what, " setting \"", property->key(), "\": ", describe(error));
            } catch (...) {
            }
        } catch (...) {
            all = false;
            try {
                logging::warning("Could not ", what, " setting \"", property->key(), "\"");
            } catch (...) {
            }
        }
    }
    return all;
}

} // namespace

void SettingsProperty::load(const ISettings& settings)
{
    const Variant stored = settings.value(key_, defaultValue_);
    // An empty result means there is neither a stored value nor a default; the program's current
    // state is then left alone.
    if (!stored.isEmpty())
        apply(stored);
}

void SettingsProperty::save(ISettings& settings)
{
    settings.setValue(key_, currentValue());
}

// The stored value is XML text. The same serializer_ serves both directions and can tell them
// apart by the archive's mode, so it must read the elements that it writes in currentValue().
void SettingsPropertySerializeXml::apply(const Variant& value)
{
    ArchiveXmlDoc archive(archiveflags::kRead);
    archive.parse(toUtf8(value.toString()));
    serializer_(archive);
}

Variant SettingsPropertySerializeXml::currentValue()
{
    ArchiveXmlDoc archive(archiveflags::kWrite);
    serializer_(archive);
    return Variant(archive.toString());
}

void SettingsPropertyList::add(Ptr property)
{
    properties_.push_back(std::move(property));
}

// The returned pointer shares the object with the list, so changes made through it take effect at
// the next load or save.
std::shared_ptr<SettingsPropertyLambda> SettingsPropertyList::addLambda(const String& key,
                                                                        SettingsPropertyLambda::Getter getter,
                                                                        SettingsPropertyLambda::Setter setter)
{
    auto property = std::make_shared<SettingsPropertyLambda>(key, std::move(getter), std::move(setter));
    properties_.push_back(property);
    return property;
}

std::shared_ptr<SettingsPropertySerializeXml>
SettingsPropertyList::addXml(const String& key, SettingsPropertySerializeXml::Serializer serializer)
{
    auto property = std::make_shared<SettingsPropertySerializeXml>(key, std::move(serializer));
    properties_.push_back(property);
    return property;
}

// Stops at the first exception, with the earlier properties already applied. If the second of
// three throws, the third is not loaded; tryLoad() would load the first and third and return
// false.
void SettingsPropertyList::load(const ISettings& settings)
{
    for (const auto& property : properties_)
        property->load(settings);
}

// Properties are written one after another, so an exception leaves the earlier ones already
// stored.
void SettingsPropertyList::save(ISettings& settings)
{
    for (const auto& property : properties_)
        property->save(settings);
}

bool SettingsPropertyList::tryLoad(const ISettings& settings) noexcept
{
    return eachTolerant(properties_, "load", [&](SettingsProperty& property) { property.load(settings); });
}

bool SettingsPropertyList::trySave(ISettings& settings) noexcept
{
    return eachTolerant(properties_, "save", [&](SettingsProperty& property) { property.save(settings); });
}

// False can mean that getting the store threw, that there is no store, or that at least one
// property failed. In the last case the others have still been loaded.
bool SettingsPropertyList::loadFromApp() noexcept
{
    ISettings* settings = nullptr;
    try {
        settings = appUserSettings();
    } catch (...) {
        return false;
    }
    return settings != nullptr && tryLoad(*settings);
}

bool SettingsPropertyList::saveToApp() noexcept
{
    ISettings* settings = nullptr;
    try {
        settings = appUserSettings();
    } catch (...) {
        return false;
    }
    // The null check comes first, so without a store nothing is written and the result is false.
    return settings != nullptr && trySave(*settings);
}

} // namespace zarn
