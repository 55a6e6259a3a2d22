#pragma once
// Settings properties: one remembered piece of a window's state (geometry, a
// splitter position, a check box, a whole panel's state) under a key in the
// settings store. A window builds a SettingsPropertyList once, loads it in its
// constructor and saves it in its destructor.

#include <functional>
#include <memory>
#include <vector>

#include "zarn/settings/ISettings.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace zarn {

class Archive;

class SettingsProperty {
public:
    explicit SettingsProperty(const String& key) : key_(key) {}
    SettingsProperty(const SettingsProperty&) = delete;
    SettingsProperty& operator=(const SettingsProperty&) = delete;
    virtual ~SettingsProperty() = default;

    // Puts a stored value into the item.
    virtual void apply(const Variant& value) = 0;
    // The item's value now.
    virtual Variant currentValue() = 0;

    // Reads the key with defaultValue as the default; an empty result leaves
    // the item alone. Errors of the store, the item or the conversion propagate.
    void load(const ISettings& settings);
    // Stores currentValue under the key; an empty value removes the key.
    void save(ISettings& settings);

    const String& key() const noexcept { return key_; }
    const Variant& defaultValue() const noexcept { return defaultValue_; }
    void setDefaultValue(const Variant& value) { defaultValue_ = value; }

private:
    String key_;
    Variant defaultValue_;
};

class SettingsPropertyLambda : public SettingsProperty {
public:
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    SettingsPropertyLambda(const String& key, Getter getter, Setter setter)
        : SettingsProperty(key), getter_(std::move(getter)), setter_(std::move(setter))
    {
    }

    // An empty callable throws std::bad_function_call.
    void apply(const Variant& value) override { setter_(value); }
    Variant currentValue() override { return getter_(); }

private:
    Getter getter_;
    Setter setter_;
};

// The state of an object that serialises itself, kept as the XML text of that
// state. The serializer reads or writes through the archive by its direction.
class SettingsPropertySerializeXml : public SettingsProperty {
public:
    using Serializer = std::function<void(Archive&)>;

    SettingsPropertySerializeXml(const String& key, Serializer serializer)
        : SettingsProperty(key), serializer_(std::move(serializer))
    {
    }

    // Parses the variant's text and lets the object read it; a damaged text
    // throws the archive's ArchiveCorruptedException before the object is touched.
    void apply(const Variant& value) override;
    // The XML text the object writes, as a String variant.
    Variant currentValue() override;

private:
    Serializer serializer_;
};

class SettingsPropertyList {
public:
    using Ptr = std::shared_ptr<SettingsProperty>;

    void add(Ptr property);
    std::shared_ptr<SettingsPropertyLambda> addLambda(const String& key, SettingsPropertyLambda::Getter getter,
                                                      SettingsPropertyLambda::Setter setter);
    std::shared_ptr<SettingsPropertySerializeXml> addXml(const String& key,
                                                         SettingsPropertySerializeXml::Serializer serializer);

    // Every property in list order; the first failure propagates and the
    // properties after it are not processed.
    void load(const ISettings& settings);
    void save(ISettings& settings);

    // Every property in list order; a failing property is logged as a warning
    // and skipped, so these are safe in constructors and destructors. True
    // when every property was processed.
    bool tryLoad(const ISettings& settings) noexcept;
    bool trySave(ISettings& settings) noexcept;

    // tryLoad / trySave with the application's user settings (appUserSettings);
    // false, doing nothing, when there is no such store.
    bool loadFromApp() noexcept;
    bool saveToApp() noexcept;

    const std::vector<Ptr>& properties() const noexcept { return properties_; }
    size_t size() const noexcept { return properties_.size(); }
    bool empty() const noexcept { return properties_.empty(); }

private:
    std::vector<Ptr> properties_;
};

} // namespace zarn
