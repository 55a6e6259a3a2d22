#pragma once
// The log of an ECU logger as its ECU definition describes it: every option
// named "log code N" holds the data code the controller records in slot N;
// each slot becomes a source, and every parameter whose memory overlaps the
// slot an output with its conversion.

#include <cstdint>
#include <vector>

#include "zarn/base/String.h"
#include "zarncom/values/EcuComCode.h"

namespace zarncom {
class Option;
class Parameter;
class Zin;
} // namespace zarncom

namespace qmr {

class LoggerSetupStu;

struct EcuLogGroup {
    zarncom::Option* option = nullptr;
    // The log code number - 1.
    int32_t index = 0;
    zarncom::EcuComCode code;
    int32_t address = 0;
    uint32_t byteSize = 0;
    int32_t addressKind = 0;
    std::vector<zarncom::Parameter*> members;
};

// "^log code ([0-9]+)$" without regard to case.
class LogCodeMatcher {
public:
    bool matches(const zarn::String& name);
    uint32_t number() const noexcept { return number_; }

private:
    uint32_t number_ = 0;
};

class EcuLogLayout {
public:
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kV006 = 2;
    static constexpr int32_t kQv80 = 3;
    static constexpr int32_t kUnrecognised = -1;

    explicit EcuLogLayout(zarncom::Zin& definition);

    // One source per slot and one output and scalar per member, into the setup's file.
    void fill(LoggerSetupStu& setup) const;
    // "ECU Log 1", "ECU Fast 1", "ECU Medium 1" or "ECU Slow 1".
    zarn::String groupName(int32_t index) const;

    int32_t logType() const noexcept { return logType_; }
    int32_t fastCount() const noexcept { return fastCount_; }
    int32_t mediumCount() const noexcept { return mediumCount_; }
    const std::vector<EcuLogGroup>& groups() const noexcept { return groups_; }

private:
    void readGroups(zarncom::Zin& definition);
    void readLogType(const zarncom::Zin& definition);

    int32_t logType_ = kNormal;
    std::vector<EcuLogGroup> groups_;
    int32_t fastCount_ = 0;
    int32_t mediumCount_ = 0;
};

} // namespace qmr
