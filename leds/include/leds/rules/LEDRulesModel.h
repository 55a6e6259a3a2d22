#pragma once
// The display's rule-based LED setup as a tree: the LED groups of the setup,
// the first the group for all screens, with their rules below, in the columns
// Name and Priority. The rules panel drops and sorts through it; the group
// dialog reads a group's screens through pagesOf, as the setup's compiler of
// the rules reads them; the XML exchange writes and reads the whole rule set
// through serialize.

#include <leds/rules/TidTreeModel.h>

#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelSortPolicy.h"

#include <cstdint>
#include <memory>
#include <set>

class SetupModel;

namespace zarn {
class ArchiveXmlDoc;
}

namespace leds {

class LEDRulesSortPolicy : public zarn::ModelSortPolicy {
public:
    // Groups keep the group for all screens first unless sorted by name; rules
    // stay below their own group.
    void sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode) override;
};

class LEDRulesModel : public TidTreeModel, public LEDRulesSortPolicy {
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kPriorityColumn = 1;
    // Drop positions.
    static constexpr int kDropBefore = 0;
    static constexpr int kDropAfter = 1;
    static constexpr int kDropInto = 2;

    // zarn::Exception "All Screens LED group not found in setup." for a setup
    // without any LED group.
    explicit LEDRulesModel(std::shared_ptr<SetupModel> setup);
    ~LEDRulesModel() override;

    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    // The screen pages of a group (0 stands for all screens), as
    // LEDRulesCompiler::groupPages reads them.
    static std::set<uint16_t> pagesOf(const zarn::RCPtr<SetupItem>& group);
    // "Screens: 1, 3" for a group; empty for anything else.
    static zarn::String screensText(const zarn::RCPtr<SetupItem>& item);
    // Writes the groups with their rules and conditions, or merges what is
    // read into the document (nothing is deleted); read rules whose names are
    // taken in any group get a counter.
    void serialize(zarn::ArchiveXmlDoc& archive);

    // zarn::Model
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant columnHeaderValue(const zarn::ModelIndex& index, int role) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    int columnSpan(const zarn::ModelIndex& index) const override;
    // Moves the selected groups and rules before, after or into the target as
    // one step "Insert LED Rules"; the moved rows are new items. False, and
    // nothing changed, without a target item, for a drop into a rule or onto
    // the selection itself. A failure part-way takes the whole step back.
    bool insertSelection(int mode, const zarn::ModelIndex& target, const zarn::ModelSelection& selection,
                         zarn::ModelSelection* result) override;

private:
    void writeArchive(zarn::ArchiveXmlDoc& archive);
    void readArchive(zarn::ArchiveXmlDoc& archive);

    std::shared_ptr<SetupModel> setup_;
    zarn::String groupIcon_;
    zarn::String ruleIcon_;
};

} // namespace leds
