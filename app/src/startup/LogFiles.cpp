#include "startup/LogFiles.h"

#include "qmr/access/SetupAclPasswordDialog.h"
#include "qmr/sources/LogFileImpl.h"
#include "qmr/sources/LogFileRegistry.h"

namespace vantic::startup {

void initLogFiles()
{
    qmr::initLogFileRegistry();
    qmr::initTaskProgressHandler();
    // A protected log asks for its password over the main window.
    qmr::setLogAccessPrompt([](qmr::SetupAclInterface* acl, const std::string& permission, const zarn::String& message) {
        return qmr::promptForAccess(acl, permission, message);
    });
}

void stopLogFiles()
{
    qmr::LogFileRegistry::instance().stopAll();
    qmr::setLogAccessPrompt({});
}

} // namespace vantic::startup
