#include "opalite/DisplayTypeInfo.h"

#include <mutex>
#include <shared_mutex>

#include "zarn/base/String.h"

namespace {

std::shared_mutex& tableMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

} // namespace

DisplayModelTable& DisplayModelTable::instance()
{
    static DisplayModelTable table;
    return table;
}

void DisplayModelTable::registerModel(uint16_t typeId, Fill fill)
{
    std::unique_lock lock(tableMutex());
    models_[typeId] = std::move(fill);
}

void DisplayModelTable::unregisterModel(uint16_t typeId)
{
    std::unique_lock lock(tableMutex());
    models_.erase(typeId);
}

bool DisplayModelTable::apply(DisplayTypeInfo& info, uint16_t typeId) const
{
    Fill fill;
    {
        std::shared_lock lock(tableMutex());
        auto it = models_.find(typeId);
        if (it == models_.end())
            return false;
        fill = it->second;
    }
    fill(info);
    return true;
}

void DisplayTypeInfo::reset()
{
    *this = DisplayTypeInfo();
}

bool DisplayTypeInfo::applyModelTable(uint16_t typeId)
{
    return DisplayModelTable::instance().apply(*this, typeId);
}

void DisplayTypeInfo::setType(uint16_t typeId)
{
    // Always from the defaults, so nothing of an earlier model (or of values
    // set by hand on a fresh description) stays behind.
    reset();
    type = typeId;
    applyModelTable(typeId);
    frameMemory = static_cast<uint32_t>(frameFactor) * static_cast<uint32_t>(height) * static_cast<uint32_t>(width) * 2u;
    if (displayNames.empty())
        displayNames.push_back(zarn::fromUtf8(name));
}
