/*
 * Records what a D-Bus peer exports by asking the peer itself, starting at the root path. walkNode
 * introspects a path, reads the properties of its interfaces with GetAll, stores the object and
 * then calls itself for the child nodes, so parents come before their children in the result. One
 * BusWalk is passed down the recursion and gathers both objects and failures. A failed call is
 * noted there and the walk goes on with what remains.
 */
#include "platform/automation/BusWalk.h"

#include <gio/gio.h>

#include <string_view>

namespace platform::automation::testing {

namespace {

// Prints without a type prefix, so an int32 7 and a uint32 7 both give "7".
std::string text(GVariant* value)
{
    gchar* t = g_variant_print(value, FALSE);
    std::string s(t);
    g_free(t);
    return s;
}

// The reply, or null with the failure noted.
GVariant* callNoting(GDBusConnection* client, const std::string& destination, const std::string& path,
                     const char* iface, const char* member, GVariant* args, int timeoutMs, BusWalk& walk)
{
    // The caller owns a returned reply. A failure is noted as path, interface, member and reason,
    // for example "/test org.freedesktop.DBus.Properties.GetAll: no answer".
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(client, destination.c_str(), path.c_str(), iface, member, args,
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr,
                                                  &error);
    if (!reply) {
        walk.failures.push_back(path + " " + iface + "." + member + ": " + (error ? error->message : "no answer"));
        if (error)
            g_error_free(error);
    }
    return reply;
}

void walkNode(GDBusConnection* client, const std::string& destination, const std::string& path, int timeoutMs,
              BusWalk& walk)
{
    GVariant* reply =
        callNoting(client, destination, path, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr, timeoutMs,
                   walk);
    // Without introspection data the children are unknown, so this whole branch is left out while
    // its siblings are still walked.
    if (!reply)
        return;
    const gchar* xml = nullptr;
    // xml points into the reply, so it has to be parsed before the reply is released.
    g_variant_get(reply, "(&s)", &xml);
    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, &error);
    g_variant_unref(reply);
    if (!node) {
        walk.failures.push_back(path + ": introspection does not parse: " + (error ? error->message : ""));
        if (error)
            g_error_free(error);
        return;
    }
    WalkedObject object{path, {}};
    for (GDBusInterfaceInfo** i = node->interfaces; i && *i; ++i) {
        const std::string_view name((*i)->name);
        if (name.rfind("org.freedesktop.DBus.", 0) == 0)
            continue;
        // The entry is made before GetAll is called, so an interface that fails or answers nothing
        // still appears, with an empty map.
        auto& properties = object.properties[std::string(name)];
        GVariant* all = callNoting(client, destination, path, "org.freedesktop.DBus.Properties", "GetAll",
                                   g_variant_new("(s)", (*i)->name), timeoutMs, walk);
        if (!all)
            continue;
        GVariant* dict = g_variant_get_child_value(all, 0);
        GVariantIter it;
        g_variant_iter_init(&it, dict);
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // The key is borrowed from the dictionary, but the value is a new reference on each turn
        // and is released in the body.
        while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
            properties[key] = text(value);
            g_variant_unref(value);
        }
        g_variant_unref(dict);
        g_variant_unref(all);
    }
    // A node with nothing but standard interfaces, such as a mere path step, is not recorded, yet
    // its children are still visited.
    if (!object.properties.empty())
        walk.objects.push_back(std::move(object));
    // Child paths are relative: "test" under "/" gives "/test", and "made" under "/test" gives
    // "/test/made". The root is a case of its own to avoid "//test".
    for (GDBusNodeInfo** child = node->nodes; child && *child; ++child)
        if ((*child)->path)
            walkNode(client, destination, path == "/" ? "/" + std::string((*child)->path) : path + "/" + (*child)->path,
                     timeoutMs, walk);
    g_dbus_node_info_unref(node);
}

} // namespace

const WalkedObject* BusWalk::find(const std::string& path) const
{
    // The pointer leads into the vector and holds until objects is changed or destroyed.
    for (const WalkedObject& object : objects)
        if (object.path == path)
            return &object;
    return nullptr;
}

BusWalk walkExportedObjects(GDBusConnection* client, const std::string& destination, int timeoutMs)
{
    BusWalk walk;
    walkNode(client, destination, "/", timeoutMs, walk);
    return walk;
}

} // namespace platform::automation::testing
