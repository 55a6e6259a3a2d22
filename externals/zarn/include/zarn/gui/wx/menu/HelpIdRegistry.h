#pragma once
// The process-wide table of help identifiers: each narrow name has its user
// texts and help context (HelpIdData). The built-in table is loaded at
// start-up, then a table file beside the program, whose entries override
// single texts of the built-in ones.

#include <cstdint>
#include <map>
#include <string>

#include "zarn/resource/HelpIdData.h"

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
    // Merges one XML table (see HelpXmlParser).
    void load(const char* begin, const char* end);

    const Map& entries() const noexcept { return entries_; }

private:
    Map entries_;
};

// The process registry's record for the name, made when missing; window
// constructors declare their identifiers with it.
HelpIdData& helpId(const std::string& name);

// Reads a help table:
//   <resources><item id="name"><title/><tip/><status/><help/><context/></item>...</resources>
// (the name may also come as an <id> element). In the texts "&amp;" and
// "&tab;" (written "&amp;amp;" and "&amp;tab;" in the file) stand for "&"
// and a tab. Each item goes to HelpIdRegistry::parseEntry. A table that is
// not well formed throws zarn::Exception "Failed to parse help xml line %0 col %1".
class HelpXmlParser {
public:
    HelpXmlParser(HelpIdRegistry& registry, const char* begin, const char* end);
    void parse();

private:
    HelpIdRegistry& registry_;
    const char* begin_;
    const char* end_;
};

} // namespace zarn::gui::wx
