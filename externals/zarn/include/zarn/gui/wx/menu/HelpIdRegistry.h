#pragma once
// The process-wide table of help identifiers: each narrow name has its user
// texts and help context (HelpIdData). The built-in table is loaded at
// start-up, then a table file beside the program, whose entries override
// single texts of the built-in ones.

#include <cstdint>
#include <map>
#include <string>

#include "zarn/resource/HelpIdData.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn::gui::wx {

class HelpIdRegistry {
public:
    // Names compare bytewise.
    using Map = std::map<std::string, HelpIdData>;

    // A registry of its own; the program uses instance().
    HelpIdRegistry() = default;
    HelpIdRegistry(const HelpIdRegistry&) = delete;
    HelpIdRegistry& operator=(const HelpIdRegistry&) = delete;

    static HelpIdRegistry& instance();

    // The record of the name, made with default fields when missing.
    HelpIdData& get(const std::string& name);
    // Throws HelpIdNotFoundException "Help ID not found: %0".
    HelpIdData& find(const std::string& name);
    // A new name takes the entry; an existing record takes the entry's
    // non-empty texts and a context of 0 or more.
    void parseEntry(const std::string& name, const HelpIdData& entry);
    // Merges one XML table (see zarn::HelpIndex).
    void load(const char* begin, const char* end);

    const Map& entries() const noexcept { return entries_; }

private:
    Map entries_;
};

// The record the help index gives each identifier.
using HelpEntry = HelpIdData;

// The process registry's record for the name, made when missing; window
// constructors declare their identifiers with it.
HelpIdData& helpId(const std::string& name);

} // namespace zarn::gui::wx

namespace zarn {

// Reads a help index into a registry:
//   <resources translate="yes"><item id="name"><title/><tip/><status/><help/><context/></item>...</resources>
// Texts of title, tip, status and context are the element's text, each <br/>
// a line feed; help keeps the element as XML text. In the texts "&amp;",
// "&tab;", "&nbsp;" and "&apos;" (written "&amp;amp;" and so on in the file)
// stand for "&", a tab, a non-breaking space and "'". Unless the resources
// element says translate="no", text is translated before it is taken.
// Throws zarn::Exception on a malformed text, a missing resources element or
// an item without id; items read before the fault stay in the registry.
class HelpIndex {
public:
    static void load(gui::wx::HelpIdRegistry& registry, const char* begin, const char* end);

private:
    explicit HelpIndex(gui::wx::HelpIdRegistry& registry) : registry_(registry) {}
    void readResources();
    void readItem(XmlNodeId item);
    void readItemFields(XmlNodeId item);
    void translateTextChildren(XmlNodeId element);
    void appendElementText(XmlNodeId element, String& out) const;

    gui::wx::HelpIdRegistry& registry_;
    XmlNodeTable dom_;
    gui::wx::HelpEntry entry_;
    bool translate_ = true;
};

} // namespace zarn
