// Reads arbitrary bytes as an OBD-II database (a DBC text) and walks it into
// the OBD-II import tree, then ticks and clears rows as the rest of the
// input says and counts the PIDs. A text without networks is refused with
// the program's own exception; nothing else may happen. The tree must hold
// at most one port, every ECU once by name, only PIDs of visible
// definitions, and after each tick every row with children must show their
// common state (2 when they differ).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "can/dbc/DbcReader.h"
#include "can/import/ImportObdiiModel.h"
#include "zarn/base/Exception.h"

namespace {

using Node = can::ImportObdiiModel::Node;

void collect(Node* node, std::vector<Node*>& nodes)
{
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        nodes.push_back(at);
        for (const auto& child : at->children())
            pending.push_back(child.get());
    }
}

void checkStates(const std::vector<Node*>& nodes)
{
    for (const Node* node : nodes) {
        if (node->childCount() == 0)
            continue;
        int common = node->child(0)->value.checkState;
        for (const auto& child : node->children())
            if (child->value.checkState != common)
                common = 2;
        if (node->value.checkState != common)
            fuzz::fail("a row does not show its children's common state");
    }
}

void checkTree(const can::ImportObdiiModel& model)
{
    if (model.root()->childCount() > 1 || model.ports().size() > 1 || model.portNodes().size() > 1)
        fuzz::fail("a database gave more than one port");
    if (model.portNodes().empty())
        return;
    const Node* port = model.portNodes()[0];
    std::set<std::string> names;
    for (const auto& ecu : port->children()) {
        if (ecu->value.kind != can::ImportObdiiNode::Ecu || ecu->value.ecu == nullptr)
            fuzz::fail("a port's child is no ECU");
        if (!names.insert(ecu->value.ecu->name).second)
            fuzz::fail("two ECUs of one name");
        for (const auto& pid : ecu->children())
            if (pid->value.kind != can::ImportObdiiNode::Pid || pid->value.pidInfo.hidden != 0)
                fuzz::fail("an ECU's child is no visible PID");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size > 1u << 20)
        return 0;
    // The last bytes, when there are some, choose the ticks: the text is
    // whatever comes before a NUL.
    const std::string data(reinterpret_cast<const char*>(input), size);
    const size_t cut = data.find('\0');
    const std::string text = data.substr(0, cut);
    const std::string ticks = cut == std::string::npos ? std::string() : data.substr(cut + 1);

    auto definitions = std::make_unique<can::ImportDbcModel>();
    try {
        if (!sdb::dbc::parse(definitions->database(), text.data(), static_cast<uint32_t>(text.size())))
            return 0;
    } catch (const sdb::narrow_cast_error&) {
        return 0;
    }
    if (!definitions->hasNetworks())
        return 0;
    definitions->buildTree();
    can::ImportObdiiModel model;
    model.loadCanDefinitions(std::move(definitions));
    checkTree(model);

    std::vector<Node*> nodes;
    collect(model.root(), nodes);
    for (size_t i = 0; i + 1 < ticks.size() && i < 64; i += 2) {
        Node* node = nodes[static_cast<uint8_t>(ticks[i]) % nodes.size()];
        model.setCheckState(node->value, ticks[i + 1] & 1);
        checkStates(nodes);
    }
    model.countSelectedPids();
    for (const auto& [pid, count] : model.pidCounts())
        if (count <= 0 || static_cast<size_t>(count) > nodes.size())
            fuzz::fail("a PID count out of range");
    for (int pid = 0; pid < 0x110; ++pid)
        (void)model.isPidDefined(pid), (void)model.pidLabel(pid);
    return 0;
}
