#pragma once
// What a model writes into an element of an XML archive, as text.

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <functional>
#include <string>

namespace ledstest {

inline std::string archived(const wchar_t* element, const std::function<void(zarn::ArchiveXmlDoc&)>& write)
{
    zarn::ArchiveXmlDoc out(0);
    {
        zarn::ArchiveElementScope scope(out, element);
        write(out);
    }
    std::string text;
    out.toString(text);
    return text;
}

} // namespace ledstest
