// Takes arbitrary bytes as the text of a log's notes: loading never throws,
// a refused text leaves an empty document, an accepted one holds the whole
// schema and reads back from its own text the same way; keys are set and
// dates read on whatever loaded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qmr/stf/LogNotes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::String text = zarn::fromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    qmr::LogNotes notes{qmr::LogNotes::NoSchema{}};
    if (!notes.loadText(text)) {
        if (!notes.toText().empty() || notes.mainElement())
            std::abort();
        return 0;
    }
    if (!notes.setValue(u"notes/main/logger/serial", u"1") || !notes.userSection() || !notes.detailsSection())
        std::abort();
    (void)notes.loggedDate();
    (void)notes.createdDate();
    notes.setRunTime(int64_t(size) * 1000003);
    const zarn::String written = notes.toText();
    qmr::LogNotes again{qmr::LogNotes::NoSchema{}};
    if (!again.loadText(written) || again.value(u"notes/main/logger/serial") != u"1")
        std::abort();
    return 0;
}
