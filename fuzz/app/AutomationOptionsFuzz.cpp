// What a client sends the automation server: the first byte picks the form,
// the rest is a message body, either serialised as on the wire (untrusted, so
// GVariant checks it) or as the GVariant text gdbus takes. The body goes to
// members taking options, Click- and Keyboard-like requests and plain
// values; every answer is a reply or one of our error names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gio/gio.h>

#include "platform/automation/AutomationArg.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"

namespace pa = platform::automation;

namespace {

class Target : public pa::AutomationObject {
public:
    const std::string& interfaceXml() const override
    {
        static const std::string xml =
            "<interface name='ZarnVanticStudio.IFuzz'>"
            "<method name='Click'><arg type='v' direction='in'/></method>"
            "<method name='InvokeAction'><arg type='s' direction='in'/><arg type='v' direction='in'/></method>"
            "<method name='SetProperty'><arg type='v' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='v' direction='in'/></method>"
            "<method name='Get'><arg type='v' direction='in'/><arg type='v' direction='out'/></method>"
            "</interface>";
        return xml;
    }
    std::vector<pa::Arg> invoke(const pa::Call& call) override
    {
        // Reads every option as the members do: by name, in its kind.
        for (const pa::Arg& arg : call.args) {
            if (arg.isOptions()) {
                const auto* map = arg.value.asMap();
                if (!map)
                    std::abort();
                for (const auto& [key, value] : *map) {
                    bool ok = false;
                    (void)value.toBool(&ok);
                    (void)value.toInt(&ok);
                    (void)value.toString(&ok);
                    (void)key.size();
                }
            }
        }
        if (call.member == "Get")
            return {call.args.at(0)};
        return {};
    }
};

const char* const kMembers[] = {"Click", "InvokeAction", "SetProperty", "Get", "Release", "Missing"};
const char* const kTypes[] = {"(v)", "(sv)", "(vsv)", "(v)", "()", "(s)"};

bool ours(const std::string& name)
{
    return name.rfind("ZarnVanticStudio.Error.", 0) == 0 &&
           std::strcmp(pa::errorName(pa::errorCodeOf(name)), name.c_str()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned pick = data[0] % 6;
    const bool asText = (data[0] & 0x80) != 0;
    GVariant* body = nullptr;
    if (asText) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        // A bus carries UTF-8 only; GLib's text parser expects it.
        if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
            return 0;
        body = g_variant_parse(nullptr, text.c_str(), text.c_str() + text.size(), nullptr, nullptr);
    } else {
        GBytes* bytes = g_bytes_new(data + 1, size - 1);
        body = g_variant_new_from_bytes(G_VARIANT_TYPE(kTypes[pick]), bytes, FALSE);
        g_bytes_unref(bytes);
    }
    if (!body)
        return 0;
    g_variant_ref_sink(body);
    static pa::AutomationServer* server = [] {
        auto* s = new pa::AutomationServer;
        s->add("/fuzz", std::make_shared<Target>());
        return s;
    }();
    if (g_variant_is_normal_form(body) || asText) {
        const pa::Outcome outcome = server->callMethod(":1.1", "/fuzz", "", kMembers[pick], body);
        if (!outcome.ok() && !ours(outcome.errorName()))
            std::abort();
        if (outcome.ok() && !outcome.reply())
            std::abort();
        // The lone values, outside any member.
        try {
            (void)pa::argsFromTuple(g_variant_is_container(body) ? body : nullptr);
        } catch (const pa::AutomationError&) {
        }
    }
    // The Release above may have removed the object: put it back.
    if (!server->find("/fuzz"))
        server->add("/fuzz", std::make_shared<Target>());
    g_variant_unref(body);
    return 0;
}
