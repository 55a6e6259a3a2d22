/*
 * Lets tests drive an AutomationServer without a bus by turning GVariant text into the values its
 * entry points take. The server's interface description for the path supplies the expected types,
 * so wrongly typed text is refused here and does not reach the server. When the path or member is
 * unknown, the types are inferred from the text and the server gives the answer.
 */
#include "platform/automation/LoopbackBus.h"

#include "platform/automation/AutomationError.h"

#include <gio/gio.h>

namespace platform::automation::testing {

namespace {

// Two arguments of signature i give "(ii)"; a method without arguments gives "()".
std::string tupleType(GDBusArgInfo** args)
{
    std::string t = "(";
    for (GDBusArgInfo** a = args; a && *a; ++a)
        t += (*a)->signature;
    return t + ")";
}

// An empty type lets the text decide, so "7" becomes an int32. Returns a floating value, or null
// with the reason in error.
GVariant* parse(const std::string& type, const std::string& text, std::string& error)
{
    GError* e = nullptr;
    GVariant* v = g_variant_parse(type.empty() ? nullptr : G_VARIANT_TYPE(type.c_str()), text.c_str(), nullptr,
                                  nullptr, &e);
    if (e) {
        error = e->message;
        g_error_free(e);
    }
    return v;
}

} // namespace

Outcome LoopbackBus::call(const std::string& sender, const std::string& path, const std::string& member,
                          const std::string& arguments)
{
    GDBusInterfaceInfo* info = server_.interfaceInfo(path);
    GDBusMethodInfo* method = info ? g_dbus_interface_info_lookup_method(info, member.c_str()) : nullptr;
    // Unknown objects and members go to the server, which names the fault.
    const std::string type = method ? tupleType(method->in_args) : std::string();
    std::string error;
    GVariant* parameters = parse(type, arguments, error);
    if (!parameters)
        return Outcome(errorName(ErrorCode::InvalidArg), "Arguments do not parse: " + error);
    // The value is floating until sunk; owning it here keeps it alive through the server call
    // whatever the server does with its own references.
    g_variant_ref_sink(parameters);
    Outcome outcome = server_.callMethod(sender, path, info ? info->name : "", member, parameters);
    g_variant_unref(parameters);
    return outcome;
}

Outcome LoopbackBus::get(const std::string& sender, const std::string& path, const std::string& property)
{
    GDBusInterfaceInfo* info = server_.interfaceInfo(path);
    return server_.getProperty(sender, path, info ? info->name : "", property);
}

Outcome LoopbackBus::set(const std::string& sender, const std::string& path, const std::string& property,
                         const std::string& value)
{
    GDBusInterfaceInfo* info = server_.interfaceInfo(path);
    GDBusPropertyInfo* p = info ? g_dbus_interface_info_lookup_property(info, property.c_str()) : nullptr;
    std::string error;
    // A property value is parsed bare, not as a tuple: "7" fits a property of type i, while
    // "'seven'" fails here and setProperty is not called.
    GVariant* v = parse(p ? p->signature : "", value, error);
    if (!v)
        return Outcome(errorName(ErrorCode::InvalidArg), "Value does not parse: " + error);
    g_variant_ref_sink(v);
    Outcome outcome = server_.setProperty(sender, path, info ? info->name : "", property, v);
    g_variant_unref(v);
    return outcome;
}

} // namespace platform::automation::testing
