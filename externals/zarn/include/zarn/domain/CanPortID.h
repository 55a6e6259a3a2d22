#pragma once
// zarn::CanPortID: one CAN port as the port pickers offer it: a shown name, the
// kind of port and which port of that kind. A port made from its parts also
// carries itself written as XML, the form the drivers are handed.

#include <string>

#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"

namespace zarn {

class Archive;

struct CanPortID {
    String name;
    int type = -1;
    int dev = -1;
    // Copied and moved with the port, never archived.
    std::string detail;
    // The port written as XML under "port"; left empty by the default
    // constructor.
    std::string description;

    CanPortID() = default;
    CanPortID(const String& portName, int portType, int portDev);
    CanPortID(const CanPortID&) = default;
    CanPortID& operator=(const CanPortID&) = default;
    CanPortID(CanPortID&&) noexcept = default;
    CanPortID& operator=(CanPortID&&) noexcept = default;

    // "name", "type" by its name (the number in raw archives; read ignoring
    // case, an unknown name gives -1) and "dev", inside the caller's element.
    void serialize(Archive& archive);
};

} // namespace zarn
