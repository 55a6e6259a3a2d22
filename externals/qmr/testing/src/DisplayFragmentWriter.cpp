#include "qmr/testing/DisplayFragmentWriter.h"

#include <utime.h>

#include <filesystem>
#include <stdexcept>

#include "opalite5/Identifiers.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace qmr::testing {

DisplayFragmentWriter::DisplayFragmentWriter(std::optional<zarn::String> externalName)
{
    session_.create();
    external_ = externalName.has_value();
    if (external_)
        equipment_ = addNamed(root(), EQUIP_EXTERNAL, *externalName);
    else {
        equipment_ = add(root(), EQUIP_VX24);
        set<uint16_t>(equipment_, VID_DISPLAY_TYPE, kBaseDisplayType);
    }
}

OP5_ITEM DisplayFragmentWriter::addNamed(OP5_ITEM parent, uint16_t tid, const zarn::String& name)
{
    OP5_ITEM item = add(parent, tid);
    text(item, VID_NAME, name);
    return item;
}

OP5_ITEM DisplayFragmentWriter::page(uint16_t id, const zarn::String& name)
{
    OP5_ITEM item = add(equipment_, TID_SCREEN_PAGES);
    if (!name.empty())
        text(item, VID_NAME, name);
    set<uint16_t>(item, VID_IDNUM, id);
    return item;
}

OP5_ITEM DisplayFragmentWriter::gauge(OP5_ITEM page, const zarn::String& name, uint16_t kind)
{
    OP5_ITEM item = addNamed(page, TID_GAUGE, name);
    set<uint16_t>(item, VID_GAUGE, kind);
    return item;
}

OP5_ITEM DisplayFragmentWriter::output(const zarn::String& name, OP5_ITEM source)
{
    OP5_ITEM item = addNamed(outputParent(), TID_OUTPUT, name);
    set<uint16_t>(item, VID_OUTPUT_TYPE, 1);
    if (source) {
        refer(item, 1, source);
        refer(item, 65, source);
    }
    return item;
}

OP5_ITEM DisplayFragmentWriter::canSource(const zarn::String& name, double maximum, std::optional<uint8_t> logIndex)
{
    OP5_ITEM item = addNamed(equipment_, TID_SOURCE, name);
    set<uint16_t>(item, VID_CAN_OUTPUT, uint16_t(0x100 + OP5_getItemCount(equipment_, TID_SOURCE)));
    if (maximum != 0)
        set<double>(item, VID_MAX, maximum);
    if (logIndex)
        set<uint8_t>(item, VID_LOG_INDEX, *logIndex);
    return item;
}

OP5_ITEM DisplayFragmentWriter::serialSource(const zarn::String& name, std::optional<uint16_t> id)
{
    OP5_ITEM item = addNamed(equipment_, TID_SOURCE, name);
    if (id)
        set<uint16_t>(item, VID_IDNUM, *id);
    return item;
}

OP5_ITEM DisplayFragmentWriter::alarm(const zarn::String& name, uint8_t comparator, std::optional<double> threshold)
{
    OP5_ITEM item = addNamed(equipment_, TID_ALARM, name);
    OP5_ITEM group = add(item, TID_GROUP);
    set<uint8_t>(group, VID_COMPARATOR, comparator);
    if (threshold)
        set<double>(group, VID_DOUBLE, *threshold);
    return item;
}

OP5_ITEM DisplayFragmentWriter::scalar(const zarn::String& name)
{
    return addNamed(equipment_, TID_SCALAR, name);
}

OP5_ITEM DisplayFragmentWriter::function(const zarn::String& name)
{
    return addNamed(equipment_, TID_FUNCTION, name);
}

DisplayFragmentWriter DisplayFragmentWriter::testFragment()
{
    DisplayFragmentWriter f;
    text(f.equipment(), VID_NAME, u"QD10");
    OP5_ITEM main = f.page(0, u"Main");
    f.gauge(main, u"LOGGER", 1);
    f.gauge(main, u"RPM", 5);
    f.gauge(main, u"Gear", 7);
    OP5_ITEM race = f.page(1, u"Race");
    f.gauge(race, u"oil prs1", 6);
    OP5_ITEM lights = f.gauge(race, u"RPM", 8);
    set<uint16_t>(lights, VID_COUNT, 11);
    f.page(2, u"Warm up");
    f.page(130, u"Lap times");
    f.page(131);

    OP5_ITEM rpm = f.canSource(u"ECU RPM", 12000);
    OP5_ITEM oil = f.canSource(u"ECU Oil Prs", 10);
    OP5_ITEM water = f.canSource(u"ECU Water", 150, uint8_t(40));
    OP5_ITEM gear = f.serialSource(u"Serial Gear", 3);
    OP5_ITEM throttle = addNamed(f.equipment(), TID_A2D, u"Throttle In");
    OP5_ITEM battery = addNamed(f.equipment(), TID_A2D, u"Battery In");
    OP5_ITEM wheel = addNamed(f.equipment(), TID_SPEED_SSR, u"Front Wheel");

    f.output(u"rpm (ECU)", rpm);
    OP5_ITEM oilOutput = f.output(u"oil prs (ECU)", oil);
    f.output(u"min oil prs (ECU)", oilOutput);
    f.output(u"max oil prs (ECU)", oilOutput);
    f.output(u"water temp (ECU)", water);
    f.output(u"throttle (QD10)", throttle);
    f.output(u"road speed (QD10)", wheel);
    f.output(u"Battery (QD10)", battery);
    f.output(u"gear pos (QD10)", gear);
    f.output(u"lateral g");
    f.output(u"min max toggle");
    f.output(u"oil prs alarm");
    f.output(u"water temp alarm");
    // Not a display channel: listed by no generated page.
    OP5_ITEM internal = addNamed(f.equipment(), TID_OUTPUT, u"internal (QD10)");
    set<uint16_t>(internal, VID_OUTPUT_TYPE, 2);

    f.alarm(u"oil prs alarm", 2, 1.5);
    f.alarm(u"water temp alarm", 1, 110.0);
    addNamed(f.equipment(), TID_ALARM, u"no group alarm");

    for (const char16_t* name : {u"Throttle Scalar (QD10)", u"Steer Angle Scalar (QD10)", u"RPM Scalar (QD10)",
                                 u"Front WSpd Scalar (QD10)", u"Rear WSpd Scalar (QD10)"})
        f.scalar(name);
    OP5_ITEM function = f.function(u"Gear Pos Function");
    OP5_ITEM old = add(function, TID_FT_IOPAIR);
    set<uint16_t>(old, VID_FTI_WORD, 7);
    return f;
}

zarn::ByteBuffer DisplayFragmentWriter::image()
{
    zarn::ByteBuffer bytes;
    if (session_.saveToBuffer(bytes) != OP5_OK)
        throw std::runtime_error("DisplayFragmentWriter: the fragment could not be saved to memory");
    return bytes;
}

void DisplayFragmentWriter::saveTo(const zarn::String& path)
{
    if (session_.saveToFile(path) != OP5_OK)
        throw std::runtime_error("DisplayFragmentWriter: the fragment could not be saved to " + zarn::toUtf8(path));
}

zarn::String baseFragmentPath(const zarn::String& dataFolder, const zarn::String& name)
{
    return zarn::joinPath(zarn::joinPath(dataFolder, u"setup/qd10frags/qd10"), name + u".qd10df");
}

zarn::String writeBaseFragment(DisplayFragmentWriter& fragment, const zarn::String& dataFolder,
                               const zarn::String& name, std::optional<int64_t> unixTime)
{
    const zarn::String path = baseFragmentPath(dataFolder, name);
    std::filesystem::create_directories(std::filesystem::path(zarn::toUtf8(zarn::parentPath(path))));
    fragment.saveTo(path);
    if (unixTime) {
        utimbuf times{};
        times.actime = time_t(*unixTime);
        times.modtime = time_t(*unixTime);
        if (::utime(zarn::toUtf8(path).c_str(), &times) != 0)
            throw std::runtime_error("DisplayFragmentWriter: the file time could not be set on " + zarn::toUtf8(path));
    }
    return path;
}

void buildInstalledDisplayLogger(qmr::LoggerSetupStu& logger, const zarn::String& installFolder)
{
    DisplayFragmentWriter fragment = DisplayFragmentWriter::testFragment();
    writeBaseFragment(fragment, zarn::joinPath(installFolder, u"share/vantic-studio"), u"QD10");
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(zarn::joinPath(installFolder, u"bin"));
    try {
        logger.build(26);
    } catch (...) {
        zarn::setAppDirectory(before);
        throw;
    }
    zarn::setAppDirectory(before);
}

} // namespace qmr::testing
