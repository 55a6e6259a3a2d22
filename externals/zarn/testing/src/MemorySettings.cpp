/*
 * Keeps settings in a map in memory and records which keys were touched since the last
 * markSaved(). Writers update the map and the changed set together under one lock, release it,
 * then emit the key. Readers return copies, so a caller's result does not follow later writes.
 */
#include "zarn/testing/MemorySettings.h"

namespace zarn {

bool MemorySettings::setValueForKey(const String& key, const Variant& value)
{
    // An empty value means removal: it is not stored, and removing an absent key returns false
    // with no mark or signal.
    if (value.isEmpty()) {
        {
            std::lock_guard guard(lock_);
            if (values_.erase(key) == 0)
                return false;
            changedKeys_.insert(key);
        }
        changed.emit(key);
        return true;
    }
    {
        std::lock_guard guard(lock_);
        auto it = values_.find(key);
        if (it != values_.end()) {
            if (it->second == value)
                return false;
            it->second = value;
        } else {
            values_.emplace(key, value);
        }
        changedKeys_.insert(key);
    }
    // Listeners run without the lock, so that they may read the store.
    changed.emit(key);
    return true;
}

Variant MemorySettings::valueForKey(const String& key, const Variant& defaultValue) const
{
    std::lock_guard guard(lock_);
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemorySettings::clearValueForKey(const String& key)
{
    {
        std::lock_guard guard(lock_);
        // Unlike setting an empty value, this marks and announces the key even if it was absent.
        values_.erase(key);
        changedKeys_.insert(key);
    }
    changed.emit(key);
}

bool MemorySettings::contains(const String& key) const
{
    std::lock_guard guard(lock_);
    return values_.count(key) != 0;
}

size_t MemorySettings::size() const
{
    std::lock_guard guard(lock_);
    return values_.size();
}

std::map<String, Variant> MemorySettings::values() const
{
    std::lock_guard guard(lock_);
    return values_;
}

std::set<String> MemorySettings::changedKeys() const
{
    std::lock_guard guard(lock_);
    return changedKeys_;
}

void MemorySettings::markSaved()
{
    std::lock_guard guard(lock_);
    changedKeys_.clear();
}

} // namespace zarn
