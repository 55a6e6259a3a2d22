#pragma once
// The automation server's objects: each one interface described by its
// introspection text, registered at an object path and called by name.
// Objects made for a client belong to it and go when it calls Release() or
// leaves the bus. Calls are checked against the interface before a member
// runs; every failure answers one of the ZarnVanticStudio.Error names.
//
// Not thread-safe: the server, its transport and its objects live on the
// thread that runs the main loop (the GUI thread in the program).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/AutomationArg.h"

typedef struct _GDBusInterfaceInfo GDBusInterfaceInfo;
typedef struct _GDBusNodeInfo GDBusNodeInfo;

namespace platform::automation {

class AutomationServer;

// One call as a member sees it.
struct Call {
    // The client's unique bus name; empty for a call from inside the program.
    std::string sender;
    std::string path;
    std::string member;
    std::vector<Arg> args;
    AutomationServer* server = nullptr;
};

class AutomationObject {
public:
    virtual ~AutomationObject();
    // "<interface name='...'>...</interface>"; the server adds Release().
    virtual const std::string& interfaceXml() const = 0;
    // A method: the results in the order of its out arguments. Throws
    // AutomationError; other exceptions answer Unexpected (bad_alloc OutOfMemory).
    virtual std::vector<Arg> invoke(const Call& call) = 0;
    // Properties; call.member is the property's name. Default: MemberNotFound.
    virtual Arg getProperty(const Call& call);
    virtual void setProperty(const Call& call, const Arg& value);
};

// A call's answer: a reply tuple (owned) or an error name with its text.
class Outcome {
public:
    Outcome() = default;
    explicit Outcome(GVariant* reply);
    Outcome(std::string errorName, std::string message);
    Outcome(Outcome&& other) noexcept;
    Outcome& operator=(Outcome&& other) noexcept;
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    ~Outcome();

    bool ok() const noexcept { return errorName_.empty(); }
    GVariant* reply() const noexcept { return reply_; }
    // Hands the reply over (the caller unrefs it).
    GVariant* takeReply() noexcept;
    const std::string& errorName() const noexcept { return errorName_; }
    const std::string& message() const noexcept { return message_; }
    // The reply as text (g_variant_print), for tests and logs.
    std::string replyText() const;

private:
    GVariant* reply_ = nullptr;
    std::string errorName_;
    std::string message_;
};

class AutomationServer {
public:
    // What the bus does when objects come and go.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void objectAdded(const std::string& path, GDBusInterfaceInfo* info) = 0;
        virtual void objectRemoved(const std::string& path) = 0;
    };

    AutomationServer();
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    // At a fixed path (replacing what was there); owner empty: the server's own.
    void add(const std::string& path, std::shared_ptr<AutomationObject> object, const std::string& owner = {});
    // At a fresh path below prefix ("<prefix>/<n>"); answers the path.
    std::string addUnder(std::string_view prefix, std::shared_ptr<AutomationObject> object, const std::string& owner);
    bool remove(const std::string& path);
    std::shared_ptr<AutomationObject> find(const std::string& path) const;
    template <class T>
    std::shared_ptr<T> findAs(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(find(path));
    }
    // The path an object is registered at; empty when it is not.
    std::string pathOf(const AutomationObject* object) const;
    std::string ownerOf(const std::string& path) const;
    std::size_t objectCount() const noexcept { return objects_.size(); }
    std::vector<std::string> paths() const;
    // The parsed interface; null when its description does not parse.
    GDBusInterfaceInfo* interfaceInfo(const std::string& path) const;

    // The client left the bus: its objects go and its hold on the held object ends.
    void clientVanished(const std::string& sender);

    // Callers of the held object's members hold it until Release() or until
    // they leave; when the last one lets go, lastClientReleased runs.
    void setHeldObject(const std::string& path) { heldPath_ = path; }
    std::size_t clientCount() const noexcept { return clients_.size(); }
    bool holdsClient(const std::string& sender) const { return clients_.count(sender) != 0; }
    std::function<void()> lastClientReleased;

    Outcome callMethod(const std::string& sender, const std::string& path, const std::string& interfaceName,
                       const std::string& member, GVariant* parameters);
    Outcome getProperty(const std::string& sender, const std::string& path, const std::string& interfaceName,
                        const std::string& name);
    Outcome setProperty(const std::string& sender, const std::string& path, const std::string& interfaceName,
                        const std::string& name, GVariant* value);

    void setListener(Listener* listener) noexcept { listener_ = listener; }
    // Every interface of registered objects with the Release() method added.
    static std::string withRelease(const std::string& interfaceXml);

private:
    struct Entry {
        std::shared_ptr<AutomationObject> object;
        std::string owner;
        GDBusInterfaceInfo* info = nullptr;
    };
    GDBusInterfaceInfo* parse(const std::string& xml);
    // Null and the error set when the call may not reach the object.
    const Entry* admit(const std::string& sender, const std::string& path, const std::string& interfaceName,
                       Outcome& refusal) const;
    void release(const std::string& sender, const std::string& path);
    void hold(const std::string& sender, const std::string& path);
    void letGo(const std::string& sender);

    std::map<std::string, Entry> objects_;
    std::map<std::string, GDBusNodeInfo*> parsed_;
    std::map<std::string, unsigned long> counters_;
    std::set<std::string> clients_;
    std::string heldPath_;
    Listener* listener_ = nullptr;
};

} // namespace platform::automation
