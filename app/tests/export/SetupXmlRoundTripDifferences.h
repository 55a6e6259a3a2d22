/*
 * Two lookups keyed by a setup's file name, built from constants alone: one tells whether the
 * export turns a setup down, the other lists the lines that may differ once a setup has been
 * exported and imported again. A refused setup yields no document to compare, so the second table
 * names none of the refused files. For the rest, rows with an empty name stand beside rows tied to
 * one file, and each row pairs a line pattern with the reason the difference is accepted. Neither
 * lookup changes any state, so they can be called in any order and as often as needed.
 */
#pragma once
// What the XML round trip of the tree's setups is meant to change, each with
// its reason: the document carries what the exchange's sections say, and
// what they leave to the new setup comes back as the new setup makes it.

#include "SetupComparison.h"

#include <string>
#include <vector>

namespace exporttest {

// The setups of a display the display-type table has no row for: the
// export refuses them with "Unknown display type" and writes nothing.
inline const char* refusedSetup(const std::string& name)
{
    // Each row is a file name and its reason, in that order, since the loop below unpacks them by
    // position. The key is the bare name with its full extension and no folder, the form that
    // fs::path::filename() gives. The entries point at string literals, so a returned reason stays
    // valid for the whole run and nobody has to free it. The test
    // SetupOfADisplayWithoutANameIsRefused has its own list of the same two files and does not
    // read this one, so a row added here is not exercised there until its path is added too.
    static const char* const kRefused[][2] = {
        {"can-ids-twb8d.zvs", "a TWB8D setup: the display-type table has no row for the model"},
        {"design-demo.zvs", "a setup of display 7, which the display-type table has no row for"},
    };
    // The binding works because each row is an array of exactly two pointers; a third column would
    // no longer compile. The comparison is between the std::string and the characters of the
    // literal, not between addresses, and it is exact, including case. For "design-demo.zvs" the
    // first row fails, the second matches and its reason is returned. "data/design-demo.zvs" or
    // "Design-Demo.zvs" would match neither row and fall through. The first match wins, so a
    // second row for the same file would never be reached.
    for (const auto& [file, reason] : kRefused)
        if (name == file)
            return reason;
    // Null means that no row names the setup, which is the answer for an unknown or an empty name
    // as well. A caller has to test for it before using the result as text, because building a
    // std::string from a null pointer is undefined behaviour.
    return nullptr;
}

// A row gives the setup's file name, the comparison it applies to, the side the line is on, a
// pattern for the line and the reason. The flag reads from the paired rows: true is a line that
// was there before and is gone, false one that appears afterwards. A changed value therefore needs
// both: VID_AUTO=0 under TID_UNIT_PREFERENCES#0 is listed with true and VID_AUTO=1 with false. The
// rows with an empty name cover only the setup comparison; differences in documents or in the
// import's log are accepted for named files alone, and the log rows are all for messages that
// appear.
inline const std::vector<exchangetest::ExpectedDifference>& roundTripDifferences()
{
    // The lines are those of the setup walk ("path VID=value", "path refN->target"),
    // of the documents and of the import's log.
    using C = exchangetest::Compared;
    // Patterns are kept narrow so that other changes still show. [^/]* stops at the next slash, so
    // "TID_OUTPUT [^/]* VID_RESET_TYPE=0" covers the output's own value but not one of a child
    // item. Fixed values matter too: VID_CONNECTION=0 is accepted as new, VID_CONNECTION=3 is not.
    // The ~ in the raw strings is needed because some patterns contain a bracket followed by a
    // quote, which would end a plain raw string early. A reason of "as above" leans on the row
    // before it, so keep such rows together when inserting or sorting.
    static const std::vector<exchangetest::ExpectedDifference> table{
        // --- every setup: values stored at what the setup reads when they are absent ---
        {"", C::Setup, true, R"~(.*/TID_GAUGE "Text: [^"]*"(#\d+)? VID_DIRECTION=0)~",
         "a new page's number text holds a direction, which no text gauge reads or has as a property"},
        {"", C::Setup, false, R"~(.*/TID_GAUGE "Text: [^"]*"(#\d+)? VID_SIZE[XY]=\d+)~",
         "a text gauge made from the document stores the size its properties give it; a new page's texts "
         "store none and take the same size from their text"},
        {"", C::Setup, false, R"~(.*/TID_OUTPUT [^/]* VID_(IS_UNITS_OVERRIDE|UNITS_PASSTHROUGH)=0)~",
         "the import sets every channel's units mode, whose two flags read as 0 when absent"},
        {"", C::Setup, false, R"~(.*/TID_CONNECTION#\d+ VID_(CAN_LOAD_ENABLED|CONNECTION)=0)~",
         "a port without a termination flag or a rate reads as off and code 0; the import stores what it read"},
        {"", C::Setup, false, R"~(/EQUIP_EXTERNAL#\d+/TID_SOURCE [^/]* VID_CAN_DBC_(START_BIT|DATA_TYPE|LENGTH)=0)~",
         "a signal without a stored start bit, value type or length reads as 0; the import stores what it read"},
        {"", C::Setup, false, R"~(.*/TID_(OUTPUT|SCALAR) [^/]* VID_UNITS="")~",
         "a CAN signal's unit is always set on import, an empty one as none"},
        {"", C::Setup, false, R"~(.*/TID_OUTPUT [^/]* VID_(RESET_TYPE|CAN_OUTPUT)=0)~",
         "a filter's reset trigger and a transmit message's identifier are always written, and stored when read"},
        {"", C::Setup, false, R"~(.*/TID_BIT_STRING [^/]* VID_KEY_ID=1)~",
         "a bit string without a stored match mode takes it from the order of its items; the import stores it"},
        {"", C::Setup, false, R"~(.*/TID_BIT_STRING [^/]*/TID_GROUP#\d+ VID_BITMASK=\d+)~",
         "a bit string's items are stored with all three widths of their mask"},
        {"", C::Setup, false, R"~(.*/TID_SCREEN_PAGES \d+ VID_(BK_RGB|FILL_RGB|FONT|FONT_POINT_SIZE|LINE_RGB|SCREEN_RGB|TEXT_RGB|WARNING_RGB)=.*)~",
         "the page's properties are read in full and stored; the setup's page held none and showed the same defaults"},
        {"", C::Setup, false, R"~(.*/TID_SCREEN_PAGES \d+/TID_GAUGE [^/]* VID_(AUTO|REL_RATE)=1)~",
         "a gauge made anew stores its automatic mark and its rate, which a gauge read without them takes as 1"},
        {"", C::Setup, true, R"~(.*/TID_UNIT_PREFERENCES#0 VID_AUTO=0)~",
         "the document carries no unit preferences: the import's new setup applies them to channels, as a new "
         "setup in the import's form does"},
        {"", C::Setup, false, R"~(.*/TID_UNIT_PREFERENCES#0 VID_AUTO=1)~", "as above"},
        // --- every setup: what the document names differently or not at all ---
        {"", C::Setup, true, R"~(/EQUIP_EXTERNAL#\d+/TID_SOURCE of "[^"]*" VID_NAME=.*)~",
         "a CAN signal's source is made with the name of its channel, the name the document gives"},
        {"", C::Setup, false, R"~(/EQUIP_EXTERNAL#\d+/TID_SOURCE of "[^"]*" VID_NAME=.*)~", "as above"},
        {"", C::Setup, true, R"~(.*/TID_MATHS [^/]* VID_LONG_VARSTR=.*)~",
         "a maths sensor travels as its script of numbered inputs; the form with the inputs' names is not written"},
        {"", C::Setup, false, R"~(.*/TID_MATHS [^/]*/TID_GROUP#\d+( VID_(OPERATOR|DOUBLE)=.*)?)~",
         "the script read is compiled and its program stored"},
        {"", C::Setup, true, R"~(.*/TID_OUTPUT [^/]*/TID_GROUP#\d+ VID_NAME=.*)~",
         "a transmit message's signals travel in order, without names"},
        {"", C::Setup, false, R"~(.*/TID_(FUNCTION|INDEXED_COLOUR_LUT) [^/]* VID_(INTERPOLATE=1|SIGNED=0))~",
         "a lookup table is stored with its interpolation and sign flags, which read as on and off when absent"},
        {"", C::Setup, true, R"~(/EQUIP_VX24#0 VID_EDITOR_VERSION=.*|.*/TID_SCREEN_PAGES 0 VID_LOCAL_FILENAME=.*)~",
         "what the file says of itself (the program that saved it, the name it was saved under) is the file's, "
         "not the setup's"},

        {"", C::Setup, true, R"~(.*/TID_GAUGE "Text Message[^"]*"/TID_GROUP#\d+ VID_ANTI_ALIASED_FONT=0)~",
         "a text message's lines store their font's smoothing at 0, which they read when absent"},
        {"", C::Setup, true,
         R"~(.*/TID_SCREEN_PAGES \d+ VID_LED_GROUP_MASK_\d=\d+|.*/TID_GAUGE "LEDs" VID_(CONDITION|RULE|STATE)_COUNT=0)~",
         "the LED rules' compiled form, which the program derives when it saves the setup; the imported setup is "
         "not saved yet"},
        // --- the test setups, each for what it holds ---
        {"can-ids.vx24.zvs", C::Setup, true, R"~(.*TID_SOURCE of "Mux Out" VID_CAN_MULTIPLEX_(LENGTH=8|START_BIT=0))~",
         "a multiplexor keeps no place of a multiplexor: the multiplexed signals of its message hold it"},
        {"can-ids.vx24.zvs", C::Setup, true, R"~(.*TID_SOURCE of "Muxed Out" VID_CAN_MULTIPLEX_LENGTH=0)~",
         "a multiplexed signal takes its multiplexor's place from the multiplexor when its mode is set"},
        {"can-ids.vx24.zvs", C::Setup, false, R"~(.*TID_SOURCE of "Muxed Out" VID_CAN_MULTIPLEX_LENGTH=8)~", "as above"},
        {"can-transmit.vx24.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "Tx Status" VID_HIDDEN=1)~",
         "a transmit message is hidden again whenever the program takes it up; the document does not carry it"},
        {"logic.vx24.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "No Sensor" ref65->unresolved TID_ALARM)~",
         "a reference to nothing names no item the document could write"},
        {"monitor.vx24.zvs", C::Setup, false, R"~(.*/TID_OUTPUT#0 VID_(NAME=""|IS_UNITS_OVERRIDE=0|UNITS_PASSTHROUGH=0))~",
         "an output without a name comes back with an empty one, as every channel the import makes is named"},
        {"gauges.vx34.zvs", C::Setup, false, R"~(.*/TID_SCREEN_PAGES \d+/TID_GAUGE [^/]* VID_\w+=.*)~",
         "the setup's gauges hold only the values the checks' tests needed; made anew from their properties, "
         "they store every value, at what the gauges showed"},
        {"legacy-ring.vx24.zvs", C::Setup, true, R"~(.*("Loop [AB]( sensor)?"|TID_SOURCE of "Loop A")( .*|/.*)?)~",
         "the ring of a source and two outputs reading each other is no channel of the channel list, which the "
         "document's channels are"},
        {"logging.vx34.zvs", C::Setup, true, R"~(.*/TID_A2D "A2D [^"]*".*)~",
         "analogue inputs are the display model's: the document carries none, and a new setup has no inputs "
         "of these numbers"},
        {"logging.vx34.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "A2D [^"]*" ref1->.*/TID_A2D "A2D [^"]*")~", "as above"},
        {"logging.vx34.zvs", C::ImportLog, false, R"~(ERROR: A2D [^:]* Out: Input not found: A2D [^:]*)~",
         "as above: the input cannot be bound, in either binding run"},
        {"old-setup.vx24.zvs", C::Setup, true, R"~(.*/TID_SCALAR "ODOMETER km sensor".*)~",
         "the sensor the checks' upgrade of the older odometer left behind is read by no channel, so the "
         "document has none of it"},
        {"old-setup.vx24.zvs", C::Setup, false, R"~(.*/TID_SCALAR "Wheel Speed sensor" VID_UNITS="speed:km/h")~",
         "the import sets the channel's output unit, which its own sensor takes on too"},
        {"orphaned.vx24.zvs", C::Setup, true, R"~(/EQUIP_EXTERNAL#[12](/.*)?|.*/TID_CONNECTION#1)~",
         "the display model has one CAN port: the second port, the third one's equipment and their signals are "
         "not the model's"},
        {"orphaned.vx24.zvs", C::Setup, true, R"~(.*/(TID_OUTPUT|TID_SCALAR) "(Gauge|Third) Source".*)~", "as above"},
        {"orphaned.vx24.zvs", C::ImportLog, false, R"~(WARNING: CAN Port 2 does not exist)~", "as above"},
        {"orphaned.vx24.zvs", C::Setup, true, R"~(.*/TID_SCREEN_PAGES 1/TID_GAUGE "Gauge Reader".*)~",
         "a gauge off the All Screens page is named after its kind and input and takes no other name; this one "
         "read its source through no input of its own"},
        {"orphaned.vx24.zvs", C::Setup, false, R"~(.*/TID_SCREEN_PAGES 1/TID_GAUGE "Bar Tacho".*)~", "as above"},
        {"predefined-refused.vx24.zvs", C::Setup, true,
         R"~(.*/(TID_OUTPUT "Speed Input" ref65|TID_SCALAR "Speed Input sensor"|TID_SOURCE "Speed Input.1"|TID_OUTPUT "_LTM_DATA_COLLATOR_" ref1).*)~",
         "the setup's own ordinary \"Speed Input\" (its rename refused on opening) is read as it is; the checks "
         "after the import rename it \"Speed Input.1\" and make the predefined speed input again, and the source "
         "holding that name is no channel"},
        {"predefined-refused.vx24.zvs", C::Setup, false,
         R"~(.*/(TID_OUTPUT "(Odometer|_LTM_DATA_COLLATOR_)" ref1->.*"Speed Input.1"|TID_OUTPUT "Speed Input" (VID_PREDEFINED|VID_SEMANTIC|VID_UNITS_PASSTHROUGH|ref65).*|(TID_OUTPUT|TID_SCALAR) "Speed Input.1".*|TID_SCALAR "Speed Input".*))~",
         "as above"},
        {"units.vx24.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "(Engine Rpm" VID_UNITS="angular_speed:rpm|Trip" VID_UNITS="distance:km)")~",
         "a channel in the preferences' units mode carries its unit on its sensor; these hold it on the channel "
         "alone"},
        {"units.vx24.zvs", C::Setup, false, R"~(.*/TID_SCALAR "Trip Shown sensor" VID_UNITS="distance:km")~",
         "the import sets the channel's output unit, which its own sensor takes on too"},
        {"units.vx24.zvs", C::Setup, true, R"~(.*/TID_SCALAR "Odometer sensor"( .*)?)~",
         "the sensor the checks' odometer sensor took the place of is read by no channel, so the document has none of "
         "it"},
        {"units.vx24.zvs", C::Setup, true,
         R"~(.*/(TID_OUTPUT "Speed Input" ref65->.*/TID_SCALAR "Speed Input sensor"|TID_SCALAR "Speed Input sensor"( .*)?))~",
         "a predefined channel travels without its sensor and its semantic: the speed input comes back with the "
         "sensor the import's new setup made for it, and it and the odometer with their semantics, which the "
         "setup's predefined channels lacked and the checks leave them without"},
        {"units.vx24.zvs", C::Setup, false,
         R"~(.*/(TID_OUTPUT "Speed Input" ref65->.*/TID_SCALAR "Speed Input"|TID_SCALAR "Speed Input"( .*)?|TID_OUTPUT "(Speed Input" VID_SEMANTIC="speed|Odometer" VID_SEMANTIC="odometer)"))~",
         "as above"},
        {"units.vx24.zvs", C::Setup, false, R"~(.*/TID_SCREEN_PAGES 0/TID_GAUGE "Odometer"( .*)?)~",
         "the import's new setup watches its odometer with a monitor gauge, which the document does not carry; the "
         "setup's predefined odometer had none"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true, R"~(.*/TID_FUNCTION "Coolant Temp"/TID_FT_IOPAIR#[1-6] .*)~",
         "a lookup table's points come back in the order of their raw values, the order the table keeps"},
        {"channels-demo.ovkvx7.zvs", C::Setup, false, R"~(.*/TID_FUNCTION "Coolant Temp"/TID_FT_IOPAIR#[1-6] .*)~",
         "as above"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true,
         R"~(.*/TID_SOURCE "(Channel 1|Coolant Volts|Lap Distance|Pit Switch|Pressure Volts|Wheel Speed)".*)~",
         "the sample's sources under the display are neither CAN signals nor inputs of the model: the document "
         "carries none, so the channels that read them come back without those inputs"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true,
         R"~(.*/TID_OUTPUT "[^"]*"(/TID_CHANNEL#0)? ref\d+->.*/TID_SOURCE "(Coolant Volts|Lap Distance|Pit Switch|Pressure Volts|Wheel Speed)"|.*/TID_OUTPUT "Boost Target"/TID_CHANNEL#0)~",
         "as above"},
        {"channels-demo.ovkvx7.zvs", C::Setup, false, R"~(.*/TID_OUTPUT "Map Select" ref[123]->unresolved TID_SOURCE)~",
         "as above: the case list names them, and the names find nothing"},
        {"channels-demo.ovkvx7.zvs", C::ImportLog, false, R"~(ERROR: [^:]*: Input not found: (Coolant Volts|Lap Distance|Pit Switch|Pressure Volts|Wheel Speed))~",
         "as above, in either binding run"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "Gear Text(:Value)?"(/TID_XREF#0)?( .*)?)~",
         "as above: a text channel has its number twin only while it has an input"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "GPSi_(Altitude|Speed|hAcc|vAcc)" VID_PREDEFINED=1)~",
         "a predefined channel is the new setup's own, looked up by its name; the program marks its GPS channels "
         "predefined by their names, the sample's copies by a value too"},
        {"channels-demo.ovkvx7.zvs", C::Setup, true, R"~(.*/TID_OUTPUT "Gradient 1"( .*)?)~",
         "a colour-gradient output is a modifier, which travels in its chain, and chains leave colour gradients out"},

        // The documents of the setups above: the second export writes what came back.
        {"channels-demo.ovkvx7.zvs", C::Document, true,
         R"~(\t*(<input id="\d" source="1">(Coolant Volts|Lap Distance|Pit Switch|Pressure Volts|Wheel Speed)</input>|</?inputs>|<in>(Lap Distance|Pit Switch|Wheel Speed)</in>))~",
         "the inputs from the sample's sources under the display, which the document does not carry"},
        {"channels-demo.ovkvx7.zvs", C::Document, false, R"~(\t*<in></in>)~", "as above"},
        {"logging.vx34.zvs", C::Document, true,
         R"~(\t*(<input id="1" source="1">A2D [^<]*</input>|</?inputs>|<name>A2D (255|Indexed) Out</name>|<rate>100Hz</rate>|</?channel>|</?channels>))~",
         "the inputs from the analogue inputs the document does not carry, and the logger's list, which logs a "
         "channel at the rate of the analogue input it reads"},
        {"logging.vx34.zvs", C::Document, false, R"~(\t<channels/>)~", "as above"},
        {"old-setup.vx24.zvs", C::Document, true, R"~(\t*<sensor type="Scalar" name="Wheel Speed sensor">)~",
         "the sensor that took on its channel's output unit names it"},
        {"old-setup.vx24.zvs", C::Document, false,
         R"~(\t*<sensor type="Scalar" name="Wheel Speed sensor" units="speed:km/h">)~", "as above"},
        {"orphaned.vx24.zvs", C::Document, true,
         R"~(\t*(</?can_port>|<index>1</index>|<bitrate>0</bitrate>|<termination_resistor>0</termination_resistor>|</?can_channels?>|<name>Gauge Source</name>|<id>#102</id>|<bit>0</bit>|<length>8</length>|<dbc_type>unsigned</dbc_type>|<output type="Scalar" output_type="1">|</output>|<sensor type="Scalar" name="Gauge Source">|</sensor>|<factor>1.0</factor>|<offset>0.0</offset>))~",
         "the second CAN port, which the display model does not have, and its signal"},
        {"orphaned.vx24.zvs", C::Document, true, R"~(\t*<name value="Gauge Reader"/>)~",
         "the gauge off the All Screens page named after its kind"},
        {"orphaned.vx24.zvs", C::Document, false, R"~(\t*<name value="Bar Tacho"/>)~", "as above"},
        {"predefined-refused.vx24.zvs", C::Document, true,
         R"~(\t*(<input id="1">Speed Input</input>|<sensor shared="Speed Input sensor" type="Scalar"/>|<sensor type="Scalar" name="Speed Input sensor">))~",
         "the ordinary \"Speed Input\" renamed \"Speed Input.1\" and the predefined one made again"},
        {"predefined-refused.vx24.zvs", C::Document, false,
         R"~(\t*(<input id="1">Speed Input.1</input>|</?inputs>|<name>Speed Input.1</name>|<sensor shared="Speed Input.1" type="Scalar"/>|<units_mode>MatchOutput</units_mode>|</channel>|<channel type="Scalar" output_type="1" predefined="1">|<sensor type="Scalar" name="Speed Input.1">))~",
         "as above"},
        {"units.vx24.zvs", C::Document, true, R"~(\t*<sensor type="Scalar" name="Trip Shown sensor">)~",
         "the sensor that took on its channel's output unit names it"},
        {"units.vx24.zvs", C::Document, false,
         R"~(\t*<sensor type="Scalar" name="Trip Shown sensor" units="distance:km">)~", "as above"},
    };
    // The table is built on the first call, and C++ makes that safe even if several threads arrive
    // at once; later calls hand out the same object. As the function is inline, the source files
    // that include it share one table as well. The caller gets a reference to constant data that
    // lives until the program's static objects are destroyed, so rows may be held by reference or
    // pointer without copying. Replacing the static with a local vector would leave that reference
    // dangling.
    return table;
}

} // namespace exporttest
