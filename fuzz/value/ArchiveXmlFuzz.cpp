// Reads arbitrary bytes through the file-bound XML archive, as a settings
// file would be read, and walks every element. What it read, written again,
// must read back to the same text. Only zarn::Exception may escape a read.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXml.h"

using namespace zarn;

namespace {

template <typename Read>
void attempt(Read read)
{
    fuzz::attempt<Exception>(read);
}

// A typed archive reads plain numbers from the parsed bytes: it must agree
// with the text readers, value and failure alike.
template <typename T>
void compareTyped(ArchiveXml& archive)
{
    T typed{};
    T text{};
    bool typedFailed = false;
    bool textFailed = false;
    try {
        archive.read(typed);
    } catch (const Exception&) {
        typedFailed = true;
    }
    try {
        archive.readValueFromText(text);
    } catch (const Exception&) {
        textFailed = true;
    }
    if (typedFailed != textFailed || (!typedFailed && !(typed == text || (typed != typed && text != text))))
        fuzz::fail("a typed read differs from the text read");
}

void readValues(ArchiveXml& archive)
{
    if (archive.isTyped()) {
        compareTyped<int>(archive);
        compareTyped<unsigned int>(archive);
        compareTyped<long long>(archive);
        compareTyped<double>(archive);
        compareTyped<float>(archive);
        compareTyped<bool>(archive);
        if (archive.beginAttribute(L"length")) {
            compareTyped<int>(archive);
            compareTyped<double>(archive);
            archive.endAttribute();
        }
    }
    static_cast<void>(archive.elementName());
    attempt([&] { String v; archive.readString(v); });
    attempt([&] { std::string v; archive.readUtf8(v); });
    attempt([&] { int v = 0; serialize(archive, v); });
    attempt([&] { double v = 0; serialize(archive, v); });
    attempt([&] { bool v = false; serialize(archive, v); });
    for (const wchar_t* name : {L"length", L"name"}) {
        attempt([&] { String v; serializeAttribute(archive, name, v); });
        attempt([&] { int v = 0; serializeAttribute(archive, name, v); });
    }
}

// Every node, depth first, without recursion.
void walk(ArchiveXml& archive)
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
        // The failed enter is balanced too.
        archive.endElement();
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
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        {
            std::istringstream typedIn(in.str());
            try {
                ArchiveXml typed(static_cast<std::istream*>(&typedIn), archiveflags::kRead | archiveflags::kTyped);
                walk(typed);
            } catch (const Exception&) {
            }
        }
        ArchiveXml archive(static_cast<std::istream*>(&in), archiveflags::kRead);
        walk(archive);
        if (archive.elementName() != String())
            fuzz::fail("the walk did not come back to the document node");

        String first;
        try {
            ArchiveXml writer(archiveflags::kWrite);
            archive.document()->writeTo(writer);
            writer.write(&first, false);
        } catch (const Exception&) {
            return 0; // names or characters XML cannot hold
        }
        ArchiveXml again(archiveflags::kRead);
        try {
            again.parse(first);
        } catch (const Exception&) {
            fuzz::fail("written text does not read back");
        }
        String second;
        again.write(&second, false);
        if (second != first)
            fuzz::fail("written text reads back differently");
    } catch (const Exception&) {
    }
    return 0;
}
