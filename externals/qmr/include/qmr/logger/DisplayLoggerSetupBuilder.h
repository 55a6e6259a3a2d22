#pragma once
// The display setup a display logger's logger setup is saved as: the newest
// base fragment of the program's data folder ("setup/qd10frags/..."),
// completed by generated screens, logging rates and schedule, calibration
// scalars, alarm links, keypad navigation and a record of the inputs. Without
// a base fragment every save is refused with "No base QD10 fragment".

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "opalite/Session.h"
#include "qmr/channels/SampleBuffer.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace qmr {

struct FragmentFile {
    zarn::String name;
    zarn::String path;
    uint64_t lastWriteTime = 0;
    uint8_t flag = 0;
};

// A catalogue entry in use, with the fragment opened on first need.
struct FragmentSelection : FragmentFile {
    std::shared_ptr<Opalite5::LegacySession> session;
};

struct FragmentAlarm {
    zarn::String name;
    uint8_t comparator = 0;
};

struct OptionalScreen {
    zarn::String name;
    uint32_t screenId = 0;
};

struct FragmentChannel {
    zarn::String name;
    uint32_t kind = 0;
};

// One output name the fragments offer, parsed as "display name (label)";
// "min " and "max " display names are the extremes of their base name.
struct DisplayLoggerOutput {
    bool labelled = false;
    bool primary = false;
    uint32_t kind = 0;
    zarn::String fullName;
    zarn::String displayName;
    zarn::String baseName;
    zarn::String label;
    uint32_t minMaxKind = 0; // 0 none, 1 minimum, 2 maximum

    // The names, label and kind of a full name; labelled when the label is
    // not empty. Kind and primary are the caller's.
    static DisplayLoggerOutput parse(const zarn::String& fullName);
};

// The inputs a build uses. The program keeps the defaults: it offers no
// editing of them.
struct DisplayLoggerSettings {
    double rpmMinimum = 0;
    double rpmMaximum = 8000;
    bool rpmFlag = false;
    double shiftStart = 5000;
    double shiftEnd = 8000;
    std::vector<int32_t> screenOrder;
    uint16_t logMode = 0;
    zarn::String mode1StartChannel;
    zarn::String mode2StartChannel;
    zarn::String mode2StopChannel;
    std::map<zarn::String, double> thresholds;
    uint32_t throttleLow = 0;
    uint32_t throttleHigh = 4000;
    uint32_t steerLow = 2000;
    uint32_t steerHigh = 4000;
    uint32_t rpmPulses = 2;
    uint32_t frontWheelPulses = 16;
    uint32_t rearWheelPulses = 16;
    double frontCircumference = 1.85;
    double rearCircumference = 1.85;
    bool gearFromChannel = false;
    std::array<uint32_t, 9> gearValues{};
    std::array<bool, 9> gearEnabled{true, true, true, true, true, true, true, false, false};
    zarn::String gearChannel;
};

struct LogScheduleEntry {
    zarn::String name;
    uint8_t type = 0;
    uint8_t id = 0;
};

// The inputs the display logs, by rate code: list 3 in every one of ten
// slots, list 4 in every second, 5 in every fifth, 6 in every tenth.
class LogSchedule {
public:
    static constexpr size_t kCodes = 7;

    // Ignored for codes above 6 and for a name the list already holds.
    void add(uint32_t code, const LogScheduleEntry& entry);
    const std::vector<LogScheduleEntry>& list(size_t code) const { return lists_.at(code); }
    // The ten slots, each ended by 0x00FF, then 0xFFFF; an entry is
    // type * 256 + id.
    void encode(SampleBuffer<uint16_t>& words) const;

private:
    std::array<std::vector<LogScheduleEntry>, kCodes> lists_;
};

// One row of the gear position table: input value -> gear slot.
struct GearTableRow {
    uint32_t input = 0;
    uint32_t slot = 0;

    bool operator==(const GearTableRow&) const = default;
};

// The gear position table of the enabled slots (numbered from 1), sorted by
// value, switching half way between neighbours; empty when none is enabled.
std::vector<GearTableRow> gearPositionTable(const std::array<uint32_t, 9>& values,
                                            const std::array<bool, 9>& enabled);

// The rate code of a display name in lower case; 5 for names the table lacks.
uint8_t displayLoggerRateCode(const zarn::String& lowerName);

// Colour of the outputs of a fragment kind on generated screens.
uint32_t displayLoggerKindColour(uint32_t kind);

class DisplayLoggerSetupBuilder {
public:
    // The equipment every generated document is for.
    static constexpr uint16_t kEquipment = 23;
    // Log indices are one byte: the 257th CAN source would repeat the first.
    static constexpr uint32_t kLogIndexCount = 256;

    explicit DisplayLoggerSetupBuilder(DisplayLoggerSettings settings = {});
    DisplayLoggerSetupBuilder(const DisplayLoggerSetupBuilder&) = delete;
    DisplayLoggerSetupBuilder& operator=(const DisplayLoggerSetupBuilder&) = delete;
    ~DisplayLoggerSetupBuilder();

    // Scans the fragment folders below getAppDataDirectory(), then selects
    // the newest base.
    void loadFragments();
    // Scans the folders below the data folder given.
    void loadFragmentsFrom(const zarn::String& dataFolder);
    void selectNewestBase();
    void selectBase(const FragmentFile& entry);

    // Generates the document into the session, which is made empty first;
    // false, with the reason on the message signal, when there is no usable
    // base fragment.
    bool build(Opalite5::LegacySession& target);
    // Builds and saves to the path; saveAs keeps the path on success. A
    // failed build or save writes nothing.
    bool saveAs(const zarn::String& path);
    bool saveCopy(const zarn::String& path);
    const zarn::String& path() const noexcept { return path_; }
    void setNotes(const zarn::String& text) { notes_ = text; }
    const zarn::String& notes() const noexcept { return notes_; }

    const std::vector<FragmentFile>& baseFragments() const noexcept { return catalogues_[0]; }
    const std::vector<FragmentFile>& serialFragments() const noexcept { return catalogues_[1]; }
    const std::vector<FragmentFile>& canFragments() const noexcept { return catalogues_[2]; }
    const std::vector<FragmentFile>& auxiliaryCanFragments() const noexcept { return catalogues_[3]; }
    const FragmentSelection& baseSelection() const noexcept { return base_; }
    const std::vector<DisplayLoggerOutput>& outputs() const noexcept { return outputs_; }
    const std::vector<FragmentAlarm>& alarms() const noexcept { return alarms_; }
    const std::vector<OptionalScreen>& optionalScreens() const noexcept { return optionalScreens_; }
    const DisplayLoggerSettings& settings() const noexcept { return settings_; }

    // Failures, as texts.
    zarn::Signal<const zarn::String&> message;

private:
    class Generation;
    friend class Generation;

    void loadBase();
    void rebuildOutputs();
    void readChannels(FragmentSelection& selection, uint32_t kind, bool base);
    void writeRecord(Opalite5::LegacySession& target);
    void writeConfiguration(OP5_ITEM configuration) const;
    bool save(const zarn::String& path);

    zarn::String path_;
    std::vector<FragmentAlarm> alarms_;
    std::vector<OptionalScreen> optionalScreens_;
    std::array<std::vector<FragmentFile>, 4> catalogues_;
    std::vector<FragmentChannel> channels_;
    DisplayLoggerSettings settings_;
    std::vector<DisplayLoggerOutput> outputs_;
    zarn::String notes_;
    FragmentSelection base_;
    FragmentSelection serial_;
    FragmentSelection can_;
    std::vector<FragmentSelection> auxiliary_;
    // Why the base fragment did not open; empty when it did.
    zarn::String baseFailure_;
    uint8_t logIndex_ = 0;
    uint32_t logIndicesGiven_ = 0;
};

} // namespace qmr
