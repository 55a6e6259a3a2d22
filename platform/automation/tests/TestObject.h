/*
 * Gives the server's tests an object that can be made to succeed, record, fail or throw by the
 * name of the method called. invoke counts the call, then compares the name with one case after
 * another. State set by one call stays for later ones to read: Note appends to notes, and
 * setProperty stores the level that getProperty returns.
 */
#pragma once
// A small automation object for the server's tests.

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"

namespace platform::automation::testing {

class EchoObject : public AutomationObject {
public:
    // A different xml changes only what interfaceXml reports; invoke never consults it.
    explicit EchoObject(std::string xml = kXml) : xml_(std::move(xml)) {}
    static constexpr const char* kXml =
        "<interface name='ZarnVanticStudio.ITest'>"
        "<method name='Echo'><arg type='v' name='value' direction='in'/><arg type='v' direction='out'/></method>"
        "<method name='Add'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='i' direction='out'/></method>"
        "<method name='Fail'><arg type='s' direction='in'/></method>"
        "<method name='Note'><arg type='s' direction='in'/></method>"
        "<method name='Throw'/>"
        "<method name='Make'><arg type='o' direction='out'/></method>"
        "<property name='Level' type='i' access='readwrite'/>"
        "<property name='Broken' type='s' access='read'/>"
        "</interface>";
    const std::string& interfaceXml() const override { return xml_; }
    std::vector<Arg> invoke(const Call& call) override
    {
        // Counted before anything can throw, so failed calls count too.
        ++calls;
        if (call.member == "Echo")
            return {call.args.at(0)};
        // Arguments are read with at(), so a call with too few throws std::out_of_range.
        if (call.member == "Add")
            return {Arg(zarn::Variant(call.args.at(0).value.toInt() + call.args.at(1).value.toInt()))};
        if (call.member == "Note") {
            notes.push_back(zarn::toUtf8(call.args.at(0).value.toString()));
            return {};
        }
        if (call.member == "Fail")
            throw AutomationError(ErrorCode::Fail, zarn::toUtf8(call.args.at(0).value.toString()));
        if (call.member == "Make")
            return {Arg::object(call.server->addUnder("/test/made", std::make_shared<EchoObject>(), call.sender))};
        // Reached by Throw and by every name not matched above; unlike Fail, it carries no
        // ErrorCode.
        throw std::runtime_error("thrown inside");
    }
    Arg getProperty(const Call& call) override
    {
        if (call.member == "Broken")
            throw AutomationError(ErrorCode::Fail, "cannot be read");
        return Arg(zarn::Variant(level));
    }
    void setProperty(const Call&, const Arg& value) override { level = value.value.toInt(); }

    int calls = 0;
    int level = 0;
    std::vector<std::string> notes;

private:
    std::string xml_;
};

} // namespace platform::automation::testing
