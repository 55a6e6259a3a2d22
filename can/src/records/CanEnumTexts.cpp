#include <can/records/CanEnumTexts.h>

#include "zarn/base/Format.h"

namespace can {

namespace {

zarn::String translated(const char16_t* text) { return zarn::translate(text).str(); }

} // namespace

zarn::String canValueTypeText(int32_t type)
{
    switch (type) {
    case 0: return translated(u"Signed Integer");
    case 1: return translated(u"Unsigned Integer");
    case 2: return translated(u"IEEE Float");
    case 3: return translated(u"IEEE Double");
    default: return {};
    }
}

zarn::Choice<int32_t> canValueTypeChoice(int32_t type) { return {canValueTypeText(type), type}; }

zarn::String canByteOrderText(int32_t order)
{
    return order == 1 ? translated(u"BE/Motorola") : translated(u"LE/Intel");
}

zarn::Choice<int32_t> canByteOrderChoice(int32_t order) { return {canByteOrderText(order), order}; }

zarn::String obdiiRequestRateText(int32_t rate)
{
    switch (rate) {
    case 0: return translated(u"Fast");
    case 1: return translated(u"Medium");
    case 2: return translated(u"Slow");
    case 3: return translated(u"Very Slow");
    default: return {};
    }
}

zarn::Choice<int32_t> obdiiRequestRateChoice(int32_t rate) { return {obdiiRequestRateText(rate), rate}; }

zarn::String canRequestWhenText(int32_t milliseconds)
{
    if (milliseconds < 0)
        return translated(u"Respond To...");
    if (milliseconds == 0)
        return translated(u"Startup Only");
    return zarn::translate(u"Every %0ms").arg(milliseconds).str();
}

zarn::Choice<int32_t> canRequestWhenChoice(int32_t milliseconds)
{
    return {canRequestWhenText(milliseconds), milliseconds};
}

} // namespace can
