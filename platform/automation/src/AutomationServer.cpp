/*
 * Keeps a table of automation objects by D-Bus object path and carries out the calls and property
 * accesses that clients make on them. A request first passes admit and is checked against the
 * interface parsed from the object's XML; members other than Release then run inside guarded, and
 * the answer is an Outcome with either a reply or an error name and message. An object may have an
 * owner, the one sender admitted to it, and goes when that sender vanishes. Senders using the held
 * path are tracked apart, and the last to leave sets off lastClientReleased. A listener, when set,
 * hears of described objects coming and going.
 */
#include "platform/automation/AutomationServer.h"

#include "platform/automation/AutomationError.h"

#include <gio/gio.h>

#include <new>

namespace platform::automation {

AutomationObject::~AutomationObject() = default;

// Default for objects without readable properties; guarded turns the throw into an error reply.
// call.member carries the property name here.
Arg AutomationObject::getProperty(const Call& call)
{
    throw AutomationError(ErrorCode::MemberNotFound, "No property " + call.member + ".");
}

void AutomationObject::setProperty(const Call& call, const Arg&)
{
    throw AutomationError(ErrorCode::MemberNotFound, "No writable property " + call.member + ".");
}

// Sinks a floating variant, so the Outcome owns one full reference whether the caller passed a
// fresh variant or one already owned. Null stays null.
Outcome::Outcome(GVariant* reply) : reply_(reply ? g_variant_ref_sink(reply) : nullptr) {}

Outcome::Outcome(std::string errorName, std::string message)
    : errorName_(std::move(errorName)), message_(std::move(message))
{
}

Outcome::Outcome(Outcome&& other) noexcept
    : reply_(other.reply_), errorName_(std::move(other.errorName_)), message_(std::move(other.message_))
{
    other.reply_ = nullptr;
}

Outcome& Outcome::operator=(Outcome&& other) noexcept
{
    if (this != &other) {
        if (reply_)
            g_variant_unref(reply_);
        reply_ = other.reply_;
        other.reply_ = nullptr;
        errorName_ = std::move(other.errorName_);
        message_ = std::move(other.message_);
    }
    return *this;
}

Outcome::~Outcome()
{
    if (reply_)
        g_variant_unref(reply_);
}

// Hands the reference over to the caller, who must now release it; the destructor then finds null
// and does nothing.
GVariant* Outcome::takeReply() noexcept
{
    GVariant* r = reply_;
    reply_ = nullptr;
    return r;
}

std::string Outcome::replyText() const
{
    if (!reply_)
        return {};
    // FALSE leaves out type annotations. The text is GLib's to free, hence the copy before g_free.
    gchar* text = g_variant_print(reply_, FALSE);
    std::string s(text);
    g_free(text);
    return s;
}

AutomationServer::AutomationServer() = default;

AutomationServer::~AutomationServer()
{
    // The order matters: objects may run code as they are destroyed, and with no listener set a
    // remove from there reports nothing. The parsed nodes go last because the entries' info
    // pointers point into them.
    listener_ = nullptr;
    objects_.clear();
    for (auto& [xml, node] : parsed_)
        if (node)
            g_dbus_node_info_unref(node);
}

// Adds a Release method just before the last closing interface tag, so that clients can call it
// without each object declaring it. Text without that tag comes back unchanged and is left for the
// parser to judge.
std::string AutomationServer::withRelease(const std::string& interfaceXml)
{
    const std::string close = "</interface>";
    const auto at = interfaceXml.rfind(close);
    if (at == std::string::npos)
        return interfaceXml;
    std::string xml = interfaceXml;
    xml.insert(at, "<method name='Release'/>");
    return xml;
}

// Parses each distinct XML text once and caches the result, a failed parse included, as null. The
// returned info belongs to the cached node, which lives until the server is destroyed, so entries
// can hold it without a reference of their own.
GDBusInterfaceInfo* AutomationServer::parse(const std::string& xml)
{
    auto it = parsed_.find(xml);
    if (it == parsed_.end()) {
        GError* error = nullptr;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(("<node>" + withRelease(xml) + "</node>").c_str(), &error);
        if (error)
            g_error_free(error);
        it = parsed_.emplace(xml, node).first;
    }
    GDBusNodeInfo* node = it->second;
    return node && node->interfaces && node->interfaces[0] ? node->interfaces[0] : nullptr;
}

void AutomationServer::add(const std::string& path, std::shared_ptr<AutomationObject> object, const std::string& owner)
{
    if (!object || !g_variant_is_object_path(path.c_str()))
        throw AutomationError(ErrorCode::InvalidArg, "Not an object path: " + path);
    // Replacing an object goes through remove, so the listener drops the old registration before
    // it hears of the new one under the same path.
    remove(path);
    Entry entry{std::move(object), owner, nullptr};
    entry.info = parse(entry.object->interfaceXml());
    objects_[path] = std::move(entry);
    // An object without a parsable interface stays unexported: every call by
    // name answers MemberNotFound.
    if (listener_ && objects_[path].info)
        listener_->objectAdded(path, objects_[path].info);
}

// Numbers the objects under each prefix separately: the first under /app/doc becomes /app/doc/1,
// the next /app/doc/2. Removing an object does not lower the counter, so a stale path held by a
// client does not come to mean a newer object.
std::string AutomationServer::addUnder(std::string_view prefix, std::shared_ptr<AutomationObject> object,
                                       const std::string& owner)
{
    const std::string base(prefix);
    const std::string path = base + "/" + std::to_string(++counters_[base]);
    add(path, std::move(object), owner);
    return path;
}

bool AutomationServer::remove(const std::string& path)
{
    auto it = objects_.find(path);
    if (it == objects_.end())
        return false;
    // The object may run code as it goes: take it out of the table first.
    Entry entry = std::move(it->second);
    objects_.erase(it);
    // The listener is told while the local entry still holds its reference; that reference goes on
    // return, after the path has left both places.
    if (listener_ && entry.info)
        listener_->objectRemoved(path);
    return true;
}

std::shared_ptr<AutomationObject> AutomationServer::find(const std::string& path) const
{
    const auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : it->second.object;
}

// Searches the whole table by identity, since objects are keyed by path only. An object that is
// not in it gives an empty string.
std::string AutomationServer::pathOf(const AutomationObject* object) const
{
    for (const auto& [path, entry] : objects_)
        if (entry.object.get() == object)
            return path;
    return {};
}

std::string AutomationServer::ownerOf(const std::string& path) const
{
    const auto it = objects_.find(path);
    return it == objects_.end() ? std::string() : it->second.owner;
}

std::vector<std::string> AutomationServer::paths() const
{
    std::vector<std::string> list;
    for (const auto& [path, entry] : objects_)
        list.push_back(path);
    return list;
}

GDBusInterfaceInfo* AutomationServer::interfaceInfo(const std::string& path) const
{
    const auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : it->second.info;
}

void AutomationServer::clientVanished(const std::string& sender)
{
    if (sender.empty())
        return;
    // Collects the paths first, because remove erases from the table and may run object code,
    // either of which would upset a loop over the table itself.
    std::vector<std::string> owned;
    for (const auto& [path, entry] : objects_)
        if (entry.owner == sender)
            owned.push_back(path);
    for (const std::string& path : owned)
        remove(path);
    letGo(sender);
}

// Counts the sender as a client once it uses the held path. The set ignores repeats, so ten calls
// from one sender still need a single letGo; an empty held path turns the tracking off.
void AutomationServer::hold(const std::string& sender, const std::string& path)
{
    if (!sender.empty() && !heldPath_.empty() && path == heldPath_)
        clients_.insert(sender);
}

void AutomationServer::letGo(const std::string& sender)
{
    // The callback needs both a sender that was really in the set and a set that is now empty.
    // With two clients, the first to leave brings the count to 1 and nothing happens; the second
    // brings it to 0 and the callback runs. A repeated release erases nothing and cannot run it
    // again.
    if (clients_.erase(sender) != 0 && clients_.empty() && lastClientReleased)
        lastClientReleased();
}

void AutomationServer::release(const std::string& sender, const std::string& path)
{
    // Releasing the held path only drops this sender's claim and leaves the object in place for
    // others; at other paths the object itself is removed.
    if (path == heldPath_) {
        letGo(sender);
        return;
    }
    remove(path);
}

// Checks in turn that the object exists, that the sender may use it, that it has a description and
// that the interface matches. On failure it fills refusal and returns null. The returned pointer
// leads into the table and is good only until that entry is removed, so callers copy the object
// pointer before running any member.
const AutomationServer::Entry* AutomationServer::admit(const std::string& sender, const std::string& path,
                                                       const std::string& interfaceName, Outcome& refusal) const
{
    const auto it = objects_.find(path);
    if (it == objects_.end()) {
        refusal = Outcome(errorName(ErrorCode::MemberNotFound), "No object at " + path + ".");
        return nullptr;
    }
    const Entry& entry = it->second;
    if (!entry.owner.empty() && entry.owner != sender) {
        refusal = Outcome(errorName(ErrorCode::InvalidArg), "The object " + path + " belongs to another client.");
        return nullptr;
    }
    if (!entry.info) {
        refusal = Outcome(errorName(ErrorCode::MemberNotFound),
                          "The object " + path + " has no interface description.");
        return nullptr;
    }
    // D-Bus lets a caller leave out the interface, which arrives here as an empty string and
    // matches whatever the object has.
    if (!interfaceName.empty() && interfaceName != entry.info->name) {
        refusal = Outcome(errorName(ErrorCode::MemberNotFound), "The object " + path + " has no interface " +
                                                                     interfaceName + ".");
        return nullptr;
    }
    return &entry;
}

namespace {

// Runs the body and turns whatever it throws into an error Outcome, since an exception must not
// travel up through GLib's C callbacks. bad_alloc is caught before std::exception, its base, or it
// would be reported as Unexpected.
template <class Body>
Outcome guarded(Body&& body)
{
    try {
        return body();
    } catch (const AutomationError& e) {
        return Outcome(errorName(e.code()), e.what());
    } catch (const std::bad_alloc&) {
        return Outcome(errorName(ErrorCode::OutOfMemory), "Out of memory.");
    } catch (const std::exception& e) {
        return Outcome(errorName(ErrorCode::Unexpected), e.what());
    } catch (...) {
        return Outcome(errorName(ErrorCode::Unexpected), "Unknown failure.");
    }
}

// Joins the argument signatures into one tuple type: s and i give "(si)", and a null or empty list
// gives "()".
std::string tupleType(GDBusArgInfo** args)
{
    std::string t = "(";
    for (GDBusArgInfo** a = args; a && *a; ++a)
        t += (*a)->signature;
    return t + ")";
}

} // namespace

Outcome AutomationServer::callMethod(const std::string& sender, const std::string& path,
                                     const std::string& interfaceName, const std::string& member, GVariant* parameters)
{
    Outcome refusal;
    const Entry* entry = admit(sender, path, interfaceName, refusal);
    if (!entry)
        return refusal;
    GDBusMethodInfo* method = g_dbus_interface_info_lookup_method(entry->info, member.c_str());
    if (!method)
        return Outcome(errorName(ErrorCode::MemberNotFound), "No member " + member + " on " + path + ".");
    const std::string inType = tupleType(method->in_args);
    // Null parameters pass only for a member without arguments. Otherwise the variant must have
    // the declared tuple type, so the object is not invoked with arguments of other types.
    if (parameters == nullptr ? inType != "()" : !g_variant_is_of_type(parameters, G_VARIANT_TYPE(inType.c_str())))
        return Outcome(errorName(ErrorCode::InvalidArg),
                       "The arguments of " + member + " do not match its signature " + inType + ".");
    // Answered here without reaching the object, and before hold, so that a release does not first
    // register its sender as a client.
    if (member == "Release") {
        release(sender, path);
        return Outcome(g_variant_new_tuple(nullptr, 0));
    }
    std::vector<std::string> outTypes;
    for (GDBusArgInfo** a = method->out_args; a && *a; ++a)
        outTypes.emplace_back((*a)->signature);
    // The member may remove its own object: keep it alive for the call.
    const std::shared_ptr<AutomationObject> object = entry->object;
    hold(sender, path);
    return guarded([&] {
        Call call{sender, path, member, argsFromTuple(parameters), this};
        return Outcome(tupleFromArgs(object->invoke(call), outTypes));
    });
}

Outcome AutomationServer::getProperty(const std::string& sender, const std::string& path,
                                      const std::string& interfaceName, const std::string& name)
{
    Outcome refusal;
    const Entry* entry = admit(sender, path, interfaceName, refusal);
    if (!entry)
        return refusal;
    GDBusPropertyInfo* property = g_dbus_interface_info_lookup_property(entry->info, name.c_str());
    if (!property || !(property->flags & G_DBUS_PROPERTY_INFO_FLAGS_READABLE))
        return Outcome(errorName(ErrorCode::MemberNotFound), "No readable property " + name + " on " + path + ".");
    // The getter may remove its own object, and the table entry with it, so the object pointer and
    // the type are copied out beforehand.
    const std::shared_ptr<AutomationObject> object = entry->object;
    const std::string type = property->signature;
    hold(sender, path);
    return guarded([&] {
        Call call{sender, path, name, {}, this};
        return Outcome(variantFromArg(object->getProperty(call), type.c_str()));
    });
}

Outcome AutomationServer::setProperty(const std::string& sender, const std::string& path,
                                      const std::string& interfaceName, const std::string& name, GVariant* value)
{
    Outcome refusal;
    const Entry* entry = admit(sender, path, interfaceName, refusal);
    if (!entry)
        return refusal;
    GDBusPropertyInfo* property = g_dbus_interface_info_lookup_property(entry->info, name.c_str());
    if (!property || !(property->flags & G_DBUS_PROPERTY_INFO_FLAGS_WRITABLE))
        return Outcome(errorName(ErrorCode::MemberNotFound), "No writable property " + name + " on " + path + ".");
    // Checked before hold and before the object runs, so a value of the wrong type neither changes
    // anything nor registers the sender.
    if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE(property->signature)))
        return Outcome(errorName(ErrorCode::InvalidArg),
                       "The value of " + name + " is not of its type " + property->signature + ".");
    const std::shared_ptr<AutomationObject> object = entry->object;
    hold(sender, path);
    return guarded([&] {
        Call call{sender, path, name, {}, this};
        object->setProperty(call, argFromVariant(value));
        // A setter has nothing to return; the empty tuple marks success.
        return Outcome(g_variant_new_tuple(nullptr, 0));
    });
}

} // namespace platform::automation
