#pragma once
// A D-Bus browser's walk over what a peer exports: Introspect from "/" down
// every child node, and GetAll on each interface of the peer's own, with
// blocking calls (run it on a thread of its own when the peer is served by
// the caller's main context).

#include <map>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;

namespace platform::automation::testing {

struct WalkedObject {
    std::string path;
    // Interface name → the properties GetAll answered: name → GVariant text.
    std::map<std::string, std::map<std::string, std::string>> properties;
};

struct BusWalk {
    std::vector<WalkedObject> objects;
    // Each call that got no answer: its object, member and the error.
    std::vector<std::string> failures;

    const WalkedObject* find(const std::string& path) const;
};

BusWalk walkExportedObjects(GDBusConnection* client, const std::string& destination, int timeoutMs = 20000);

} // namespace platform::automation::testing
