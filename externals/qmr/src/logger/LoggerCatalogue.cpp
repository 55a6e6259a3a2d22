// The channels each logger type offers in a fresh logger setup: sources,
// scalars, outputs and the changes to the logger configuration.

#include <array>

#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/logger/EcuLogLayout.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/stf/File.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

// isCanSource accepts this flag before it looks at the logger type, so a source that carries it
// passes as CAN whatever its input type.
constexpr uint32_t kCatalogueCanFlag = ChannelSettings::kCanSource;

LogChannelInfo::Ptr catalogueSource(const zarn::String& name, int32_t inputType, int16_t comCode = 0,
                                    int32_t address = 0, uint32_t flags = 0)
{
    LogChannelInfo::Ptr source = LogChannelInfo::create();
    source->name = name;
    source->inputType = inputType;
    source->comCode = comCode;
    source->canCode = address;
    // Added to the flags create() left, not put in their place.
    source->flags |= flags;
    return source;
}

zarn::String catalogueName(const char16_t* pattern, uint32_t n)
{
    return zarn::format(pattern).arg(n).str();
}

// The 11-bit identifier of a CAN code word.
int32_t catalogueCanId(uint16_t word)
{
    // Drops the low five bits: 0x9780 and 0x9782 both give 0x4BC.
    return int32_t((word >> 5) & 0x7FF);
}

// A bit string or text scalar of the kind given.
zarn::RCPtr<LogSensorInfo> catalogueScalar(const zarn::String& name, uint16_t kind)
{
    zarn::RCPtr<LogSensorInfo> scalar(new LogSensorInfo);
    scalar->name = name;
    // The old kind bits are cleared first, leaving just the requested kind. fileScalar files a
    // scalar under the first kind bit it finds, so a leftover bit could put it in the wrong list.
    scalar->flags = uint16_t((scalar->flags & ~(LogSensorInfo::kKindBits | LogSensorInfo::kBitString)) | kind);
    return scalar;
}

zarn::RCPtr<LogSensorInfo> catalogueLinearScalar(const zarn::String& name, double gain, double offset)
{
    zarn::RCPtr<LogSensorInfo> scalar = catalogueScalar(name, LogSensorInfo::kScalar);
    scalar->byteSelect = 0;
    // A ratio of two linear terms whose lower one is the constant 1, which leaves gain * raw +
    // offset. With gain 0.001221 and offset 0 a raw 4095 becomes 5.0.
    scalar->conversion =
        zarncom::RationalFunction(zarncom::ScalarValue::fromDouble(gain), zarncom::ScalarValue::fromDouble(offset),
                                  zarncom::ScalarValue::fromDouble(0.0), zarncom::ScalarValue::fromDouble(1.0));
    return scalar;
}

// Both buses at the bit timings 0x45 and 0x43.
stf::LoggerConfiguration catalogueBothBusTimings(stf::LoggerConfiguration configuration)
{
    // Changes its own by-value copy; the file gets the timings once the caller passes the result
    // to applyConfiguration.
    configuration.can1Timing0 = 0x45;
    configuration.can2Timing0 = 0x45;
    configuration.can1Timing1 = 0x43;
    configuration.can2Timing1 = 0x43;
    return configuration;
}

LogChannelInfo::Ptr catalogueOutput(const zarn::String& name, const zarn::RCPtr<LogSensorInfo>& scalar,
                                    const LogChannelInfo::Ptr& source)
{
    // Joins the output to its scalar and source but does not add it to the file. Callers finish
    // the remaining fields and then call addOutput.
    LogChannelInfo::Ptr output = LogChannelInfo::create();
    output->name = name;
    output->setSensorInfo(scalar);
    output->setSourceInfo(source);
    return output;
}

} // namespace

// Fills a file that build has just reset. The type has to be set before the first addSource,
// because addSource files each source by loggerType(). Types 2, 14 and 15 get a type but no
// channels, and an unlisted type leaves the fresh file as it is.
void LoggerSetupStu::buildCatalogue(uint16_t type)
{
    switch (type) {
    case 2:
    case 14:
    case 15: setLoggerType(type); break;
    case 3:
    case 10:
    case 22:
        setLoggerType(type);
        buildQl99Family();
        break;
    case 12:
        setLoggerType(type);
        buildQl99L2();
        break;
    case 23: buildDisplayLogger(); break;
    case 25: buildQl1(); break;
    case 28: buildQl2(); break;
    case 29: buildWf90(); break;
    case 30:
    case 31: buildQl3(type); break;
    case 32: buildEcuLogger(); break;
    default: break;
    }
}

void LoggerSetupStu::buildQl99Family()
{
    static constexpr std::array<uint16_t, 10> kBus0 = {0x9780, 0x9680, 0x9580, 0x9480, 0xCAA0,
                                                       0xCBB0, 0xCCC0, 0xCDD0, 0xCEE0, 0xCFF0};
    static constexpr std::array<uint16_t, 10> kBus1 = {0x9782, 0x9682, 0x9582, 0x9482, 0xCAA2,
                                                       0xCBB2, 0xCCC2, 0xCDD2, 0xCEE2, 0xCFF2};
    // i counts the sources added so far and code() turns it into the comCode, so the order of the
    // add calls below fixes each channel's code: Analogue 1 gets -1024, Temperature 1 (i = 24)
    // gets -976 and the last, Internal 10 (i = 148), gets -728. Inserting or moving a call shifts
    // the codes of those after it.
    uint32_t i = 0;
    const auto code = [&] { return int16_t(2 * int32_t(i) - 1024); };
    const auto add = [&](const zarn::String& name, int32_t inputType, int32_t address, uint32_t flags = 0) {
        addSource(catalogueSource(name, inputType, code(), address, flags));
        ++i;
    };
    for (uint32_t n = 1; n <= 8; ++n)
        add(catalogueName(u"Analogue %0", n), 2, 1);
    for (uint32_t n = 9; n <= 16; ++n)
        add(catalogueName(u"Analogue %0", n), 2, 1, ChannelSettings::kPullupGroup1);
    for (uint32_t n = 17; n <= 24; ++n)
        add(catalogueName(u"Analogue %0", n), 2, 1, ChannelSettings::kPullupGroup2);
    for (uint32_t n = 1; n <= 8; ++n)
        add(catalogueName(u"Temperature %0", n), 2, 1);
    for (uint32_t n = 1; n <= 6; ++n)
        add(catalogueName(u"Speed %0", n), 6, 9);
    add(u"Distance Raw", 6, 9);
    // Four channels share each identifier, hence n / 4: CAN 1 to 4 take the first word and CAN 37
    // to 40 the tenth.
    for (uint32_t n = 0; n < 40; ++n)
        add(catalogueName(u"CAN %0", n + 1), 0, catalogueCanId(kBus0[n / 4]), kCatalogueCanFlag);
    for (uint32_t n = 1; n <= 20; ++n)
        add(catalogueName(u"Serial %0", n), 4, 5);
    // Input type 1 sets these apart from the first forty. The words differ from kBus0 only in bits
    // that catalogueCanId drops, so CAN 41 has the same identifier as CAN 1.
    for (uint32_t n = 0; n < 40; ++n)
        add(catalogueName(u"CAN %0", n + 41), 1, catalogueCanId(kBus1[n / 4]), kCatalogueCanFlag);
    // Input type 3 files Speed 7 to 10 as internal, while Speed 1 to 6, with input type 6, are
    // filed as speed.
    for (uint32_t n = 7; n <= 10; ++n)
        add(catalogueName(u"Speed %0", n), 3, 3);
    for (uint32_t n = 5; n <= 10; ++n)
        add(catalogueName(u"Internal %0", n), 3, 3);
    buildStatusAndEcuStrings();
}

void LoggerSetupStu::buildQl99L2()
{
    static constexpr std::array<uint16_t, 13> kBus0 = {0xB000, 0xB020, 0xB040, 0xB060, 0xB080, 0xB0A0, 0xB0C0,
                                                       0xB0E0, 0xB100, 0xB120, 0xB140, 0xE000, 0xE020};
    static constexpr std::array<uint16_t, 13> kBus1 = {0x9882, 0x99A2, 0x9AA2, 0x9BC2, 0xDD02, 0x9642, 0x9762,
                                                       0x9CE2, 0x9DF2, 0x9EF2, 0x9F22, 0x9F42, 0xA002};
    // Thirteen words of four channels make 52 per bus. The code runs on across both buses while
    // the word index restarts: i = 52 is CAN53 with code -920, input type 1 and kBus1[0], whose
    // identifier is 0x4C4.
    for (uint32_t i = 0; i < 104; ++i) {
        const bool second = i >= 52;
        const uint32_t inBus = second ? i - 52 : i;
        const uint16_t word = second ? kBus1[inBus / 4] : kBus0[inBus / 4];
        addSource(catalogueSource(catalogueName(u"CAN%0", i + 1), second ? 1 : 0, int16_t(2 * int32_t(i) - 1024),
                                  catalogueCanId(word), kCatalogueCanFlag));
    }
    buildStatusAndEcuStrings();
}

void LoggerSetupStu::buildStatusAndEcuStrings()
{
    // These codes are fixed, so they do not depend on how many sources the calling builder added
    // before.
    addSource(catalogueSource(u"Logger Status Raw", 3, -9828, 3));
    addSource(catalogueSource(u"ECU String 1", 3, -9257, 3));
    addSource(catalogueSource(u"ECU String 2", 3, -9263, 3));
    addSource(catalogueSource(u"ECU String 3", 3, -9001, 3));
    addSource(catalogueSource(u"Logger CheckSum", 3, -9280, 3));
    // Searches the file, so the raw sources must have been added first. The first match wins and a
    // miss gives null, which is why the names used below must stay the same as those in the
    // addSource calls above.
    const auto sourceNamed = [&](const zarn::String& name) -> LogChannelInfo::Ptr {
        for (size_t i = 0; i < file_->sourceCount(); ++i)
            if (file_->sourceDefinitionAt(i)->name == name)
                return file_->sourceDefinitionAt(i);
        return nullptr;
    };
    // One scalar serves all three ECU String outputs.
    zarn::RCPtr<LogSensorInfo> text = catalogueScalar(u"8 byte string", LogSensorInfo::kComString);
    text->count = 8;
    addScalar(text);
    zarn::RCPtr<LogSensorInfo> status = catalogueScalar(u"Logger Status", LogSensorInfo::kBitString);
    // The second number of each item doubles from 1 to 16, one bit per state, while the first
    // falls from 5 to 1. The priority order is rebuilt once the last item is in.
    status->bitString.addItem({5, 1, u"Card In"});
    status->bitString.addItem({4, 2, u"Card Full"});
    status->bitString.addItem({3, 4, u"Recording"});
    status->bitString.addItem({2, 8, u"Write Protected"});
    status->bitString.addItem({1, 16, u"Setup Failure"});
    status->bitString.rebuildPriorityOrder();
    addScalar(status);
    LogChannelInfo::Ptr statusOutput = catalogueOutput(u"Logger Status", status, sourceNamed(u"Logger Status Raw"));
    statusOutput->channelKind = 2;
    addOutput(statusOutput);
    for (uint32_t n = 1; n <= 3; ++n) {
        const zarn::String name = catalogueName(u"ECU String %0", n);
        LogChannelInfo::Ptr output = catalogueOutput(name, text, sourceNamed(name));
        output->channelKind = 2;
        addOutput(output);
    }
    // Starting from the file's own configuration keeps the other fields, serialType among them.
    // With serialType unchanged, applyConfiguration leaves the serial sources just built alone.
    stf::LoggerConfiguration configuration = file_->loggerConfiguration();
    configuration.telemetrySize = 0;
    configuration.telemetrySize2 = 0;
    configuration.pairs.resize(8);
    applyConfiguration(configuration);
}

void LoggerSetupStu::buildDisplayLogger()
{
    setLoggerType(23);
    // Once the builder exists, filePath, saveAs and saveCopyAs go to it in place of the file,
    // until reset drops it.
    displayLoggerBuilder_ = std::make_unique<DisplayLoggerSetupBuilder>();
    displayLoggerBuilder_->loadFragments();
}

void LoggerSetupStu::buildQl1()
{
    setLoggerType(25);
    // The same count that applyConfiguration recreates for a serialType other than 10.
    for (uint32_t n = 1; n <= 28; ++n)
        addSource(catalogueSource(catalogueName(u"Serial %0", n), 1));
    stf::LoggerConfiguration configuration = file_->loggerConfiguration();
    configuration.can1Timing0 = 0x45;
    configuration.can1Timing1 = 0x43;
    applyConfiguration(configuration);
}

void LoggerSetupStu::buildQl2()
{
    setLoggerType(28);
    for (uint32_t n = 1; n <= 28; ++n)
        addSource(catalogueSource(catalogueName(u"Serial %0", n), 1));
    for (uint32_t n = 1; n <= 10; ++n)
        addSource(catalogueSource(catalogueName(u"Internal %0", n), 3));
    applyConfiguration(catalogueBothBusTimings(file_->loggerConfiguration()));
}

void LoggerSetupStu::buildWf90()
{
    setLoggerType(29);
    for (uint32_t n = 1; n <= 127; ++n) {
        LogChannelInfo::Ptr source = catalogueSource(catalogueName(u"Internal %0", n), 3);
        // Counts from zero: Internal 1 has 0 and Internal 127 has 126.
        source->idNumber = int32_t(n - 1);
        addSource(source);
    }
    stf::LoggerConfiguration configuration = file_->loggerConfiguration();
    configuration.telemetrySize = 0;
    configuration.telemetrySize2 = 0;
    applyConfiguration(configuration);
}

void LoggerSetupStu::buildQl3(uint16_t type)
{
    setLoggerType(type);
    for (uint32_t n = 1; n <= 28; ++n)
        addSource(catalogueSource(catalogueName(u"Serial %0", n), 1));
    // Adds the source and hands it back so that an output can be tied to it later. The analogue
    // inputs count as internal too, since input type 3 is internal for types 30 and 31.
    const auto internal = [&](const zarn::String& name, uint8_t group) {
        LogChannelInfo::Ptr source = catalogueSource(name, 3, 0, 0, ChannelSettings::kPullupGroup1);
        source->pullup = group;
        addSource(source);
        return source;
    };
    // The groups step by four: 0 for Analogue 1 to 4, 4 for Analogue 5 to 8, then 8 and 12 for the
    // two sources after them.
    for (uint32_t n = 1; n <= 8; ++n)
        internal(catalogueName(u"Analogue %0", n), n <= 4 ? 0 : 4);
    const LogChannelInfo::Ptr temperature = internal(u"Internal Temp", 8);
    const LogChannelInfo::Ptr battery = internal(u"Internal Vbatt", 12);
    // Input type 6 is what ensureStatusSource looks for, so rebuildLists finds this source and
    // adds no second one.
    addSource(catalogueSource(u"Status", 6));
    applyConfiguration(catalogueBothBusTimings(file_->loggerConfiguration()));
    // A raw 1000 reads about 20.8 on the temperature scalar (41.33 less 20.51), and a raw 2500
    // about 12.29 on the battery scalar.
    const zarn::RCPtr<LogSensorInfo> temperatureScalar = catalogueLinearScalar(u"Internal Temp", 0.0413262, -20.5128205);
    const zarn::RCPtr<LogSensorInfo> batteryScalar = catalogueLinearScalar(u"Battery 12v", 0.00491575, 0.0);
    addScalar(temperatureScalar);
    addScalar(batteryScalar);
    addScalar(catalogueLinearScalar(u"Analogue 5v", 0.001221, 0.0));
    LogChannelInfo::Ptr batteryOutput = catalogueOutput(u"Battery", batteryScalar, battery);
    batteryOutput->setUnits(zarn::units::UnitID(u"V", u"voltage"));
    // While their rate is Off, this output and the next add nothing to dataRate, which counts
    // Fixed rates alone.
    batteryOutput->rate = SampleRate(SampleRate::Off);
    addOutput(batteryOutput);
    LogChannelInfo::Ptr cjt = catalogueOutput(u"CJT", temperatureScalar, temperature);
    cjt->setUnits(zarn::units::UnitID(u"C", u"temperature"));
    cjt->rate = SampleRate(SampleRate::Off);
    addOutput(cjt);
}

void LoggerSetupStu::buildEcuLogger()
{
    setLoggerType(32);
    // The calibration has to be in place before build runs, and createNewSetup sets it first.
    // Without it, or without its definition, the build stops here with the type set and no
    // channels added.
    zarncom::Calibration* calibration = calibration_.get();
    if (calibration == nullptr)
        throw zarn::InternalException(zarn::translate(u"ECU calibration object required").str());
    zarncom::Zin* definition = calibration->definition();
    if (definition == nullptr)
        throw zarn::InternalException(zarn::translate(u"ECU definition object required").str());
    const EcuLogLayout layout(*definition);
    // The layout fills the file, and build then calls rebuildLists to bring the new channels into
    // the lists.
    layout.fill(*this);
}

} // namespace qmr
