#pragma once
// The audit page of a setup: an HTML page whose Mermaid graph shows how the
// outputs, their groups, the items they reference and the gauges that show
// them hang together. Written without a window; the main frame opens it.

#include <string>

#include "zarn/base/String.h"

class Setup;
class SetupItem;

namespace zarn {
class ISettings;
}

namespace vantic::audit {

// Where the page fetches Mermaid from. The script is pinned to one release;
// with an integrity value the browser refuses a script that differs.
struct AuditPageSources {
    zarn::String styleSheet;
    zarn::String script;
    // "sha384-..." as the script's publisher gives it; empty: no check.
    zarn::String scriptIntegrity;

    // The settings "Audit/mermaid_style_sheet", "Audit/mermaid_script" and
    // "Audit/mermaid_script_integrity", else the built-in addresses.
    static AuditPageSources fromSettings(const zarn::ISettings* settings);
};

// The page's text (UTF-8, a line feed after every line) for the tree under root.
std::string auditPageText(const SetupItem& root, const AuditPageSources& sources);

// "<stem>.htm", or "audit.htm" for a setup never saved.
zarn::String auditFileName(const zarn::String& setupPath);

// Writes the page of the setup into "Audit" below the documents folder given
// (created when missing) and gives its path; throws zarn::Exception naming
// the folder or file and the reason when it cannot, leaving no page behind.
zarn::String writeAuditPage(const Setup& setup, const zarn::String& documentsFolder,
                            const AuditPageSources& sources);

} // namespace vantic::audit
