#pragma once
// The simulator tab's read-only choice of the firmware plug-in: the plug-ins
// made for the open setup's display, the best of them chosen unless the
// user's earlier choice is still there. Every refresh looks at the folders
// again, so plug-ins added while the program runs show up.

#include <memory>
#include <vector>

#include "simulator/host/SimPluginScanner.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/combo/ComboBox.h"

class Setup;

namespace simulator {

class SimPluginSelector : public zarn::gui::wx::ComboBox {
public:
    explicit SimPluginSelector(wxWindow* parent, SimPluginScanner scanner = SimPluginScanner());

    // Refreshes for the setup's display names (every plug-in without a setup).
    void setSetup(const std::shared_ptr<Setup>& setup);
    // Lists the scanned plug-ins of those names; all for an empty list.
    void refresh(const std::vector<zarn::String>& names);

    // The chosen plug-in, or null.
    const SimPluginEntry* selectedEntry() const;
    const zarn::String& hostPath() const noexcept { return scanner_.hostPath(); }
    SimPluginScanner& scanner() noexcept { return scanner_; }

private:
    SimPluginScanner scanner_;
    // The dark face draws the hint itself; the toolkit's read-only box does not.
    bool drawsHint_ = false;
};

} // namespace simulator
