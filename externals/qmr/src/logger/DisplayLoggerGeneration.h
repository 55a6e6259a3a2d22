#pragma once
// The steps that turn the copied base fragment into a display-logger setup,
// working in the new document's equipment item. Private to the builder.

#include <opalite5/op5.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/String.h"

namespace zarn {
class FreeTypeTextMeasure;
}

namespace qmr {

namespace displaylogger {

using stf::readFixed;
using stf::readText;
using stf::writeFixed;

void writeText(OP5_ITEM item, uint16_t vid, const zarn::String& text);
// The new last child of the TID; null when the store refused it.
OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid);
bool sameNoCase(const zarn::String& a, const zarn::String& b);
// The first child of the TID whose 16-bit VID_IDNUM is the id.
OP5_ITEM childWithId(OP5_ITEM parent, uint16_t tid, uint16_t id);

} // namespace displaylogger

class DisplayLoggerSetupBuilder::Generation {
public:
    Generation(DisplayLoggerSetupBuilder& builder, Opalite5::LegacySession& session, OP5_ITEM equipment);
    ~Generation();

    void applyGearPosition();
    void applyScreenSelection();
    void linkGauges();
    void applyOutputRates();
    void applyLogMode();
    void applyAlarms();
    void applyScalars();
    void writeLoggerSchedule();
    void addDiagnosticsPages();
    void addMinMaxPages();
    void applyVisibility();
    void linkKeypadNavigation();

    int32_t bookmarkOutput(const zarn::String& name) const;
    int32_t findOutputByDisplayName(const zarn::String& displayName) const;
    bool linkToDisplayName(OP5_ITEM from, const zarn::String& displayName, uint16_t slot) const;
    zarn::String primaryOutputName(const zarn::String& displayName) const;
    DisplayLoggerOutput* outputByName(const zarn::String& fullName) const;
    uint16_t highestScreenId() const;
    uint16_t nextScreenId() const;

private:
    OP5_ITEM itemOf(int32_t bookmark) const;
    // The equipment item's output of the name, found as the session finds
    // one (no regard to case); null when there is none.
    OP5_ITEM outputNamed(const zarn::String& name) const;
    OP5_ITEM screenPageZero() const;
    OP5_ITEM loggerGauge() const;
    void setOutputRate(const zarn::String& name, uint8_t code);
    // The latest CAN log index met below the item, if any.
    std::optional<uint8_t> propagateRate(OP5_ITEM item, uint8_t code);
    // A CAN source's log index: its own, else the next free one.
    std::optional<uint8_t> canLogIndex(OP5_ITEM source);
    void collectLogInputs(OP5_ITEM item, uint32_t code, LogSchedule& schedule);
    // The targets of the item's input references (slots up to 64), in record order.
    static std::vector<OP5_ITEM> walkTargets(OP5_ITEM item);

    // The items a walk is inside; a reference back to one of them is a loop
    // the walk does not follow.
    class WalkStep {
    public:
        WalkStep(std::vector<OP5_ITEM>& path, OP5_ITEM item) : path_(path) { path_.push_back(item); }
        ~WalkStep() { path_.pop_back(); }
        WalkStep(const WalkStep&) = delete;
        WalkStep& operator=(const WalkStep&) = delete;
        bool onPath(OP5_ITEM item) const { return std::find(path_.begin(), path_.end(), item) != path_.end(); }

    private:
        std::vector<OP5_ITEM>& path_;
    };

    // --- pages ---
    void addPages(const std::vector<DisplayLoggerOutput>& list, const zarn::String& baseTitle, bool minMax);
    void addLegend(OP5_ITEM page, const std::vector<DisplayLoggerOutput>& list);
    void addRow(OP5_ITEM page, const DisplayLoggerOutput& output, size_t index, int x, int y);
    OP5_ITEM addTextGauge(OP5_ITEM page, const zarn::String& name, const zarn::String& text, uint16_t x,
                          uint16_t y, uint32_t colour) const;
    OP5_ITEM addValueGauge(OP5_ITEM page, const zarn::String& name, uint16_t x, uint16_t y, int32_t output,
                           const zarn::String& format, uint32_t colour) const;
    OP5_ITEM addRectangle(OP5_ITEM page, const zarn::String& name, uint16_t x, uint32_t lineColour) const;
    int textWidth(const zarn::String& text);

    DisplayLoggerSetupBuilder& builder_;
    Opalite5::LegacySession& session_;
    const DisplayLoggerSettings& settings_;
    OP5_ITEM equipment_;
    std::unique_ptr<zarn::FreeTypeTextMeasure> measure_;
    std::vector<OP5_ITEM> walking_;
};

// The keypad event of a page for a key, appended as generated pages carry
// it when missing.
OP5_ITEM displayLoggerKeyEvent(OP5_ITEM page, uint8_t key);
void addPageKeys(OP5_ITEM page);

} // namespace qmr
