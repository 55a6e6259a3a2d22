// Started by the registry tests, several at once: takes the installation
// identity's UUID and counts argv[1] runs in the current user's registry, then
// prints the UUID.

#include <cstdlib>
#include <iostream>

#include "platform/registry/InstallIdentifier.h"
#include "platform/registry/Registry.h"
#include "zarn/base/Exception.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int runs = std::atoi(argv[1]);
    try {
        zarn::RegistryKey key(zarn::Registry::currentUser());
        key.createPath(zarn::getInstallIdentifier(u"Software\\ZARN\\VanticStudio"),
                       zarn::KEY_READ | zarn::KEY_SET_VALUE | zarn::KEY_CREATE_SUB_KEY);
        zarn::IdentifierRecord record;
        zarn::readOrCreateUuid(key, u"uuid", record);
        for (int i = 0; i < runs; ++i) {
            int32_t counter = 0;
            zarn::countRun(key, counter);
        }
        std::cout << zarn::uuidToStdString(record.uuid) << std::endl;
    } catch (const zarn::Exception& e) {
        std::cerr << zarn::toUtf8(e.message()) << std::endl;
        return 1;
    }
    return 0;
}
