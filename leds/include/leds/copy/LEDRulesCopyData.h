#pragma once
// LED groups and rules on their way through the clipboard: a small store
// document of its own whose copy-data item holds copies of the copied groups
// (with their rules) and of rules copied without their group. Pasting copies
// them into a setup under names that do not clash, as one step.

#include <opalite/CopyData.h>
#include <opalite/Session.h>

#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"

#include <string>

namespace leds {

class LEDRulesModel;

class LEDRulesCopyData {
public:
    // The private clipboard format the saved document travels under.
    static constexpr const char* kClipboardFormat = "LEDRulesCopyData-CA013813419D";

    // The model copied from or pasted into (not owned; none is fine for a
    // carrier that is only read and written). Opalite5::Exception when the
    // store cannot make the document.
    explicit LEDRulesCopyData(LEDRulesModel* model = nullptr);
    LEDRulesCopyData(const LEDRulesCopyData&) = delete;
    LEDRulesCopyData& operator=(const LEDRulesCopyData&) = delete;
    ~LEDRulesCopyData();

    // Copies the selected groups whole, and each selected rule whose group is
    // not selected by itself, in selection order; other rows are ignored.
    void copySelection(const zarn::ModelSelection& selection);

    // Replaces the document by the clipboard's copy data of the format; false
    // when it offers none or they are no valid copy data (the reason reported).
    bool readFromClipboard(const std::string& format = kClipboardFormat);
    // Puts the document on the clipboard (zarn::Clipboard) as data of the
    // format; false when there is no clipboard or it refused the data.
    bool writeToClipboard(const std::string& format = kClipboardFormat);

    // Copies the carrier's groups after the setup's groups and its rules to
    // the end of the target's group (the first group for an invalid index) as
    // one step "Paste LED Rules/Groups"; answers the pasted rows. Parts of a
    // copied subtree that are no LED rule part are left out, with a warning.
    zarn::ModelSelection paste(const zarn::ModelIndex& target);

    Opalite5::Session& session() noexcept { return session_; }

private:
    // Removes what no LED group or rule holds; the count removed.
    std::size_t dropForeignItems();

    LEDRulesModel* model_;
    Opalite5::Session session_;
};

} // namespace leds
