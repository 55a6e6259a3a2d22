// Gives arbitrary bytes to an XML-text setting as its stored value, for an
// object that can be copied and one that cannot. Refused texts throw
// zarn::Exception and leave the object exactly as it was; nothing else may
// escape.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/settings/SettingsPropertyXmlImpl.h"

using namespace zarn;

namespace {

struct FuzzedState {
    String title = u"title";
    int width = 100;
    double zoom = 1.5;
    std::vector<String> columns{u"a", u"b"};

    void serialize(Archive& archive)
    {
        serializeElement(archive, L"title", title);
        serializeElement(archive, L"width", width);
        if (archive.isReading() && width < 0)
            throw ArchiveCorruptedException(u"negative width");
        serializeAttribute(archive, L"zoom", zoom);
        ArchiveElementScope list(archive, L"columns");
        serializeVector(archive, columns);
    }
    bool operator==(const FuzzedState&) const = default;
};

struct FuzzedWindow : FuzzedState {
    FuzzedWindow() = default;
    FuzzedWindow(const FuzzedWindow&) = delete;
    FuzzedWindow& operator=(const FuzzedWindow&) = delete;
};

template <typename T>
void readInto(const Variant& stored)
{
    T object;
    const FuzzedState before = object;
    SettingsPropertyXmlImpl<T> property(u"fuzzed", &object);
    try {
        property.readValue(stored, 0);
    } catch (const Exception&) {
        if (!(static_cast<const FuzzedState&>(object) == before))
            fuzz::fail("a refused text changed the object");
        return;
    }
    // What was taken is written back and read again to the same state.
    const FuzzedState taken = object;
    T again;
    SettingsPropertyXmlImpl<T> copy(u"fuzzed", &again);
    copy.readValue(property.writeValue(0), 0);
    if (!(static_cast<const FuzzedState&>(again) == taken))
        fuzz::fail("a written state reads back different");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Variant stored(fromUtf8N(reinterpret_cast<const char*>(data), size));
    readInto<FuzzedState>(stored);
    readInto<FuzzedWindow>(stored);
    return 0;
}
