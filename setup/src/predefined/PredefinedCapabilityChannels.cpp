// The built-in channels a display's capabilities call for.

#include <setup/predefined/PredefinedChannelBuilder.h>

#include "predefined/PredefinedItemStore.h"

#include <setup/channels/ScaledAnalogue.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace predefined;

namespace {

// Maths token codes.
constexpr uint16_t kTokenInput = 0;
constexpr uint16_t kTokenPlus = 1;
constexpr uint16_t kTokenMinus = 2;
constexpr uint16_t kTokenTimes = 3;
constexpr uint16_t kTokenOpen = 5;
constexpr uint16_t kTokenClose = 6;

// One point of a function table: a raw input word and the output that belongs to it. The tables
// below list their points by rising input.
struct WordRow {
    uint16_t input;
    double output;
};

// Rows come in pairs that give the first and last raw count of a band, both with the same output:
// 235 to 653 gives 1, and 654 to 969 gives 2. Up to 2200 each band starts one count after the last
// one ends, so moving a limit means changing two neighbouring rows.
constexpr std::array<WordRow, 24> kScreenSelectorType3{{
    {0, 0},     {234, 0},   {235, 1},   {653, 1},   {654, 2},   {969, 2},   {970, 3},   {1217, 3},
    {1218, 4},  {1418, 4},  {1419, 5},  {1583, 5},  {1584, 6},  {1721, 6},  {1722, 7},  {1838, 7},
    {1839, 8},  {1940, 8},  {1941, 9},  {2029, 9},  {2030, 10}, {2200, 10}, {4095, 11}, {4096, 11},
}};

// Paired like the type 3 table, but with sixteen bands, 0 to 15, and a closing pair that gives -1
// from 3165 upwards. A reading of 3100 lies between 3093 and 3142 and so belongs to 15.
constexpr std::array<WordRow, 34> kScreenSelector{{
    {0, 0},     {359, 0},   {360, 1},   {970, 1},   {971, 2},   {1409, 2},  {1410, 3},  {1739, 3},  {1740, 4},
    {1997, 4},  {1998, 5},  {2204, 5},  {2205, 6},  {2373, 6},  {2374, 7},  {2515, 7},  {2516, 8},  {2635, 8},
    {2636, 9},  {2738, 9},  {2739, 10}, {2828, 10}, {2829, 11}, {2906, 11}, {2907, 12}, {2975, 12}, {2976, 13},
    {3037, 13}, {3038, 14}, {3092, 14}, {3093, 15}, {3142, 15}, {3165, -1}, {4095, -1},
}};

// Single points on a curve, not flat bands: 205 gives 0 and 368 gives 50. The inputs are readings
// of the "Thermocouple Raw" channel, which has already been corrected with the internal
// temperature, not the bare analogue value.
constexpr std::array<WordRow, 13> kThermocouple{{
    {0, -80},
    {65, -30},
    {205, 0},
    {368, 50},
    {535, 100},
    {692, 150},
    {1085, 300},
    {1755, 500},
    {2445, 700},
    {3109, 900},
    {3726, 1100},
    {3812, 1135},
    {4010, 1200},
}};

// Turns the rows into the two parallel vectors that setWordFunctionTable takes. Entry i of one
// belongs to entry i of the other. Both are cleared first, so whatever the caller left in them is
// lost.
template <size_t N>
void splitRows(const std::array<WordRow, N>& rows, std::vector<uint16_t>& inputs, std::vector<double>& outputs)
{
    inputs.clear();
    outputs.clear();
    for (const WordRow& row : rows) {
        inputs.push_back(row.input);
        outputs.push_back(row.output);
    }
}

// Maths token rows: an operator, or a constant.
struct Token {
    // Chooses the field that appendTokens writes: VID_DOUBLE when true, VID_OPERATOR when false.
    bool constant;
    // Holds either the literal number or a token code. The codes are small whole numbers, so they
    // pass through a double and back to an integer unchanged.
    double value;
};

// Adds one group row per token, in list order, and that order is the expression. Existing rows are
// not removed, so call this only for a newly created maths item; a second call would append the
// expression again.
void appendTokens(OP5_ITEM maths, std::initializer_list<Token> tokens)
{
    for (const Token& token : tokens) {
        OP5_ITEM row = append(maths, TID_GROUP);
        if (token.constant)
            setReal(row, VID_DOUBLE, token.value);
        else
            setInt(row, VID_OPERATOR, static_cast<int64_t>(token.value));
    }
}

// Also used for kTokenInput: an input placeholder is stored as an operator row, just like a plus
// sign or a bracket.
constexpr Token op(uint16_t code)
{
    return {false, static_cast<double>(code)};
}

constexpr Token constant(double value)
{
    return {true, value};
}

// An analogue number of the description, checked before it names anything.
unsigned analogueNumber(int32_t analogue)
{
    // Callers turn negative numbers away first, since those mean that the display has no such
    // input. What remains has to fit in 0 to 255.
    return zarn::narrow_cast<uint8_t>(analogue);
}

} // namespace

// The output type is set back to 1 on each run, not just when the integrator is new.
void PredefinedChannelBuilder::ensureIntegrator()
{
    const Made integrator = ensureSupportedSingleton(displayItem(), TID_INTEGRATOR, "Integrator");
    setIntIfChanged(integrator.item, VID_OUTPUT_TYPE, 1);
}

// Works in two passes. The first gives each analogue number an A2D input and a raw output. The
// second builds the scaled outputs on top and finds their raw outputs by analogue number, so it
// has to come after the first.
void PredefinedChannelBuilder::ensureAnalogueChannels()
{
    OP5_ITEM display = displayItem();
    if (!display)
        return;
    std::string itemName;
    for (const uint16_t n : displayType_.analogues) {
        // The lookup also fills itemName, which then serves as the name of the new item if nothing
        // was found.
        OP5_ITEM input = findAnalogueInput(n, itemName);
        if (!input) {
            const Made made = findOrCreateNamed(display, TID_A2D, itemName);
            input = made.item;
            if (made.created)
                setInt(input, VID_IDNUM, n);
        }
        // This lookup overwrites itemName with the output's name, so the A2D item above must be
        // created before it.
        if (!findRawAnalogueOutput(n, itemName)) {
            const Made output = findOrCreateOutput(itemName, 1);
            // Links are written only for a new output; one that already exists keeps the input and
            // sensor it has.
            if (output.created) {
                reference(output.item, kRidInput1, input);
                reference(output.item, kRidSensor, x1Scalar());
            }
        }
    }

    for (const ScaledAnalogue& scaled : displayType_.scaledAnalogues) {
        OP5_ITEM in = findRawAnalogueOutput(scaled.analogueChannel, itemName);
        OP5_ITEM out = findOrCreateOutput(scaled.name, 1).item;
        if (!in || !out)
            continue;
        linkReference(out, kRidInput1, in);
        setTextIfChanged(out, VID_UNITS, scaled.units);
        OP5_ITEM sensor = nullptr;
        // A non-zero bit mask wins over everything else. Without one, a function table is used if
        // both point lists have entries, and otherwise a linear scalar with m and c. An entry with
        // raw points but no real values therefore becomes a scalar.
        if (scaled.bitMask != 0) {
            const Made mask = findOrCreateNamed(display, TID_BITMASK, scaled.name);
            if (mask.created)
                setInt(mask.item, VID_LONG_BITMASK, scaled.bitMask);
            sensor = mask.item;
        } else if (scaled.functionRaws.empty() || scaled.functionReals.empty()) {
            const Made scalar = findOrCreateNamed(display, TID_SCALAR, scaled.name);
            // An existing scalar keeps its stored multiplier and offset, as an existing mask keeps
            // its bits. The function table in the last branch is different: it is written again on
            // each run.
            if (scalar.created) {
                setReal(scalar.item, VID_MULTIPLIER, scaled.m);
                setReal(scalar.item, VID_OFFSET, scaled.c);
            }
            sensor = scalar.item;
        } else {
            sensor = findOrCreateNamed(display, TID_FUNCTION, scaled.name).item;
            // As many rows as there are raw points.
            std::vector<double> reals = scaled.functionReals;
            // Works on a copy, so the display description stays as it is. Three raw points with
            // two real values give a third value of 0.0; surplus real values are dropped.
            reals.resize(scaled.functionRaws.size(), 0.0);
            setRealFunctionTable(sensor, scaled.functionRaws, reals);
        }
        linkReference(out, kRidSensor, sensor);

        // Retires outputs that carry a former name of this channel. Whatever referred to the old
        // output is pointed at the new one before the old one is deleted.
        for (const std::string& replaced : scaled.aliases) {
            OP5_ITEM old = findOutputByName(replaced);
            // Only an output marked as predefined is replaced. One that merely shares the name is
            // left alone, and so is the new output itself if its own name is among the aliases.
            if (!old || old == out || getInt(old, VID_PREDEFINED) != 1)
                continue;
            // The first call, with no buffer, only asks for the number of references; the second
            // fills the vector, which is then cut to the number actually returned.
            const uint32_t count = OP5_findAllReferences(old, nullptr, 0);
            std::vector<OP5_ITEM> records(count);
            records.resize(OP5_findAllReferences(old, records.data(), count));
            for (OP5_ITEM record : records) {
                if (!valid(record))
                    continue;
                // Takes the role, such as input or sensor, from the old record and reuses it on
                // the same parent, so each user of the channel keeps its wiring and only the
                // target changes.
                const auto rid = static_cast<uint16_t>(getInt(record, OP5_VID_RID));
                OP5_createReference(OP5_getParent(record), rid, VID_NAME, out);
            }
            // Comes after the loop, which still needs the reference records of the old output.
            OP5_deleteItem(old);
        }
    }
}

// Builds the chain from the "Screen A/D" input through the "Screen selector" output, which uses
// the step table as its sensor, to the first input of "EVENT MGR".
void PredefinedChannelBuilder::ensureScreenSelector()
{
    if (!displayType_.hasPageSelectA2D)
        return;
    OP5_ITEM display = displayItem();
    const Made selector = findOrCreateNamed(display, TID_FUNCTION, "ScreenSel ssr");
    // Stands outside the creation branch so that a selector already present in the session is made
    // visible too.
    if (displayType_.hasEditableScreenSelector)
        setIntIfChanged(selector.item, VID_HIDDEN, 0);
    if (selector.created) {
        std::vector<uint16_t> inputs;
        std::vector<double> outputs;
        if (displayType_.type == 3)
            splitRows(kScreenSelectorType3, inputs, outputs);
        else
            splitRows(kScreenSelector, inputs, outputs);
        setWordFunctionTable(selector.item, inputs, outputs);
    }
    const Made a2d = findOrCreateNamed(display, TID_A2D, "Screen A/D");
    if (a2d.created)
        setInt(a2d.item, VID_IDNUM, 0);
    // The links, including the one into "EVENT MGR", are made only together with a new selector
    // output. Later runs leave changed wiring as it is.
    const Made output = findOrCreateOutput("Screen selector", 1);
    if (output.created) {
        linkReference(output.item, kRidInput1, a2d.item);
        linkReference(output.item, kRidSensor, selector.item);
        linkReference(findOrCreateOutput("EVENT MGR", 1).item, kRidInput1, output.item);
    }
}

void PredefinedChannelBuilder::ensureSpeedInputs()
{
    OP5_ITEM display = displayItem();
    for (uint32_t i = 1; i <= displayType_.nSpeeds; ++i) {
        const Made source = findOrCreateNamed(display, TID_SPEED_SSR, "Speed Input " + std::to_string(i));
        // An existing source ends the work for this input, so its "Raw" output is not looked for
        // either and does not come back if it was removed.
        if (!source.created)
            continue;
        // On type 3 the second input has the hardware number 4 while its name still says 2. With
        // three inputs the numbers are 1, 4 and 3; other types simply count 1, 2, 3.
        setInt(source.item, VID_IDNUM, displayType_.type == 3 && i == 2 ? 4 : i);
        ensureOutputWithSensorAndInput("Speed " + std::to_string(i) + " Raw", x1Scalar(), source.item);
    }
}

void PredefinedChannelBuilder::ensureLapTimingChannels()
{
    if (!displayType_.hasLapTime)
        return;
    // Time and number rows of the same lap share a lapType and differ in timeFlag: "Last Lap Time"
    // is 0 with flag 1, "Last Lap Num" is 0 with flag 0. The two delta rows have a time form only.
    struct Row {
        const char* name;
        uint8_t lapType;
        uint8_t timeFlag;
        bool type3Only;
    };
    static constexpr Row kRows[] = {
        {"Last Lap Time", 0, 1, false},          {"Last Lap Num", 0, 0, false},
        {"Fastest Lap Time", 1, 1, false},       {"Fastest Lap Num", 1, 0, false},
        {"Current Lap Time", 2, 1, false},       {"Current Lap Num", 2, 0, false},
        {"Fastest Lap Time Delta", 4, 1, false}, {"Last Lap Time Delta", 5, 1, false},
        {"Split Lap Time", 3, 1, true},          {"Split Lap Num", 3, 0, true},
    };
    // One sensor item serves all the lap outputs; what each of them shows is decided by the flag
    // and lap type stored on the output.
    OP5_ITEM lap = findOrCreateNamed(displayItem(), TID_LAP_TIME_SSR, "LAPTIME_SSR").item;
    for (const Row& row : kRows) {
        if (row.type3Only && displayType_.type != 3)
            continue;
        OP5_ITEM out = findOrCreateOutput(row.name, 1).item;
        // Flag and lap type are restored on each run, but the sensor is set only where no valid
        // link exists, so a sensor chosen earlier stays.
        setIntIfChanged(out, VID_BOOL, row.timeFlag);
        setIntIfChanged(out, VID_LT_TYPE, row.lapType);
        if (!valid(OP5_getReference(out, kRidSensor)))
            reference(out, kRidSensor, lap);
    }
}

// Type 8 displays take their own route: they get count timers, and only if trimPageZeroKeyEvents
// reports true. The co-driver flag is not looked at for them. Other types need that flag and get
// the full set of trip, timer and fuel channels.
void PredefinedChannelBuilder::ensureTripChannels()
{
    if (displayType_.type == 8) {
        if (trimPageZeroKeyEvents())
            ensureCountTimers();
        return;
    }
    if (!displayType_.hasCoDriver)
        return;
    OP5_ITEM display = displayItem();
    // Sensor items by name, so that the channel rows further down can refer to them as text. A row
    // must use a name entered here, because operator[] would quietly add a null item for an
    // unknown one.
    std::map<std::string, OP5_ITEM> sensors;
    for (const auto& [name, tid] : std::initializer_list<std::pair<const char*, uint16_t>>{
             {"CDTimerSSR", TID_CD_TIMER_SSR},
             {"TimeSSR", TID_TIME_OF_DAY},
             {"FreezeSSR", TID_FREEZE},
             {"DistTripSSR", TID_VX99_DISTANCE},
             {"CDTripSSR", TID_DIST_COUNTDOWN},
             {"CalibFactorSSR", TID_USER_MODIFIER},
             {"StopwatchSSR", TID_STOPWATCH},
             {"FuelUsedSSR", TID_FUEL},
         })
        sensors[name] = ensureSupportedSingleton(display, tid, name).item;

    const Made convert = findOrCreateNamed(display, TID_MATHS, "DistCvtSSR");
    setIntIfChanged(convert.item, VID_PREDEFINED, 1);
    // The source text and the token rows describe the same product of two inputs, so a change to
    // one needs the same change in the other.
    if (convert.created) {
        setText(convert.item, VID_MATH_FUNCTION_SRC, "$1 * $2");
        appendTokens(convert.item, {op(kTokenInput), op(kTokenTimes), op(kTokenInput)});
    }
    sensors["DistCvtSSR"] = convert.item;

    // The inputs are names of other outputs, or null if the channel has none. Gauged rows go
    // through ensureGaugedOutput; the rest get a plain output.
    struct Row {
        const char* name;
        const char* sensor;
        const char* input1;
        const char* input2;
        bool gauged;
    };
    // Order matters: inputs are looked up among existing outputs, so a row must follow the rows it
    // names. "TotalTripLap", for example, needs "RawFzTotalTrip", which needs "TotalTripRaw". The
    // Lap rows for distance freeze the raw count first and multiply it by "CalibFactor"
    // afterwards, so a changed factor still acts on a frozen value.
    static constexpr Row kRows[] = {
        {"CalibFactor", "CalibFactorSSR", nullptr, nullptr, false},
        {"Time", "TimeSSR", nullptr, nullptr, false},
        {"TimeLap", "FreezeSSR", "Time", nullptr, true},
        {"TotalTripRaw", "DistTripSSR", nullptr, nullptr, false},
        {"IntTripRaw", "DistTripSSR", nullptr, nullptr, false},
        {"CDTripRaw", "CDTripSSR", nullptr, nullptr, false},
        {"TotalTrip", "DistCvtSSR", "TotalTripRaw", "CalibFactor", true},
        {"IntervalTrip", "DistCvtSSR", "IntTripRaw", "CalibFactor", true},
        {"CountdownTrip", "DistCvtSSR", "CDTripRaw", "CalibFactor", true},
        {"RawFzTotalTrip", "FreezeSSR", "TotalTripRaw", nullptr, false},
        {"RawFzIntTrip", "FreezeSSR", "IntTripRaw", nullptr, false},
        {"RawFzCDTrip", "FreezeSSR", "CDTripRaw", nullptr, false},
        {"TotalTripLap", "DistCvtSSR", "RawFzTotalTrip", "CalibFactor", true},
        {"IntvlTripLap", "DistCvtSSR", "RawFzIntTrip", "CalibFactor", true},
        {"CountdownLap", "DistCvtSSR", "RawFzCDTrip", "CalibFactor", true},
        {"Stopwatch", "StopwatchSSR", nullptr, nullptr, false},
        {"StopwatchLap", "FreezeSSR", "Stopwatch", nullptr, true},
        {"FuelTotal", "FuelUsedSSR", nullptr, nullptr, false},
        {"FuelTotalLap", "FreezeSSR", "FuelTotal", nullptr, true},
        {"FuelInterval", "FuelUsedSSR", nullptr, nullptr, false},
        {"FuelIntvlLap", "FreezeSSR", "FuelInterval", nullptr, true},
        {"CDTimer", "CDTimerSSR", nullptr, nullptr, true},
    };
    const auto output = [this](const char* name) { return name ? findOutputByName(name) : nullptr; };
    for (const Row& row : kRows) {
        OP5_ITEM sensor = sensors[row.sensor];
        Made made;
        if (row.gauged) {
            made = ensureGaugedOutput(row.name, sensor, output(row.input1), output(row.input2));
        } else {
            made = ensureOutputWithSensor(row.name, sensor);
            if (made.created) {
                reference(made.item, kRidInput1, output(row.input1));
                reference(made.item, kRidInput2, output(row.input2));
            }
        }
        // A new factor starts at 1.0, which leaves the products unchanged: a raw trip of 250 times
        // 1.0 is still 250. Later runs do not touch the factor, so a calibration already entered
        // is kept. The string_view makes this compare the text and not the pointers.
        if (made.created && std::string_view(row.name) == "CalibFactor")
            setReal(made.item, VID_MULTIPLIER, 1.0);
    }
}

// Gives each button an A2D input and an output that passes it on through the x1 scalar. The
// button's id is written only to a new input, while the output's links are renewed on each run.
void PredefinedChannelBuilder::ensureButtonChannels()
{
    OP5_ITEM display = displayItem();
    if (!display)
        return;
    for (const ButtonInfo& button : displayType_.buttons) {
        OP5_ITEM input = orNull(OP5_findUtf8(display, TID_A2D, VID_NAME, button.name.c_str()));
        if (!input) {
            const Made made = findOrCreateNamed(display, TID_A2D, button.name);
            input = made.item;
            if (made.created)
                setInt(input, VID_IDNUM, button.id);
        }
        OP5_ITEM out = findOrCreateOutput(button.outputName, 1).item;
        linkReference(out, kRidInput1, input);
        linkReference(out, kRidSensor, x1Scalar());
    }
}

void PredefinedChannelBuilder::ensureThermocoupleChannels()
{
    // Both readings are needed, as the internal temperature corrects the thermocouple. A negative
    // number means that the display lacks that input.
    if (displayType_.thermocoupleAnalogue < 0 || displayType_.internalTempAnalogue < 0)
        return;
    const unsigned thermocouple = analogueNumber(displayType_.thermocoupleAnalogue);
    const unsigned internal = analogueNumber(displayType_.internalTempAnalogue);
    OP5_ITEM display = displayItem();
    const Made cjc = findOrCreateNamed(display, TID_MATHS, modelName("Thermocouple CJC ("));
    // The tokens read ((input - 327) * 0.20625) + input, with the internal temperature as the
    // first input and the thermocouple as the second. Readings of 427 and 500 give 100 * 0.20625 +
    // 500 = 520.625, which the table places between its points 368 and 535.
    if (cjc.created)
        appendTokens(cjc.item, {op(kTokenOpen), op(kTokenOpen), op(kTokenInput), op(kTokenMinus), constant(327.0),
                                op(kTokenClose), op(kTokenTimes), constant(0.20625), op(kTokenClose),
                                op(kTokenPlus), op(kTokenInput)});
    std::string ignored;
    OP5_ITEM tc = findRawAnalogueOutput(thermocouple, ignored);
    OP5_ITEM it = findRawAnalogueOutput(internal, ignored);
    OP5_ITEM raw = findOrCreateOutput(modelName("Thermocouple Raw ("), 1).item;
    // The two inputs must not be swapped: only the first one goes through the subtraction and the
    // factor.
    linkReference(raw, kRidInput1, it);
    linkReference(raw, kRidInput2, tc);
    linkReference(raw, kRidSensor, cjc.item);

    OP5_ITEM table = findOrCreateNamed(display, TID_FUNCTION, modelName("Thermocouple (")).item;
    std::vector<uint16_t> inputs;
    std::vector<double> outputs;
    splitRows(kThermocouple, inputs, outputs);
    // Unlike the maths tokens, the table is written on each run, so an existing table is brought
    // back to the built-in points.
    setWordFunctionTable(table, inputs, outputs);
    OP5_ITEM out = findOrCreateOutput(modelName("Thermocouple ("), 1).item;
    linkReference(out, kRidInput1, raw);
    linkReference(out, kRidSensor, table);
}

namespace {

// Lets callers fill a link only where none exists, so that one already set is kept.
bool hasLink(OP5_ITEM item, uint16_t rid)
{
    return valid(OP5_getReference(item, rid));
}

} // namespace

// Shared by the internal temperature and battery channels. Sensor and input are handled
// separately, each filled only if missing, so an output with a sensor of its own but no input
// still gets its input.
void PredefinedChannelBuilder::ensureBoardChannel(const std::string& outputName, const std::string& scalarName,
                                                  double multiplier, double offset, int32_t analogue)
{
    const unsigned number = analogueNumber(analogue);
    OP5_ITEM out = findOrCreateOutput(outputName, 1).item;
    if (!out)
        return;
    // The scalar is looked up or created only if the output needs one. The multiplier and offset
    // go into a new scalar only, so other figures passed later do not change an existing one.
    if (!hasLink(out, kRidSensor)) {
        const Made scalar = findOrCreateNamed(displayItem(), TID_SCALAR, scalarName);
        if (scalar.created) {
            setReal(scalar.item, VID_MULTIPLIER, multiplier);
            setReal(scalar.item, VID_OFFSET, offset);
        }
        reference(out, kRidSensor, scalar.item);
    }
    std::string ignored;
    // This only searches for the raw output; ensureAnalogueChannels is what creates it, so that
    // method should have run before.
    if (!hasLink(out, kRidInput1))
        reference(out, kRidInput1, findRawAnalogueOutput(number, ignored));
}

// The scaling comes from the display description, whereas the battery channel below uses fixed
// figures.
void PredefinedChannelBuilder::ensureInternalTemperatureChannel()
{
    if (displayType_.internalTempAnalogue >= 0)
        ensureBoardChannel(modelName("Internal Temp. ("), modelName("Internal T ("), displayType_.analogueScale.factor,
                           displayType_.analogueScale.offset, displayType_.internalTempAnalogue);
}

void PredefinedChannelBuilder::ensureBatteryChannel()
{
    if (displayType_.batteryAnalogue >= 0)
        ensureBoardChannel(modelName("Battery Volts ("), modelName("Volts ("), 0.0043478, 0.55,
                           displayType_.batteryAnalogue);
}

void PredefinedChannelBuilder::ensureLogMemoryChannels()
{
    if (!displayType_.hasLogging)
        return;
    struct Row {
        uint16_t number;
        const char* output;
        // An earlier name of the output, or null. An output found under either name counts as
        // present.
        const char* earlier;
    };
    static constexpr Row kRows[] = {
        {0, "Log Status Raw", nullptr},
        {1, "Log Mem Total (kB)", "Log Mem Total"},
        {2, "Log Mem Free (kB)", "Log Mem Free"},
        {3, "Log Mem Percent Free", nullptr},
    };
    OP5_ITEM display = displayItem();
    if (!display)
        return;
    // The source item doubles as a record that the row has been set up. If it exists while no
    // output has a known name, the output was renamed or removed, and the row is skipped so that
    // no second one appears.
    for (const Row& row : kRows) {
        if ((row.earlier && findOutputByName(row.earlier)) || findOutputByName(row.output))
            continue;
        // Built from the earlier name where there is one, so row 1 looks for "Log Mem Total_SRC"
        // and not "Log Mem Total (kB)_SRC". Using the newer name would miss existing sources and
        // add duplicates.
        const std::string sourceName = std::string(row.earlier ? row.earlier : row.output) + "_SRC";
        OP5_ITEM source = orNull(OP5_findShallowUtf8(display, TID_QD10_LOG_INFO, VID_NAME, sourceName.c_str()));
        if (source)
            continue;
        source = append(display, TID_QD10_LOG_INFO);
        setName(source, sourceName);
        setInt(source, VID_IDNUM, row.number);
        // Not marked built-in: the user may rename these.
        OP5_ITEM out = append(display, TID_OUTPUT);
        setInt(out, VID_OUTPUT_TYPE, 1);
        setName(out, row.output);
        reference(out, kRidInput1, source);
        reference(out, kRidSensor, x1Scalar());
    }
}

// Each new connection on the display is matched by an external equipment item at the root. A
// display with two CAN ports and one existing connection gets one more of each.
void PredefinedChannelBuilder::ensureCanConnections()
{
    OP5_ITEM display = displayItem();
    OP5_ITEM root = OP5_getRoot(session_);
    if (!display)
        return;
    while (OP5_getItemCount(display, TID_CONNECTION) < displayType_.nCAN) {
        OP5_ITEM connection = nullptr;
        // Leaving on a failed append also ends the loop, which would otherwise run on because the
        // count no longer rises.
        if (!append(root, EQUIP_EXTERNAL) || !(connection = append(display, TID_CONNECTION)))
            return;
        setInt(connection, VID_CONNECTION, 2);
    }
}

// Checks the second connection, index 1, and replaces it if its kind is not an accepted one.
// Displays with fewer than two CAN ports have nothing to check.
void PredefinedChannelBuilder::repairCanConnections()
{
    if (displayType_.nCAN < 2)
        return;
    OP5_ITEM display = displayItem();
    OP5_ITEM root = OP5_getRoot(session_);
    if (!display)
        return;
    OP5_ITEM second = child(display, TID_CONNECTION, 1);
    if (second) {
        // A missing value reads as 0, which is not in the list, so a connection without a kind is
        // replaced just like one of kind 3 or 5.
        const int64_t kind = getInt(second, VID_CONNECTION, 0);
        if (kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 7 || kind == 8)
            return;
        OP5_deleteItem(second);
        // The external item at the same index goes as well, so that the two lists stay in step.
        if (OP5_ITEM external = child(root, EQUIP_EXTERNAL, 1))
            OP5_deleteItem(external);
    }
    // Reached both when the second connection was just deleted and when there was none to begin
    // with.
    if (OP5_getItemCount(display, TID_CONNECTION) < 2) {
        append(root, EQUIP_EXTERNAL);
        while (OP5_getItemCount(display, TID_CONNECTION) < 2)
            if (!append(display, TID_CONNECTION))
                return;
    }
    // Has to be fetched again, since the earlier handle is null or belongs to a deleted item.
    second = child(display, TID_CONNECTION, 1);
    if (displayType_.type == 8) {
        setInt(second, VID_CAN_LOAD_ENABLED, 1);
        setInt(second, VID_CONNECTION, 4);
    } else {
        setInt(second, VID_CONNECTION, 2);
    }
}

// The alert output gets a sensor but no input.
void PredefinedChannelBuilder::ensureTextMessage()
{
    if (!displayType_.hasTextMessage)
        return;
    OP5_ITEM sensor = ensureSupportedSingleton(displayItem(), TID_TXT_MSG_SSR, "TXTMSGSSR").item;
    OP5_ITEM out = findOrCreateOutput("NEW SMS ALERT", 1).item;
    setIntIfChanged(out, VID_BOOL, 1);
    linkReference(out, kRidSensor, sensor);
}

void PredefinedChannelBuilder::ensureStatusFlags()
{
    struct Row {
        const char* name;
        uint16_t flag;
        bool gate;
    };
    // Not a static table, because the gates depend on the display: with one CAN port only "CAN 1
    // status" passes. The flag numbers are stored in the items and leave out 2, so they cannot be
    // replaced by the row position.
    const Row rows[] = {
        {"CAN 1 status", 0, displayType_.nCAN >= 1},
        {"CAN 2 status", 1, displayType_.nCAN >= 2},
        {"Log Status", 3, displayType_.hasLogging},
        {"Ethernet Status", 4, displayType_.hasEthernetStatusFlag},
        {"USB Status", 5, displayType_.hasUsbState},
        {"SD Card Status", 6, displayType_.hasSDCardState},
    };
    OP5_ITEM display = displayItem();
    for (const Row& row : rows) {
        if (!row.gate)
            continue;
        OP5_ITEM flags = findOrCreateNamed(display, TID_FLAGS, row.name).item;
        setIntIfChanged(flags, VID_STATUS_FLAGS, row.flag);
        linkReference(findOrCreateOutput(row.name, 2).item, kRidSensor, flags);
    }
}

void PredefinedChannelBuilder::ensureDisplayInfoChannels()
{
    OP5_ITEM display = displayItem();
    for (const uint16_t id : displayType_.deviceStatusTypes) {
        const std::string infoName(deviceStatusName(static_cast<int16_t>(id)));
        // A status id without a name gives nothing to call the channels, so it is passed over.
        if (infoName.empty())
            continue;
        OP5_ITEM raw = findOrCreateNamed(display, TID_DISPLAY_INFO, infoName + "_Raw").item;
        setIntIfChanged(raw, VID_DISPLAY_INFO_TYPE, id);
        OP5_ITEM out = findOrCreateOutput(infoName, 1).item;
        linkReference(out, kRidInput1, raw);
        linkReference(out, kRidSensor, x1Scalar());
        if (id == 2)
            setTextIfChanged(out, VID_UNITS, "time:h");
        if (id != 5)
            continue;
        setTextIfChanged(out, VID_UNITS, "data_size:KiB");
        // Id 5 gets a second output that takes the first one as its input and divides by 1024
        // through a scalar: 2048 KiB * 0.0009765625 = 2 MiB.
        OP5_ITEM mebibytes = findOrCreateOutput(infoName + " M", 1).item;
        setTextIfChanged(mebibytes, VID_UNITS, "data_size:MiB");
        linkReference(mebibytes, kRidInput1, out);
        const Made divide = findOrCreateNamed(display, TID_SCALAR, "d1024 scalar");
        if (divide.created)
            setReal(divide.item, VID_MULTIPLIER, 0.0009765625);
        linkReference(mebibytes, kRidSensor, divide.item);
    }
}

void PredefinedChannelBuilder::ensureGpsChannels()
{
    if (!displayType_.hasUbloxGPS)
        return;
    OP5_ITEM display = displayItem();
    const Made status = findOrCreateNamed(display, TID_BIT_STRING, "GPSi_Status");
    if (status.created) {
        static constexpr const char* kTexts[] = {"GPSi: NOT PRESENT",     "GPSi: Discovering",  "GPSi: Discovering",
                                                 "GPSi: Discovering",     "GPSi: Discovering",  "GPSi: Port Configured",
                                                 "GPSi: Setting Rate",    "GPSi: Setting PVT",  "GPSi: Setting SAT",
                                                 "GPSi: OK"};
        std::vector<TextRow> rows;
        // Row i pairs the text with 10 - i and the value i, so value 0 gets 10 and value 9 gets 1.
        // The texts are therefore tied to their position in the list, which is why "Discovering"
        // is repeated for values 1 to 4.
        for (uint16_t i = 0; i < 10; ++i)
            rows.push_back({kTexts[i], static_cast<uint16_t>(10 - i), i});
        appendTextRows(status.item, rows);
    }
    setIntIfChanged(status.item, VID_PREDEFINED, 1);

    std::map<std::string, OP5_ITEM> sensors{{"GPSi_Status", status.item}};
    // Scalars from raw integers to the units named in the rows below. A raw latitude of 515000000
    // times 1e-7 is 51.5 degrees, and a raw accuracy of 1000 times 0.00328084 is 3.28084 feet.
    for (const auto& [scalarName, multiplier, isSigned] : std::initializer_list<std::tuple<const char*, double, bool>>{
             {"GPSi_LongLat", 1e-7, true},
             {"GPSi_Altitude", 1.0, true},
             {"x0.01", 0.01, false},
             {"GPSi_Accuracy", 0.00328084, false},
             {"GPSi_DBHZ", 0.1, false},
         }) {
        const Made scalar = findOrCreateNamed(display, TID_SCALAR, scalarName);
        if (scalar.created) {
            setReal(scalar.item, VID_MULTIPLIER, multiplier);
            setReal(scalar.item, VID_OFFSET, 0.0);
            setInt(scalar.item, VID_SIGNED, isSigned ? 1 : 0);
        }
        sensors[scalarName] = scalar.item;
    }
    sensors["x1 scalar"] = x1Scalar();

    struct Row {
        const char* field;
        const char* units;
        const char* sensor;
        uint8_t bytes;
        bool isSigned;
    };
    // The position of a row becomes the number of its source: "Status" is 0, "Latitude" 1, "Speed"
    // 3. Inserting or moving a row would give later fields other numbers in new sessions, while
    // sources that already exist keep theirs.
    static constexpr Row kRows[] = {
        {"Status", nullptr, "GPSi_Status", 2, false},
        {"Latitude", "angle:deg", "GPSi_LongLat", 4, true},
        {"Longitude", "angle:deg", "GPSi_LongLat", 4, true},
        {"Speed", "speed:mph", "x0.01", 2, false},
        {"Altitude", "distance:ft", "GPSi_Altitude", 2, true},
        {"Course", "angle:deg", "x0.01", 2, false},
        {"SatelliteCount", nullptr, "x1 scalar", 2, false},
        {"Valid", nullptr, "x1 scalar", 2, false},
        {"YearUTC", nullptr, "x1 scalar", 2, false},
        {"MonthUTC", nullptr, "x1 scalar", 2, false},
        {"DayUTC", nullptr, "x1 scalar", 2, false},
        {"HoursUTC", nullptr, "x1 scalar", 2, false},
        {"MinutesUTC", nullptr, "x1 scalar", 2, false},
        {"SecondsUTC", nullptr, "x1 scalar", 2, false},
        {"hAcc", "distance:ft", "GPSi_Accuracy", 4, false},
        {"vAcc", "distance:ft", "GPSi_Accuracy", 4, false},
        {"CNoAverage", nullptr, "GPSi_DBHZ", 2, false},
        {"CNoMax", nullptr, "GPSi_DBHZ", 2, false},
        {"NumHighCNo", nullptr, "x1 scalar", 2, false},
        {"SatellitesInUse", nullptr, "x1 scalar", 2, false},
    };
    uint16_t index = 0;
    for (const Row& row : kRows) {
        const std::string base = std::string("GPSi_") + row.field;
        const Made source = findOrCreateNamed(display, TID_UBLOX_GPS_SOURCE, base + "_Raw");
        if (source.created) {
            setInt(source.item, VID_IDNUM, index);
            setInt(source.item, VID_BYTE_LENGTH, row.bytes);
            // The data type is 0 for signed and 1 for unsigned, the reverse of VID_SIGNED on the
            // scalars above.
            setInt(source.item, VID_CAN_DBC_DATA_TYPE, row.isSigned ? 0 : 1);
            setInt(source.item, VID_LITTLE_ENDIAN, 1);
        }
        // Only the first row, "Status", gets output type 2; it is also the only one that uses the
        // text table as its sensor.
        const Made out = findOrCreateOutput(base, index == 0 ? 2 : 1);
        if (out.created) {
            if (row.units)
                setText(out.item, VID_UNITS, row.units);
            reference(out.item, kRidInput1, source.item);
            // The sensor name must be a key of the map filled above; a misspelt one would yield a
            // null item instead of an error.
            reference(out.item, kRidSensor, sensors[row.sensor]);
        }
        // Counts existing sources too, so the number of a field does not depend on which items
        // were already there.
        ++index;
    }
}

void PredefinedChannelBuilder::ensureAudioChannels()
{
    if (!displayType_.hasAudioControl)
        return;
    OP5_ITEM display = displayItem();
    OP5_ITEM control = ensureSupportedSingleton(display, TID_AUDIO_CONTROL, "Audio Volume Control").item;
    const Made text = findOrCreateNamed(display, TID_BIT_STRING, "Audio Volume Text");
    if (text.created) {
        std::vector<std::string> numbers;
        std::vector<TextRow> rows;
        for (uint16_t i = 0; i < 16; ++i)
            numbers.push_back(std::to_string(i));
        // A separate loop, because a growing vector may move its strings and invalidate pointers
        // from c_str(). All sixteen strings are in place before the first pointer is taken, and
        // numbers must live until the rows have been used.
        for (uint16_t i = 0; i < 16; ++i)
            rows.push_back({numbers[i].c_str(), static_cast<uint16_t>(17 - i), i});
        // The volume rows use 17 down to 2 as their second number, which leaves 1 for this row.
        // Its value, 255, lies outside the volume range of 0 to 15.
        rows.push_back({"Muted", 1, 255});
        appendTextRows(text.item, rows);
    }
    OP5_ITEM out = findOrCreateOutput("Audio Volume Text", 2).item;
    // A sensor already chosen is kept, while the input is linked to the volume control on each
    // run.
    if (!hasLink(out, kRidSensor))
        reference(out, kRidSensor, text.item);
    linkReference(out, kRidInput1, control);
}

void PredefinedChannelBuilder::ensureLowSideDriverGauges()
{
    OP5_ITEM page = pageZero();
    if (!page || displayType_.lowSideDrivers.empty())
        return;
    // Gauges are keyed by driver id and gauge type, not by name, so a renamed gauge is still
    // recognised and not added twice.
    std::map<std::pair<int64_t, int64_t>, OP5_ITEM> gauges;
    const uint32_t count = childCount(page, TID_GAUGE);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM gauge = child(page, TID_GAUGE, i);
        // Missing values become -1. If two gauges share a key, try_emplace keeps the first and
        // ignores the later one.
        gauges.try_emplace({getInt(gauge, VID_IDNUM, -1), getInt(gauge, VID_GAUGE, -1)}, gauge);
    }
    for (const LowSideDriverInfo& driver : displayType_.lowSideDrivers) {
        // A gauge that matches gets the driver's name back if it differs; nothing else on it
        // changes.
        if (const auto found = gauges.find({driver.id, driver.gaugeType}); found != gauges.end()) {
            setTextIfChanged(found->second, VID_NAME, driver.name);
            continue;
        }
        OP5_ITEM gauge = findOrCreateGauge(page, driver.name, driver.gaugeType);
        // Storing the id is what lets the next run find this gauge by its key.
        setIntIfChanged(gauge, VID_IDNUM, driver.id);
    }
}

void PredefinedChannelBuilder::ensureMenuControl()
{
    if (!displayType_.hasMenuControl)
        return;
    OP5_ITEM sensor = ensureSupportedSingleton(displayItem(), TID_MENU_SSR, "MENUSSR").item;
    ensureOutputWithSensor("MENU CONTROL", sensor);
}

void PredefinedChannelBuilder::ensureEtaSensor()
{
    if (displayType_.supportsChannelType(TID_ETA_SSR))
        migrateItemName(displayItem(), TID_ETA_SSR, "ETA_SSR", "ETA SSR");
}

// The two names differ only by a space: suffix "1" gives "Timeout1" and "Timeout 1". Nothing
// happens on a display that does not support the channel type.
void PredefinedChannelBuilder::ensureTimeoutSensor(const std::string& suffix)
{
    if (displayType_.supportsChannelType(TID_TIMEOUT_SSR))
        migrateItemName(displayItem(), TID_TIMEOUT_SSR, "Timeout" + suffix, "Timeout " + suffix);
}
