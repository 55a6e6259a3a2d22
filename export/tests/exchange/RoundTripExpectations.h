/*
 * Compares a finished RoundTrip with a table of known losses and expects nothing beyond them. The
 * table is used twice: documentAllowance turns its document patterns into the predicate roundTrip
 * accepts, and expectWhole strikes each row's message and lines from copies of the trip's results.
 * Whatever stays in those copies fails the test, and so does a row that finds nothing to strike.
 * Both functions choose rows by the setup's file name, so the two calls for one trip need the same
 * name.
 */
#pragma once
// What the round trip of a setup is held to: the export names what cannot
// travel, and only that is missing; the import names nothing; the
// documents and the stores are the same. The table holds what cannot travel
// of the setups the project keeps, each with its reason.

#include "RoundTripOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace exchangetest {

// What a setup holds that a document cannot carry: the export names it once
// with the message, and the items and values that match `lost` stay
// behind; those that match `gained` the new setup the import starts from
// has instead, and the lines of the documents that match `document` say
// so. Each with the reason it cannot travel.
struct CannotTravel {
    // Compared for equality with the name the caller passes; several rows may share a setup, and
    // each is then held to its own message and its own differences.
    const char* setup;
    // The whole log line, severity prefix included, compared as plain text and not as a pattern.
    const char* exportMessage;
    // A pattern for the whole line, tried on the lost items, lost values, changed values and order
    // changes. An item's line is its bare path and a value's line is the path, a space and the
    // value, so a tail of ( .*)? takes both. Null takes nothing.
    const char* lost;
    // Tried only on the gained items and gained values; null when the import adds nothing in place
    // of the loss.
    const char* gained;
    // Tried on the lines of both documents, those lost and those gained, so one pattern has to
    // cover the old and the new wording.
    const char* document;
    const char* why;
};

// The table is built at the first call and lives until the program ends, so the reference stays
// good for every caller.
inline const std::vector<CannotTravel>& cannotTravel()
{
    // The ~ in the raw strings lets a pattern contain a bracket followed by a quote, as (Gauge
    // Reader|Bar Tacho)" does, which would end a plain raw string. Rows of one setup are applied
    // from top to bottom and each takes its lines away, so a wide pattern placed early can leave a
    // later row with nothing to match. The closing quote keeps names apart: "Loop A" does not
    // match "Loop A sensor".
    static const std::vector<CannotTravel> table{
        {"channels-demo.ovkvx7.zvs",
         "WARNING: Channel 'Gradient 1' is in no list of the setup and nothing reads it: it does not travel",
         R"~(/EQUIP_VX24#0/TID_OUTPUT "Gradient 1"( .*)?)~", nullptr, nullptr,
         "the channels section holds the channel list's channels and the chains their modifiers; a colour "
         "map that no list shows and nothing reads is in neither"},
        {"legacy-ring.vx24.zvs",
         "WARNING: Channel 'Loop A' is in no list of the setup and nothing reads it: it does not travel",
         R"~(.*(TID_OUTPUT|TID_SOURCE of) "Loop A"( .*)?)~", nullptr, nullptr,
         "a ring of a CAN source and two outputs reading each other is no channel of the channel list"},
        {"legacy-ring.vx24.zvs",
         "WARNING: Channel 'Loop B' is in no list of the setup and nothing reads it: it does not travel",
         R"~(.*TID_OUTPUT "Loop B"( .*)?)~", nullptr, nullptr, "as above"},
        {"legacy-ring.vx24.zvs",
         "WARNING: Sensor 'Loop A sensor' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "Loop A sensor"( .*)?)~", nullptr, nullptr, "as above"},
        {"legacy-ring.vx24.zvs",
         "WARNING: Sensor 'Loop B sensor' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "Loop B sensor"( .*)?)~", nullptr, nullptr, "as above"},
        {"orphaned.vx24.zvs",
         "WARNING: CAN Port 2 is not a port of the VX24: it and its CAN channels do not travel",
         R"~((/EQUIP_EXTERNAL#1|.*TID_CONNECTION#1|.*TID_OUTPUT "Gauge Source"|.*TID_GAUGE "Gauge Reader")( .*|/.*)?)~",
         R"~(.*/TID_SCREEN_PAGES 1/TID_GAUGE "Bar Tacho"( .*)?)~", R"~(\t*<name value="(Gauge Reader|Bar Tacho)"/>)~",
         "the import fills the ports a new setup of the model has; a gauge that read the port's source "
         "through no input of its own comes back named after its kind, as a gauge of no input is"},
        {"orphaned.vx24.zvs",
         "WARNING: Channel 'Third Source' is in no list of the setup and nothing reads it: it does not travel",
         R"~((/EQUIP_EXTERNAL#2|.*TID_OUTPUT "Third Source")( .*|/.*)?)~", nullptr, nullptr,
         "a source of equipment the model has no CAN port for, and its channel"},
        {"orphaned.vx24.zvs",
         "WARNING: Sensor 'Gauge Source' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "Gauge Source"( .*)?)~", nullptr, nullptr, "as above"},
        {"orphaned.vx24.zvs",
         "WARNING: Sensor 'Third Source' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "Third Source"( .*)?)~", nullptr, nullptr, "as above"},
        {"old-setup.vx24.zvs",
         "WARNING: Sensor 'ODOMETER km sensor' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "ODOMETER km sensor"( .*)?)~", nullptr, nullptr,
         "sensors travel with the channels that use them; the checks' upgrade of the older odometer left "
         "this one behind"},
        {"units.vx24.zvs", "WARNING: Sensor 'Odometer sensor' is used by no channel that travels: it does not travel",
         R"~(.*TID_SCALAR "Odometer sensor"( .*)?)~", nullptr, nullptr, "as above"},
        {"units.vx24.zvs",
         "WARNING: Predefined channel 'Speed Input' comes back with the sensor a new setup gives it: its own "
         "sensor 'Speed Input sensor' does not travel",
         R"~(.*(TID_SCALAR "Speed Input sensor"( .*)?|TID_OUTPUT "Speed Input" ref65->.*))~",
         R"~(.*(TID_SCALAR "Speed Input"( .*)?|TID_OUTPUT "Speed Input" (ref65->.*|VID_SEMANTIC=.*|VID_UNITS_PASSTHROUGH=0)|TID_OUTPUT "Odometer" VID_SEMANTIC=.*|TID_SCREEN_PAGES 0/TID_GAUGE "Odometer"( .*)?))~",
         R"~(\t*<entry>(Odometer|Speed Input)</entry>)~",
         "a predefined channel is the new setup's own, with the sensor, semantic and monitor gauge the "
         "model gives it; the record carries its inputs, units mode and filters"},
        {"logic.vx24.zvs",
         "WARNING: Channel 'No Sensor' refers to a sensor the setup lacks: the reference does not travel",
         R"~(.*TID_OUTPUT "No Sensor" ref65->unresolved .*)~", nullptr, nullptr,
         "a reference to nothing names no item the document could hold"},
        {"legacy.vx24.zvs",
         "WARNING: Maths sensor 'Done sensor' holds no program for the display: the import makes it from the script",
         nullptr, R"~(.*TID_MATHS "Done sensor"/TID_GROUP#\d+( .*)?)~", nullptr,
         "the display runs a maths sensor's program, which the import makes from the script the document "
         "carries"},
    };
    return table;
}

// What the document may part in for the setup: the table's lines.
inline DocumentLines documentAllowance(const std::string& setup)
{
    // Compiled once here, since the predicate runs for every line in which the documents differ.
    std::vector<std::regex> lines;
    for (const CannotTravel& entry : cannotTravel())
        if (setup == entry.setup && entry.document != nullptr)
            lines.emplace_back(entry.document);
    // An empty function, not one that refuses every line: roundTrip tests for it and then accepts
    // equal documents only.
    if (lines.empty())
        return {};
    // The patterns are captured by value because the predicate outlives this call.
    return [lines](const std::string& line) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::regex& pattern) { return std::regex_match(line, pattern); });
    };
}

// The trip's findings, but for what the table says cannot travel; each
// entry of the setup must be named by the export and be what is missing.
inline void expectWhole(const RoundTrip& trip, const std::string& setup)
{
    // Copies, because the rows erase what they account for while the trip stays whole for its
    // findings.
    std::vector<std::string> exportLog = trip.exportLog;
    StoreDifference store = trip.store;
    // This difference is taken over sorted lines, so a line that only moved within the document
    // appears on neither side.
    LineDifference document = trip.documentLines();
    // Removes the lines that match the pattern from end to end and returns how many there were.
    const auto take = [](std::vector<std::string>& lines, const char* pattern) {
        // Spelled as size_t because both returns of the lambda must deduce the same type.
        if (pattern == nullptr)
            return size_t{0};
        const std::regex matching(pattern);
        const auto rest = std::remove_if(lines.begin(), lines.end(),
                                         [&](const std::string& line) { return std::regex_match(line, matching); });
        // Counted before the erase, which invalidates both iterators.
        const size_t taken = static_cast<size_t>(lines.end() - rest);
        lines.erase(rest, lines.end());
        return taken;
    };
    for (const CannotTravel& entry : cannotTravel()) {
        if (setup != entry.setup)
            continue;
        const auto named = std::find(exportLog.begin(), exportLog.end(), entry.exportMessage);
        EXPECT_NE(named, exportLog.end()) << setup << ": the export does not name " << entry.exportMessage;
        // EXPECT_NE lets the test run on, and erasing at end() is undefined. One occurrence goes
        // per row, so a message the export gives twice leaves its second copy to fail below.
        if (named != exportLog.end())
            exportLog.erase(named);
        // A changed value's line starts with the same path and key as a lost one, which is why the
        // lost pattern serves there too. The sum evaluates every call, so all six lists are
        // cleared even when the first already matched.
        const size_t matched = take(store.lostItems, entry.lost) + take(store.lostValues, entry.lost) +
                               take(store.gainedItems, entry.gained) + take(store.gainedValues, entry.gained) +
                               take(store.changedValues, entry.lost) + take(store.reordered, entry.lost);
        // Not counted in matched: a row has to show in the stores, and a difference in the
        // documents alone does not satisfy it.
        take(document.lost, entry.document);
        take(document.gained, entry.document);
        // A row whose loss no longer happens fails here and has to leave the table.
        EXPECT_GT(matched, 0u) << setup << ": nothing differs of what " << entry.exportMessage << " names";
    }
    // Comparing with an empty vector, rather than testing empty(), prints the leftover lines when
    // it fails.
    EXPECT_EQ(exportLog, std::vector<std::string>{}) << setup << ": the export names more than cannot travel";
    // Without an imported setup the stores were never compared and their difference is empty, so
    // this check has to report that case.
    EXPECT_TRUE(trip.imported) << trip.findings();
    EXPECT_EQ(trip.importLog, std::vector<std::string>{}) << setup;
    // What came back travels whole.
    EXPECT_EQ(trip.againLog, std::vector<std::string>{}) << setup;
    EXPECT_TRUE(document.empty()) << setup << ": the documents part in:\n" << describe(document);
    EXPECT_TRUE(store.empty()) << setup << ": the stores differ in " << store.size() << " places:\n"
                               << store.describe();
}


} // namespace exchangetest
