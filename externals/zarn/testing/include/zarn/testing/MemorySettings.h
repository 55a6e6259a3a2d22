#pragma once
// zarn::MemorySettings: a settings store held in memory, with the contract of
// ISettings. The test double of zarn::Settings, for tests that want no file.

#include <map>
#include <mutex>
#include <set>

#include "zarn/settings/ISettings.h"
#include "zarn/base/Signal.h"

namespace zarn {

class MemorySettings : public ISettings {
public:
    bool setValueForKey(const String& key, const Variant& value) override;
    Variant valueForKey(const String& key, const Variant& defaultValue) const override;
    void clearValueForKey(const String& key) override;

    bool contains(const String& key) const;
    size_t size() const;
    std::map<String, Variant> values() const;

    // Keys stored or removed since the last markSaved, for the one who saves.
    std::set<String> changedKeys() const;
    void markSaved();

    // Told the key of every change, after the store was changed.
    Signal<const String&> changed;

private:
    mutable std::mutex lock_;
    std::map<String, Variant> values_;
    std::set<String> changedKeys_;
};

} // namespace zarn
