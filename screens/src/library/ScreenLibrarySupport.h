#pragma once
// What the library's sources share.

#include <memory>
#include <set>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/thread/AsyncService.h"

#include <screens/library/ScreenLibraryItem.h>

// The service, or the exception posting to a stopped one raises.
inline std::shared_ptr<zarn::AsyncService> screenLibraryService(std::shared_ptr<zarn::AsyncService> service)
{
    if (!service)
        throw zarn::Exception(zarn::String(u"AsyncService::post: service is stopped"));
    return service;
}

// Adds each of the ";"-separated tags.
inline void addScreenLibraryTags(std::set<zarn::String>& out, const zarn::String& tags)
{
    std::vector<zarn::String> parts;
    zarn::splitString(parts, tags, u';', false);
    for (zarn::String& part : parts)
        out.insert(std::move(part));
}

// The item at the row of a source's item list; empty outside it.
template <class Items>
std::shared_ptr<ScreenLibraryItem> screenLibraryItemAt(const Items& items, int row)
{
    if (row < 0 || size_t(row) >= items.size())
        return {};
    return items[size_t(row)];
}

// The row of the item in a source's item list, -1 when absent.
template <class Items>
int screenLibraryRowOf(const Items& items, const ScreenLibraryItem* item)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item)
            return int(i);
    return -1;
}

// Page number of the item at the row, 0 without one.
template <class Items>
uint16_t screenLibraryPageAt(const Items& items, int row)
{
    const std::shared_ptr<ScreenLibraryItem> item = screenLibraryItemAt(items, row);
    return item ? item->pageNumber() : 0;
}
