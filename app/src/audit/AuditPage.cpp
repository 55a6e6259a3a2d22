/*
 * Turns the item tree of a setup into an HTML page with a Mermaid graph and writes it below a
 * documents folder. writeAuditPage takes the root item, has auditPageText build the whole text in
 * memory, and only then touches the disk. Within the text, an AuditWriter walks the outputs once,
 * appending nodes and edges to the shared string while it collects the referenced items and
 * gauges, whose nodes follow after the walk. Nodes and edges meet through ids handed out per store
 * item, so one writer has to produce the entire graph. Failures surface as zarn::Exception with a
 * translated message.
 */
#include "audit/AuditPage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "opalite5/IdentifierNames.h"
#include "opalite5/Identifiers.h"
#include "setup/document/Setup.h"
#include "setup/document/SetupNode.h"
#include "zarn/base/Exception.h"

#include "zarn/base/Format.h"
#include "zarn/base/SystemPath.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"

namespace vantic::audit {

using zarn::String;

namespace {

constexpr uint16_t kFirstSlot = 1;
constexpr uint16_t kLastSlot = 64;
// Kept outside the 1 to 64 range on purpose: write draws this slot itself, with another node shape
// and the edge running the other way.
constexpr uint16_t kSourceSlot = 65;
// Only the first entries of the identifier table name item types.
constexpr size_t kNamedTypes = 231;

const char16_t kDefaultStyleSheet[] = u"https://cdn.jsdelivr.net/npm/mermaid@11.4.1/dist/mermaid.min.css";
const char16_t kDefaultScript[] = u"https://cdn.jsdelivr.net/npm/mermaid@11.4.1/dist/mermaid.min.js";

// Text inside a node's quotes: Mermaid's entity codes for what would end the
// quotes or read as markup, so neither the graph nor the page breaks; a line
// break would end the statement and becomes a blank.
std::string mermaidText(std::string_view text)
{
    // A single pass, so the '#' that starts an entity code is not escaped again. The text A "B" #1
    // becomes A #quot;B#quot; #35;1.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '"': out += "#quot;"; break;
        case '#': out += "#35;"; break;
        case '<': out += "#lt;"; break;
        case '>': out += "#gt;"; break;
        case '&': out += "#amp;"; break;
        case '\n':
        case '\r': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

// For values placed between double quotes in the page head. Line breaks are dropped rather than
// turned into blanks, since a blank would change an address. UTF-8 bytes above ASCII pass through
// unchanged. Example: x?a=1&b=2 becomes x?a=1&amp;b=2.
std::string htmlAttribute(const String& value)
{
    std::string out;
    for (const char c : zarn::toUtf8(value)) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\n':
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

std::string textOf(const SetupItem& item, uint16_t vid)
{
    std::string text;
    item.getUtf8(vid, text);
    return text;
}

// The name, with " [units]" when the units are not empty.
std::string labelOf(const SetupItem& item)
{
    std::string label = textOf(item, VID_NAME);
    const std::string units = textOf(item, VID_UNITS);
    if (!units.empty())
        label += " [" + units + "]";
    return label;
}

// Holds the state of one graph: the ids given so far and the items still waiting for their node.
// It keeps a reference to the output string, which must outlive it.
class AuditWriter {
public:
    explicit AuditWriter(std::string& out) : out_(out) {}

    // The same store item always gets the same number, whichever wrapper reaches it.
    std::string id(const SetupItem& item)
    {
        // The wrapper's own address serves as key only when there is no store item behind it.
        // addOnce picks its key the same way, and the two must stay in step, or an item could get
        // one id but two nodes.
        const void* key = item.storeItem() != nullptr ? static_cast<const void*>(item.storeItem())
                                                      : static_cast<const void*>(&item);
        // emplace leaves an existing entry alone, so next_ moves on only for a new key. Numbers
        // are written in hex: the tenth item is _A, the twenty-sixth _1A. The underscore keeps an
        // id from starting with a digit.
        auto [it, added] = ids_.emplace(key, next_);
        if (added)
            ++next_;
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "_%X", it->second);
        return buffer;
    }
    void node(const std::string& id, const char* open, const std::string& text, const char* close)
    {
        // The text is escaped here, so callers pass it raw; escaping it beforehand would show the
        // entity codes in the graph. The id and the brackets go out as they are.
        out_ += id + open + "\"" + mermaidText(text) + "\"" + close + "\n";
    }
    void edge(const std::string& from, const std::string& to) { out_ += from + " --> " + to + "\n"; }

    // Each item once, in the order first met.
    static void addOnce(std::vector<zarn::RCPtr<SetupItem>>& set, std::map<const void*, bool>& seen,
                        const zarn::RCPtr<SetupItem>& item)
    {
        const void* key = item->storeItem() != nullptr ? static_cast<const void*>(item->storeItem())
                                                       : static_cast<const void*>(item.get());
        if (seen.emplace(key, true).second)
            set.push_back(item);
    }

    // Draws an edge from each referenced item to its holder, so the arrow follows the value into
    // the output or group that uses it. Empty slots are skipped.
    void references(const SetupItem& holder, const std::string& holderId)
    {
        for (uint16_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            const zarn::RCPtr<SetupItem> target = holder.getReference(slot);
            if (!target)
                continue;
            // Outputs get their node from the loop in write, so they are left out here. The edge
            // is still drawn, and may name an output whose node comes later; Mermaid joins the two
            // by id.
            if (target->tid() != TID_OUTPUT)
                addOnce(referenced_, referencedSeen_, target);
            edge(id(*target), holderId);
        }
    }

    void write(const SetupItem& root)
    {
        // The order of the tree decides ids and statements, so an unchanged tree gives the same
        // graph text each time.
        const int outputs = root.itemCount(TID_OUTPUT);
        for (int i = 0; i < outputs; ++i) {
            const zarn::RCPtr<SetupItem> output = root.item(TID_OUTPUT, i);
            if (!output)
                continue;
            const std::string outputId = id(*output);
            const std::string label = labelOf(*output);
            node(outputId, "(", label, ")");
            references(*output, outputId);
            const int groups = output->itemCount(TID_GROUP);
            for (int j = 0; j < groups; ++j) {
                const zarn::RCPtr<SetupItem> group = output->item(TID_GROUP, j);
                if (!group)
                    continue;
                const std::string groupId = id(*group);
                // Groups are labelled by their index below the output, counted from 0. The second
                // group of an output "Fuel" with units "%" reads "Fuel [%]:Group.1".
                node(groupId, "[", label + ":Group." + std::to_string(j), "]");
                edge(outputId, groupId);
                references(*group, groupId);
            }
            // The type name, when the table has one for the tid, goes before the source's name.
            // Here the arrow leaves the output, unlike the edges drawn by references.
            if (const zarn::RCPtr<SetupItem> source = output->getReference(kSourceSlot)) {
                std::string text = textOf(*source, VID_NAME);
                if (const char* type = typeName(source->tid()))
                    text = std::string(type) + ": " + text;
                const std::string sourceId = id(*source);
                node(sourceId, "[/", text, "/]");
                edge(outputId, sourceId);
            }
            std::vector<zarn::RCPtr<SetupItem>> referrers;
            output->referrers(referrers);
            for (const zarn::RCPtr<SetupItem>& record : referrers) {
                // A reference is a record below the item that holds it.
                const zarn::RCPtr<SetupItem> referrer =
                    record && record->tid() == TID_REFERENCE ? record->parentItem() : record;
                if (!referrer || referrer->tid() != TID_GAUGE)
                    continue;
                // The gauge gets one node however often it turns up, but each record adds its own
                // edge, so a gauge that refers to the output twice has two arrows.
                addOnce(gauges_, gaugesSeen_, referrer);
                edge(outputId, id(*referrer));
            }
        }
        // These lists are complete only once all outputs have been visited. Their ids were already
        // given when the edges were drawn, so id() returns the same ones here.
        for (const zarn::RCPtr<SetupItem>& item : referenced_)
            node(id(*item), "[", labelOf(*item), "]");
        for (const zarn::RCPtr<SetupItem>& gauge : gauges_)
            node(id(*gauge), "{{", "Gauge: " + labelOf(*gauge) + " - screen " + std::to_string(screenOf(*gauge)), "}}");
    }

private:
    static const char* typeName(uint16_t tid)
    {
        // The smaller of both sizes bounds the search, so a shorter table is not read past its
        // end. Null tells the caller to show the name without a type.
        const auto records = op5::identifierRecords();
        const size_t count = std::min(records.size(), kNamedTypes);
        for (size_t i = 0; i < count; ++i) {
            if (records[i].id == tid)
                return records[i].name;
        }
        return nullptr;
    }
    // The number of the screen page above the gauge, -1 without one. The
    // climb is bounded by the tree's depth, which a file cannot make endless.
    static int screenOf(const SetupItem& gauge)
    {
        // Starts at the parent and takes the nearest screen page on the way up. Running out of
        // parents and reaching the bound both give -1, which the label then shows as "screen -1".
        zarn::RCPtr<SetupItem> item = gauge.parentItem();
        for (int depth = 0; item && depth < 4096; ++depth) {
            if (item->tid() == TID_SCREEN_PAGES) {
                uint16_t number = 0;
                item->getValue(VID_IDNUM, &number, sizeof number);
                return number;
            }
            item = item->parentItem();
        }
        return -1;
    }

    std::string& out_;
    std::map<const void*, unsigned> ids_;
    unsigned next_ = 1;
    std::vector<zarn::RCPtr<SetupItem>> referenced_, gauges_;
    std::map<const void*, bool> referencedSeen_, gaugesSeen_;
};

// The message needs two placeholders: %0 takes the path, %1 the system's text for the error
// number.
[[noreturn]] void fail(const char16_t* what, const String& path, int err)
{
    throw zarn::Exception(zarn::translate(what).arg(path).arg(zarn::systemErrorText(err)));
}

} // namespace

AuditPageSources AuditPageSources::fromSettings(const zarn::ISettings* settings)
{
    AuditPageSources sources{kDefaultStyleSheet, kDefaultScript, String()};
    if (settings == nullptr)
        return sources;
    // The value already held is passed as the default, so a key that is not set keeps the built-in
    // address, and the integrity stays empty.
    const auto read = [settings](const char16_t* key, String& value) {
        const zarn::Variant stored = settings->valueForKey(key, zarn::Variant(value));
        value = stored.toString();
    };
    read(u"Audit/mermaid_style_sheet", sources.styleSheet);
    read(u"Audit/mermaid_script", sources.script);
    read(u"Audit/mermaid_script_integrity", sources.scriptIntegrity);
    return sources;
}

std::string auditPageText(const SetupItem& root, const AuditPageSources& sources)
{
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n";
    out += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + htmlAttribute(sources.styleSheet) + "\">\n";
    out += "<script src=\"" + htmlAttribute(sources.script) + "\"";
    // The crossorigin attribute belongs with the integrity value: for a script from another host,
    // browsers can check the hash only on a CORS request.
    if (!sources.scriptIntegrity.empty())
        out += " integrity=\"" + htmlAttribute(sources.scriptIntegrity) + "\" crossorigin=\"anonymous\"";
    out += "></script>\n";
    out += "<script>mermaid.initialize({\n    startOnLoad:true,\n});</script>\n";
    out += "</head>\n<body>\n<pre class=\"mermaid\">\ngraph LR;\n";
    // The writer appends to the same string, so this must stand between the opening and the
    // closing of the pre element, which Mermaid reads when the page loads.
    AuditWriter(out).write(root);
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

String auditFileName(const String& setupPath)
{
    // Folder and extension of the setup are dropped: /a/tune.x gives tune.htm.
    if (setupPath.empty())
        return u"audit.htm";
    return zarn::fileStem(setupPath) + u".htm";
}

String writeAuditPage(const Setup& setup, const String& documentsFolder, const AuditPageSources& sources)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        throw zarn::Exception(zarn::translate(u"The setup has no items to audit."));
    const std::string text = auditPageText(*root, sources);
    const String folder = zarn::joinPath(documentsFolder, u"Audit");
    const String path = zarn::joinPath(folder, auditFileName(setup.path()));
    // Either path may have no form the system accepts; that is reported as EINVAL before a folder
    // is created.
    const std::optional<std::string> folderBytes = zarn::systemPath(folder), pathBytes = zarn::systemPath(path);
    if (!folderBytes || !pathBytes)
        fail(u"Failed to create \"%0\": %1", path, EINVAL);
    std::error_code ec;
    // The error_code overload does not throw for file system errors, so they can be reported with
    // the folder's name. A folder that already exists is no error.
    std::filesystem::create_directories(*folderBytes, ec);
    if (ec)
        fail(u"Failed to create \"%0\": %1", folder, ec.value());
    // Through a temporary file moved over the page once complete, so a
    // failed write leaves the older page as it was.
    zarn::writeFileAtomically(
        path, [&](zarn::TStream& out) { out.write(text.data(), text.size()); },
        [&](zarn::AtomicWriteStep, const zarn::Exception& e) {
            throw zarn::Exception(zarn::translate(u"Failed to write \"%0\": %1").arg(path).arg(e.message()));
        });
    return path;
}

} // namespace vantic::audit
