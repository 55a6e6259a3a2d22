#include "qmr/logger/DisplayLoggerSetupBuilder.h"

#include "zarn/base/Format.h"

namespace qmr {

void DisplayLoggerSetupBuilder::loadFragments()
{
    baseCatalogue_.clear();
}

bool DisplayLoggerSetupBuilder::build()
{
    // A display setup grows from a base fragment; the catalogue holds none,
    // so nothing is written.
    message.emit(zarn::translate(u"No base QD10 fragment").str());
    return false;
}

bool DisplayLoggerSetupBuilder::saveAs(const zarn::String& path)
{
    if (!build())
        return false;
    path_ = path;
    return true;
}

bool DisplayLoggerSetupBuilder::saveCopy(const zarn::String&)
{
    return build();
}

} // namespace qmr
