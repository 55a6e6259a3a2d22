// Parses arbitrary bytes as an XML archive and reads it the ways the program
// does: every element by name and as each value type, attributes, base64
// contents, variants, string maps and lists, and a copy into a new archive.
// Values that do not read throw zarn::Exception; nothing else may escape.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Stream.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/domain/ScreenLibraryFilter.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/value/Variant.h"

using namespace zarn;

namespace {

template <typename Read>
void attempt(Read read)
{
    fuzz::attempt<Exception>(read);
}

// The current element as each kind of value a serialize function asks for.
void readValues(ArchiveXmlDoc& archive)
{
    static_cast<void>(archive.elementName());
    attempt([&] { String v; archive.readString(v); });
    attempt([&] { std::string v; archive.readUtf8(v); });
    attempt([&] { std::wstring v; archive.readWString(v); });
    attempt([&] { bool v; archive.read(v); });
    attempt([&] { char v; archive.read(v); });
    attempt([&] { unsigned char v; archive.read(v); });
    attempt([&] { short v; archive.read(v); });
    attempt([&] { int v; archive.read(v); });
    attempt([&] { unsigned int v; archive.read(v); });
    attempt([&] { long long v; archive.read(v); });
    attempt([&] { unsigned long long v; archive.read(v); });
    attempt([&] { float v; archive.read(v); });
    attempt([&] { double v; archive.read(v); });
    attempt([&] { long double v; archive.read(v); });
    attempt([&] { unsigned long long v = 0; archive.parseNumber(v); });
    attempt([&] {
        CanMultiplexMode v{};
        ArchiveXmlDoc::serializeEnumName(archive, v, canMultiplexModeName());
    });
    attempt([&] {
        ScreenLibraryFilter filter;
        serializeScreenLibraryFilter(archive, filter);
    });
    attempt([&] {
        TDynamicMemStream out;
        archive.readBase64(out);
    });
    for (const wchar_t* name : {L"length", L"type", L"version", L"name"}) {
        attempt([&] {
            String v;
            serializeAttribute(archive, name, v);
        });
        attempt([&] {
            int v = 0;
            serializeAttribute(archive, name, v);
        });
    }
}

// Every element, depth first, without recursion.
void walk(ArchiveXmlDoc& archive)
{
    int depth = 0;
    bool entered = archive.enterFirstChild();
    for (;;) {
        if (entered) {
            readValues(archive);
            ++depth;
            entered = archive.enterFirstChild();
            continue;
        }
        if (depth == 0)
            break;
        archive.endElement();
        --depth;
        entered = archive.enterNextChild();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveXmlDoc archive(archiveflags::kRead);
    try {
        archive.parse(data, size);
    } catch (const Exception&) {
        return 0;
    }
    walk(archive);

    // The first element as the generic layouts read it.
    {
        ArchiveXmlDoc reader(archive);
        if (reader.enterFirstChild()) {
            attempt([&] {
                Variant v;
                v.serialize(reader);
            });
            attempt([&] {
                std::map<String, String> map;
                serializeStringMap(reader, map);
            });
            attempt([&] {
                std::vector<String> list;
                serializeStringList(reader, list);
            });
            reader.endElement();
        }
    }

    attempt([&] {
        ArchiveXmlDoc copy(archiveflags::kWrite);
        archive.copyTo(copy);
        std::string text;
        copy.toString(text);
    });
    return 0;
}
