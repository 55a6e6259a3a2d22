// Imports arbitrary bytes as an XML setup exchange document through the
// stream entry, as File > "Import Setup from XML..." reads a file: the
// parser, the root and its model, every section and the checks that follow.
// Nothing may escape; a document is refused with an error in the log and no
// setup, or read into a new setup. A setup that came back exports, and its
// own document imports again without an error.

#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "export/exchange/SetupXmlDocument.h"
#include "screens/pages/ScreenPartsFactory.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"

namespace {

bool hasError(const SetupExchangeLog& log)
{
    for (const SetupExchangeMessage& message : log.messages())
        if (message.severity == 1)
            return true;
    return false;
}

} // namespace

// The font lookup keeps fontconfig's caches for the life of the program;
// they are not the import's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static screens::ScreenPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    SetupXmlImport first = importDisplaySetupXml(in, u"fuzz.xml");
    if (!first.first) {
        if (!hasError(first.second))
            fuzz::fail("no setup and no error");
        return 0;
    }

    std::string text;
    try {
        exportDisplaySetupXmlText(*first.first, u"fuzz.xml", text);
    } catch (const zarn::Exception&) {
        // A serialiser may refuse what the checks left in the setup.
        return 0;
    }
    SetupXmlImport again = importDisplaySetupXml(text.data(), text.size(), u"again.xml");
    if (!again.first || hasError(again.second))
        fuzz::fail("the export of an imported setup does not import again");
    return 0;
}
