// Reads arbitrary bytes as JSON text into a variant. fromJsonText reports
// failures in its result and never throws; a failed read leaves the target as
// it was; what it reads writes back as JSON that reads again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/value/Variant.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program hands over text it already holds as UTF-16; bytes that are
    // no UTF-8 become replacement characters there, as they do here.
    const String text = fromUtf8(std::string(reinterpret_cast<const char*>(data), size));

    Variant target(u"untouched");
    const Variant::JsonTextResult result = Variant::fromJsonText(target, text);
    if (!result.ok()) {
        if (!(target == Variant(u"untouched")))
            fuzz::fail("a failed read changed the target");
        if (result.message.empty())
            fuzz::fail("a failed read without a message");
        return 0;
    }

    bool written = false;
    const String json = target.toJsonText(&written);
    if (!written)
        return 0;
    Variant again;
    const Variant::JsonTextResult reread = Variant::fromJsonText(again, json);
    if (!reread.ok())
        fuzz::fail("the written JSON does not read: " + toUtf8(reread.message) + "\n" + toUtf8(json));
    return 0;
}
