#pragma once
// Writes display-logger setup fragments for tests, fuzz seeds and the
// program's sample data: a base fragment is a store document whose root holds
// one display (equipment 23) with its pages, gauges, sources, outputs,
// alarms, scalars and gear function; a comms fragment's root holds a named
// external item and its outputs.

#include <cstdint>
#include <optional>

#include "opalite/Session.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

namespace qmr {
class LoggerSetupStu;
}

namespace qmr::testing {

class DisplayFragmentWriter {
public:
    // The display type of equipment 23, which a base fragment's display carries.
    static constexpr uint16_t kBaseDisplayType = 1;

    // A base fragment (a display item under the root), or a comms fragment
    // (an external item of that name) when externalName is given.
    explicit DisplayFragmentWriter(std::optional<zarn::String> externalName = std::nullopt);

    OP5_ITEM root() const { return session_.root(); }
    // The display item, or the external item of a comms fragment.
    OP5_ITEM equipment() const { return equipment_; }
    // Where outputs go: the display item, or the root of a comms fragment.
    OP5_ITEM outputParent() const { return external_ ? root() : equipment_; }
    Opalite5::LegacySession& session() { return session_; }

    static OP5_ITEM add(OP5_ITEM parent, uint16_t tid) { return StfBuilder::add(parent, tid); }
    static OP5_ITEM addNamed(OP5_ITEM parent, uint16_t tid, const zarn::String& name);
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value)
    {
        StfBuilder::set(item, vid, value);
    }
    static void text(OP5_ITEM item, uint16_t vid, const zarn::String& value) { StfBuilder::text(item, vid, value); }
    // A reference of the slot naming the target by its VID_NAME.
    static void refer(OP5_ITEM owner, uint16_t slot, OP5_ITEM target) { StfBuilder::refer(owner, slot, target); }

    OP5_ITEM page(uint16_t id, const zarn::String& name = {});
    OP5_ITEM gauge(OP5_ITEM page, const zarn::String& name, uint16_t kind);
    // An output of VID_OUTPUT_TYPE 1 whose input (slot 1) and source (slot
    // 65) is the source, when given.
    OP5_ITEM output(const zarn::String& name, OP5_ITEM source = nullptr);
    // A CAN source (VID_CAN_OUTPUT) with the range maximum and, when given, its log index.
    OP5_ITEM canSource(const zarn::String& name, double maximum = 0, std::optional<uint8_t> logIndex = {});
    // A serial source with its id, when given.
    OP5_ITEM serialSource(const zarn::String& name, std::optional<uint16_t> id = {});
    OP5_ITEM alarm(const zarn::String& name, uint8_t comparator, std::optional<double> threshold);
    OP5_ITEM scalar(const zarn::String& name);
    OP5_ITEM function(const zarn::String& name);

    // The fragment the tests build from: the display's main page 0 with its
    // "LOGGER" and "RPM" gauges, pages 1 and 2, an optional page 130, CAN,
    // serial, analogue and speed sources, labelled outputs and their
    // minimum and maximum, two alarms, the five calibration scalars and the
    // gear function.
    static DisplayFragmentWriter testFragment();

    zarn::ByteBuffer image();
    void saveTo(const zarn::String& path);

private:
    Opalite5::LegacySession session_;
    OP5_ITEM equipment_ = nullptr;
    bool external_ = false;
};

// The base fragment's path below a data folder:
// "<data>/setup/qd10frags/qd10/<name>.qd10df".
zarn::String baseFragmentPath(const zarn::String& dataFolder, const zarn::String& name);
// Saves the fragment there (folders made) with the last-write time in
// seconds since 1970 when given.
zarn::String writeBaseFragment(DisplayFragmentWriter& fragment, const zarn::String& dataFolder,
                               const zarn::String& name, std::optional<int64_t> unixTime = {});

// A new setup of a display logger (type 26), made as the program makes it,
// from the test fragment installed as the base of a program installed in the
// folder ("<folder>/bin" the program's folder, "<folder>/share/vantic-studio"
// its data folder).
void buildInstalledDisplayLogger(qmr::LoggerSetupStu& logger, const zarn::String& installFolder);

} // namespace qmr::testing
