#pragma once
// zarn::CanPortID: one CAN port as the port pickers offer it: a shown name, the
// kind of port and which port of that kind. A port made from its parts also
// carries itself written as XML, the form the drivers are handed.

#include <string>
#include <string_view>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"

namespace zarn {

class Archive;
class CanPort;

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

    // The adapter port of this kind and number, with one counted reference
    // for the caller; empty for a kind without ports (the port layer,
    // platform/canports, builds it). CAN over UDP always talks to "localhost".
    RefCountedGuardedPtr<CanPort> createPort() const;

    // The port read from its XML form (the element "port"); text that is not
    // that form gives a port with nothing set (type and number -1).
    static CanPortID fromXmlText(std::string_view text);
};

} // namespace zarn
