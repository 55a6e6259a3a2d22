/*
 * Rebuilds a setup for another display type by copying what the target supports from the source
 * store into a newly created one. The order of the steps matters: outputs go before screens,
 * because copied gauges refer to them and because skipped colour outputs leave candidates that the
 * screen step turns into colour maps. Content the target cannot take is mostly reported through
 * the log and left out, while a checked store call that fails throws. The filled store is saved to
 * a temporary file and reopened as the resulting model. A converter serves one call of convert,
 * since its target items belong to the session closed there.
 */
#include <setup/convert/SetupConverter.h>

#include <opalite/ItemIterator.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/EmbeddedFontFace.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/ColourMap.h>
#include <setup/sensors/FunctionTable.h>

#include <opalite5/Identifiers.h>

#include "document/SetupIds.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr uint16_t kSensorReference = 65;
constexpr uint16_t kFirstInputReference = 1;
constexpr uint16_t kStoredScreenId = 0x7fff;
constexpr uint32_t kColourGaugeKind = 12;
constexpr uint32_t kScreenZeroTextGauge = 10;
constexpr uint32_t kScreenZeroSingleGauge = 30;

// Sensor kinds every target takes, whether its table lists them or not.
constexpr std::array<uint16_t, 5> kAlwaysSupportedSensors{TID_BIT_STRING, TID_ERROR_STRING, TID_ALARM,
                                                          TID_BITMAP_SEL, TID_ON_CHANGE};

// The event manager's identity stays the target's own.
constexpr std::array<uint16_t, 4> kEventManagerOwnValues{VID_NAME, VID_IDNUM, VID_OUTPUT, VID_PREDEFINED};

bool isLive(OP5_ITEM item) noexcept
{
    // A detached item still has a non-null handle, so a null test alone would not do.
    return item && !OP5_isItemDetached(item);
}

template <class T>
bool readExact(OP5_ITEM item, uint16_t vid, T& value) noexcept
{
    // The stored width is tested before reading, so a value of another width leaves the caller's
    // default untouched. A four-byte value read into a uint16_t returns false, for example.
    return OP5_getValueSize(item, vid) == sizeof(T) && OP5_getValue(item, vid, &value, sizeof(T)) == sizeof(T);
}

// Any present value as a number, whatever its stored width; 0 when absent.
uint32_t readUnsigned(OP5_ITEM item, uint16_t vid) noexcept
{
    // The stored width picks the type to read, so 12 stored in one, two or four bytes gives 12
    // each time. Other widths count as absent and give 0.
    switch (OP5_getValueSize(item, vid)) {
    case 1: {
        uint8_t v = 0;
        return readExact(item, vid, v) ? v : 0;
    }
    case 2: {
        uint16_t v = 0;
        return readExact(item, vid, v) ? v : 0;
    }
    case 4: {
        uint32_t v = 0;
        return readExact(item, vid, v) ? v : 0;
    }
    default:
        return 0;
    }
}

zarn::String nameOf(OP5_ITEM item)
{
    return Opalite5::getStringValue(item, VID_NAME);
}

OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid)
{
    // Throws instead of returning null, so callers use the new item without a test.
    OP5_ITEM child = Opalite5::appendItem(parent, tid);
    if (!child)
        throw zarn::Exception(zarn::translate(u"Could not add an item to the converted setup: %0")
                                  .arg(zarn::fromUtf8(OP5_lastErrorString(OP5_getItemSession(parent)))));
    return child;
}

// A store call that should not fail on a fresh target; a refusal is the
// store's, told in its own words.
void check(uint32_t status, OP5_ITEM item)
{
    // The item serves only to reach its session, which holds the error text.
    if (status != OP5_OK)
        throw zarn::Exception(zarn::translate(u"Could not write the converted setup: %0")
                                  .arg(zarn::fromUtf8(OP5_lastErrorString(OP5_getItemSession(item)))));
}

// The bytes of a key value as the store's search wants them: texts end in a NUL.
std::vector<uint8_t> keyBytes(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> bytes = Opalite5::getData(item, vid);
    // A missing key stays empty instead of becoming a lone NUL, which is how convertOutput knows
    // that there is nothing to search by.
    if (!bytes.empty())
        bytes.push_back(0);
    return bytes;
}

// (int16)(int)(value x factor): truncated toward zero, as the device expects.
void scaleInt16(OP5_ITEM item, uint16_t vid, double factor)
{
    int16_t value = 0;
    // A value that is absent or not two bytes wide is left as it is.
    if (!readExact(item, vid, value))
        return;
    // With a factor of 0.5, 101 gives 50.5 and is stored as 50, and -101 is stored as -50.
    const double scaled = std::trunc(value * factor);
    // Converting a double outside the int32 range is undefined in C++, so the clamp has to come
    // before the cast.
    const int16_t result = static_cast<int16_t>(static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0)));
    check(OP5_setValue(item, vid, &result, sizeof result), item);
}

// Keeps change recording on a setup suspended for the life of the object, so recording also
// resumes when a conversion step throws. The setup must outlive it.
class RecordingSuspended {
public:
    explicit RecordingSuspended(SetupModel& setup) : setup_(setup) { setup_.suspendRecording(); }
    ~RecordingSuspended() { release(); }
    void release()
    {
        // Clearing the flag while testing it makes a second call harmless, so an explicit release
        // followed by the destructor resumes recording once.
        if (std::exchange(active_, false))
            setup_.resumeRecording();
    }
    RecordingSuspended(const RecordingSuspended&) = delete;
    RecordingSuspended& operator=(const RecordingSuspended&) = delete;

private:
    SetupModel& setup_;
    bool active_ = true;
};

} // namespace

SetupImageScaler::~SetupImageScaler() = default;

SetupConverter::SetupConverter(std::shared_ptr<SetupModel> source, uint16_t targetDisplayType, Log log,
                               bool rescale)
    : source_(std::move(source)), log_(std::move(log)), rescaleRequested_(rescale)
{
    if (!source_)
        throw zarn::InternalException(zarn::String(u"SetupConverter: no source setup"));
    target_ = SetupModel::createNew(targetDisplayType);
    sourceRoot_ = source_->storeRoot();
    // The display item is the parent of the bitmaps, outputs, connections and screens; external
    // equipment sits directly under the root.
    sourceDisplay_ = OP5_getItem(sourceRoot_, source_->setupKindTid(), 0);
    targetRoot_ = target_->storeRoot();
    targetDisplay_ = OP5_getItem(targetRoot_, target_->setupKindTid(), 0);
    // The conversion steps use both display items without testing them again.
    if (!isLive(sourceDisplay_) || !isLive(targetDisplay_))
        throw zarn::Exception(zarn::translate(u"Invalid setup file"));
    // This affects only the model being filled; convert later replaces it with a reopened one.
    target_->setupCheckModel().setEnabled(false);
    sourceWidth_ = static_cast<int32_t>(source_->screenWidth());
    sourceHeight_ = static_cast<int32_t>(source_->screenHeight());
    targetWidth_ = static_cast<int32_t>(target_->screenWidth());
    targetHeight_ = static_cast<int32_t>(target_->screenHeight());
    if (sourceWidth_ != targetWidth_ || sourceHeight_ != targetHeight_) {
        // Scaling needs both a request and a difference in size, so screens of equal size are
        // copied unscaled even when rescaling was asked for.
        rescale_ = rescaleRequested_;
        if (sourceWidth_ > 0 && sourceHeight_ > 0) {
            scaleX_ = double(targetWidth_) / sourceWidth_;
            scaleY_ = double(targetHeight_) / sourceHeight_;
            // The smaller factor is for pictures and fonts, which must keep their proportions and
            // fit both ways. Going from 800 x 480 to 1280 x 720 gives 1.6 across, 1.5 down and 1.5
            // here.
            scale_ = std::min(scaleX_, scaleY_);
        } else {
            // A source without a screen size has nothing to scale from.
            rescale_ = false;
        }
    }
}

SetupConverter::~SetupConverter() = default;

void SetupConverter::report(int level, const zarn::String& text) const
{
    // The log is optional, and calling an empty std::function would throw.
    if (log_)
        log_(level, text);
}

zarn::String SetupConverter::temporaryFolder() const
{
    zarn::String folder = temporaryFolder_.empty() ? zarn::getTempPath() : temporaryFolder_;
    // A folder that was configured but does not exist yet is created here; an empty result means
    // that there is no usable folder, and convert refuses to go on.
    if (!folder.empty() && !zarn::directoryExists(folder))
        zarn::createDirectories(folder);
    return folder;
}

std::shared_ptr<SetupModel> SetupConverter::convert()
{
    const zarn::String folder = temporaryFolder();
    if (folder.empty())
        throw zarn::Exception(zarn::translate(u"Failed to generate temporary file name"));
    // The fresh UUID keeps conversions that share a folder from writing to the same file. The
    // target's own extension is appended just before saving.
    zarn::String path = zarn::joinPath(
        folder, zarn::String(u"conv-") + zarn::uuidToString(zarn::uuidNew(1)) + zarn::String(u".tmp"));

    Opalite5::Session session(OP5_getItemSession(targetRoot_));
    {
        // The inner block ends the suspension before the session is closed, so recording resumes
        // while the target's store is still open.
        RecordingSuspended suspended(*target_);
        convertBitmaps();
        convertExternalEquipment();
        // Must run before convertScreens: gauges are bound to the outputs copied here, and this
        // step fills colourMapCandidates_.
        convertOutputs();
        convertEventManager();
        convertCanConnections();
        convertScreens();

        path += zarn::String(u".") + target_->fileExtension();
        if (session.saveToFile(path) != OP5_OK) {
            // The reason is read out first, then whatever was written is removed before throwing.
            const zarn::String why = zarn::fromUtf8(session.lastErrorString());
            zarn::deleteFile(path);
            throw zarn::Exception(
                zarn::translate(u"Could not save the converted setup\n%0\n\n%1").arg(path).arg(why));
        }
    }
    // From here on targetRoot_ and targetDisplay_ must not be used, as they belong to this
    // session.
    session.close();

    std::shared_ptr<SetupModel> reopened;
    try {
        // Any failure to reopen removes the temporary file, and the original exception goes on to
        // the caller.
        reopened = SetupModel::create(path);
    } catch (...) {
        zarn::deleteFile(path);
        throw;
    }
    // The document lives in its session now; the file was only the way there.
    if (!zarn::deleteFile(path))
        zarn::logging::warning("SetupConverter: could not remove ", zarn::toUtf8(path));
    target_ = std::move(reopened);
    // The reopened model came from the temporary path, which must not remain as its file name. A
    // source that was never saved gives no name, and the result then stays without a path.
    target_->clearPath();
    if (const zarn::String name = convertedFileName(); !name.empty())
        target_->setPath(name);
    return target_;
}

zarn::String SetupConverter::convertedFileName() const
{
    const zarn::String sourcePath = source_->path();
    if (sourcePath.empty())
        return {};
    // The name is placed beside the source: a stem of "Car" becomes "Car Converted" with the
    // target's extension. Nothing is written here; if that path is taken, a numbered one is chosen
    // instead.
    zarn::String name = zarn::joinPath(zarn::parentPath(sourcePath),
                                       zarn::fileStemAll(sourcePath) + zarn::translate(u" Converted").str() +
                                           zarn::String(u".") + target_->fileExtension());
    if (zarn::pathExists(name))
        name = zarn::uniqueNumberedPath(name);
    return name;
}

void SetupConverter::convertBitmaps()
{
    Opalite5::ItemIterator bitmaps(sourceDisplay_, TID_BITMAP);
    while (OP5_ITEM bitmap = bitmaps.next()) {
        // Each bitmap gets its new item first. The scaling branch either fills it and moves on, or
        // falls through to the plain copy at the end of the loop, so a picture that cannot be
        // scaled is still carried over.
        OP5_ITEM copy = appendChild(targetDisplay_, TID_BITMAP);
        if (rescale_) {
            // The declared size comes from the file: never more than the bytes held.
            std::vector<uint8_t> data = Opalite5::getData(bitmap, VID_DATA);
            uint32_t declared = 0;
            // With 1024 bytes held, a declared 1000 cuts off the last 24, while a declared 5000
            // changes nothing.
            if (readExact(bitmap, VID_DATA_SIZE, declared) && declared < data.size())
                data.resize(declared);
            // Empty data, or a picture whose size the scaler cannot tell, matches neither branch
            // and is copied unchanged without a log entry.
            if (!scaler_) {
                report(2, zarn::translate(u"Bitmap '%0' copied without rescaling: no image scaler")
                              .arg(Opalite5::getStringValue(bitmap, VID_FILE_NAME)));
            } else if (const auto size = data.empty() ? std::nullopt : scaler_->imageSize(data)) {
                // The picture's size comes from the file: its scaled size must
                // be a picture at all and fit the item's 16-bit size values.
                const double width = std::trunc(size->width * scale_);
                const double height = std::trunc(size->height * scale_);
                // Tested on the doubles, before any cast to a narrower type. A 1-pixel side at
                // factor 0.5 truncates to 0 and fails, as does 60000 at factor 2, which exceeds
                // 65535.
                const auto fits = [](double extent) { return extent >= 1.0 && extent <= double(UINT16_MAX); };
                const zarn::String name = Opalite5::getStringValue(bitmap, VID_FILE_NAME);
                if (!fits(width) || !fits(height)) {
                    report(2, zarn::translate(u"Bitmap '%0' copied without rescaling: %1 x %2 pixels cannot be "
                                              u"scaled to a valid size")
                                  .arg(name)
                                  .arg(int64_t(size->width))
                                  .arg(int64_t(size->height)));
                } else {
                    // Both casts are in range because of the test above, and so are the 16-bit
                    // sizes stored below.
                    const SetupImageScaler::Size scaled{static_cast<int32_t>(width), static_cast<int32_t>(height)};
                    const std::vector<uint8_t> image = scaler_->scale(data, scaled);
                    if (!image.empty()) {
                        check(Opalite5::insertData(copy, static_cast<uint32_t>(image.size()), image.data()), copy);
                        // The result is not checked, so a bitmap without a file name does not stop
                        // the conversion.
                        OP5_copyValue(VID_FILE_NAME, bitmap, copy);
                        const uint16_t sizeX = static_cast<uint16_t>(scaled.width);
                        const uint16_t sizeY = static_cast<uint16_t>(scaled.height);
                        check(OP5_setValue(copy, VID_SIZEX, &sizeX, sizeof sizeX), copy);
                        check(OP5_setValue(copy, VID_SIZEY, &sizeY, sizeof sizeY), copy);
                        // Skips the plain copy below, which would put the unscaled contents over
                        // the picture just stored.
                        continue;
                    }
                    report(2, zarn::translate(u"Bitmap '%0' copied without rescaling: the picture could not be scaled")
                                  .arg(name));
                }
            }
        }
        check(OP5_copyContents(bitmap, copy), copy);
    }
}

void SetupConverter::convertExternalEquipment()
{
    Opalite5::ItemIterator equipment(sourceRoot_, EQUIP_EXTERNAL);
    // Equipment is paired by position: the third source item goes to the third target item.
    // Positions the target does not have are passed over without a log entry.
    for (int32_t index = 0; OP5_ITEM item = equipment.next(); ++index)
        if (OP5_ITEM target = OP5_getItem(targetRoot_, EQUIP_EXTERNAL, index); isLive(target))
            check(OP5_copyContents(item, target), target);
}

void SetupConverter::convertOutputs()
{
    Opalite5::ItemIterator outputs(sourceDisplay_, TID_OUTPUT);
    while (OP5_ITEM output = outputs.next())
        convertOutput(output);
}

void SetupConverter::convertOutput(OP5_ITEM output)
{
    uint8_t predefined = 0;
    // Predefined outputs are matched by name and never added: the target either defines one, which
    // takes the values, or the output is reported and dropped.
    if (readExact(output, VID_PREDEFINED, predefined) && predefined != 0) {
        const std::string name = Opalite5::getUtf8Value(output, VID_NAME);
        if (OP5_ITEM target = OP5_findShallowUtf8(targetDisplay_, TID_OUTPUT, VID_NAME, name.c_str()))
            check(OP5_copyValues(output, target), target);
        else
            report(3, zarn::translate(u"Skipped predefined channel '%0'; The target setup type does not define it.")
                          .arg(zarn::fromUtf8(name)));
        return;
    }

    const auto skip = [&](const zarn::String& reason) {
        report(2, zarn::translate(u"Output '%0' skipped: %1").arg(nameOf(output)).arg(reason));
    };
    OP5_ITEM sensor = OP5_getReference(output, kSensorReference);
    // An output is copied only together with its sensor, so one whose reference leads nowhere is
    // skipped.
    if (!isLive(sensor)) {
        skip(zarn::translate(u"Missing sensor"));
        return;
    }
    // The item type of the sensor decides whether the target can take the output.
    const uint16_t tid = Opalite5::getTid(sensor);
    const bool supported =
        target_->supportsSensorType(tid) ||
        std::find(kAlwaysSupportedSensors.begin(), kAlwaysSupportedSensors.end(), tid) != kAlwaysSupportedSensors.end();
    if (!supported) {
        // This call does more than choose the message: it records the gauges that convertScreen
        // later gives a colour map, so it must run although the output itself is dropped.
        if (qualifiesForColourMap(output, sensor))
            skip(zarn::translate(u"Sensor type not supported (%0), channel will be converted to colour map.")
                     .arg(int64_t(tid)));
        else
            skip(zarn::translate(u"Sensor type not supported (%0)").arg(int64_t(tid)));
        return;
    }

    // The reference tells which value of the sensor identifies it. Searching the target by that
    // value lets outputs that share a sensor share one copy; a sensor without the value is copied
    // anew each time.
    const uint16_t key = OP5_getReferenceVid(output, kSensorReference);
    const std::vector<uint8_t> value = keyBytes(sensor, key);
    OP5_ITEM targetSensor = value.empty() ? nullptr : OP5_findShallow(targetDisplay_, tid, key, value.data());
    if (!targetSensor) {
        targetSensor = appendChild(targetDisplay_, tid);
        check(OP5_copyContents(sensor, targetSensor), targetSensor);
    }
    OP5_ITEM copy = appendChild(targetDisplay_, TID_OUTPUT);
    check(OP5_copyContents(output, copy), copy);
    // Binds the copied output to the target's sensor. A failed reference is turned into an error
    // code so that check throws.
    if (!OP5_createReference(copy, kSensorReference, key, targetSensor))
        check(OP5_E_NO_ITEM, copy);
}

bool SetupConverter::qualifiesForColourMap(OP5_ITEM output, OP5_ITEM sensor)
{
    // Only a function table can become a colour map, as its entries supply the stops.
    if (Opalite5::getTid(sensor) != TID_FUNCTION)
        return false;
    // The first call only counts; the second fills the buffer. An output that nothing refers to
    // does not qualify.
    const uint32_t count = OP5_findAllReferences(output, nullptr, 0);
    if (count == 0)
        return false;
    std::vector<OP5_ITEM> records(count);
    // The minimum drops unfilled slots and keeps the size within the buffer if the second call
    // reports a larger number.
    records.resize(std::min(count, OP5_findAllReferences(output, records.data(), count)));
    for (OP5_ITEM record : records) {
        // Each record is a reference item, and its parent is the item that uses the output. A
        // single user that is not a colour gauge with its flag set disqualifies the output.
        OP5_ITEM referrer = OP5_getParent(record);
        if (Opalite5::getTid(referrer) != TID_GAUGE || readUnsigned(referrer, VID_GAUGE) != kColourGaugeKind ||
            readUnsigned(referrer, VID_BOOL) == 0)
            return false;
        // The key is the gauge in the source, not its later copy, and a gauge already entered
        // keeps its first output.
        colourMapCandidates_.emplace(referrer, output);
    }
    return true;
}

void SetupConverter::convertEventManager()
{
    const zarn::RCPtr<SetupItem> sourceNode = source_->findEventManagerOutput();
    const zarn::RCPtr<SetupItem> targetNode = target_->findEventManagerOutput();
    OP5_ITEM from = sourceNode ? sourceNode->storeItem() : nullptr;
    OP5_ITEM to = targetNode ? targetNode->storeItem() : nullptr;
    // Nothing is copied unless both setups have an event manager output.
    if (!isLive(from) || !isLive(to))
        return;
    for (const uint16_t vid : Opalite5::valueList(from))
        if (std::find(kEventManagerOwnValues.begin(), kEventManagerOwnValues.end(), vid) == kEventManagerOwnValues.end())
            check(OP5_copyValue(vid, from, to), to);
    Opalite5::ItemIterator references(from, TID_REFERENCE);
    // References are paired by position, and the target gains items where it has too few. With
    // three in the source and one in the target, the first is overwritten and two are added;
    // surplus target references stay.
    for (int32_t index = 0; OP5_ITEM reference = references.next(); ++index) {
        if (OP5_getItemCount(to, TID_REFERENCE) <= uint32_t(index))
            appendChild(to, TID_REFERENCE);
        OP5_ITEM target = OP5_getItem(to, TID_REFERENCE, index);
        check(target ? OP5_copyContents(reference, target) : OP5_E_NO_ITEM, to);
    }
}

void SetupConverter::convertCanConnections()
{
    Opalite5::ItemIterator connections(sourceDisplay_, TID_CONNECTION);
    for (int32_t index = 0; OP5_ITEM connection = connections.next(); ++index) {
        // Connections are matched by position, and the index moves on even when the target lacks
        // one. The log counts from 1, so index 0 is reported as channel 1.
        if (OP5_ITEM target = OP5_getItem(targetDisplay_, TID_CONNECTION, index); isLive(target))
            check(OP5_copyContents(connection, target), target);
        else
            report(2, zarn::translate(u"Target display type does not have CAN channel '%0'").arg(int64_t(index) + 1));
    }
}

void SetupConverter::convertScreens()
{
    Opalite5::ItemIterator screens(sourceDisplay_, TID_SCREEN_PAGES);
    while (OP5_ITEM screen = screens.next()) {
        uint16_t id = 0;
        // A screen whose id is missing or not two bytes wide is treated as screen 0.
        if (!readExact(screen, VID_IDNUM, id))
            id = 0;
        OP5_ITEM target = OP5_findShallow(targetDisplay_, TID_SCREEN_PAGES, VID_IDNUM, &id);
        if (!target) {
            if (id != kStoredScreenId) {
                report(2, zarn::translate(u"Target display type does not have screen '%0'").arg(int64_t(id)));
                continue;
            }
            // The stored screen holds the embedded fonts the copied gauges
            // name; a new setup never has one, so it is made and filled below.
            target = appendChild(targetDisplay_, TID_SCREEN_PAGES);
            check(OP5_setValue(target, VID_IDNUM, &id, sizeof id), target);
        }
        // Screen 0 takes selected gauges only, the stored screen is copied whole, and other
        // screens go through the gauge-by-gauge conversion.
        if (id == 0)
            convertScreenZero(screen, target);
        else if (id == kStoredScreenId)
            check(OP5_copyContents(screen, target), target);
        else
            convertScreen(screen, target);
    }
}

void SetupConverter::convertScreenZero(OP5_ITEM source, OP5_ITEM target)
{
    Opalite5::ItemIterator gauges(source, TID_GAUGE);
    while (OP5_ITEM gauge = gauges.next()) {
        // Gauges of any kind other than the two handled below are left out without a log entry.
        // Text gauges are added to the target, while the single gauge only overwrites one that the
        // target already has.
        const uint32_t kind = readUnsigned(gauge, VID_GAUGE);
        if (kind == kScreenZeroTextGauge) {
            OP5_ITEM copy = appendChild(target, TID_GAUGE);
            check(OP5_copyContents(gauge, copy), copy);
            // A watcher of a channel the target did not take watches nothing.
            if (!OP5_getReference(copy, setupids::kGaugeSourceReference))
                check(OP5_deleteItem(copy), target);
        } else if (kind == kScreenZeroSingleGauge) {
            // The search takes the key by address, so the 32-bit kind is first narrowed to a
            // 16-bit value.
            const uint16_t wanted = static_cast<uint16_t>(kind);
            if (OP5_ITEM single = OP5_findShallow(target, TID_GAUGE, VID_GAUGE, &wanted))
                check(OP5_copyContents(gauge, single), single);
        }
    }
}

void SetupConverter::convertScreen(OP5_ITEM source, OP5_ITEM target)
{
    // The screen's own values are copied here, and the gauges one by one below, since each may be
    // unsupported or need changes.
    check(OP5_copyValues(source, target), target);
    const std::vector<uint16_t>& supported = target_->supportedGaugeTypes();
    Opalite5::ItemIterator gauges(source, TID_GAUGE);
    while (OP5_ITEM gauge = gauges.next()) {
        const uint32_t kind = readUnsigned(gauge, VID_GAUGE);
        if (std::find(supported.begin(), supported.end(), kind) == supported.end()) {
            report(2, zarn::translate(u"Target display type does not support gauge '%0' (%1)")
                          .arg(nameOf(gauge))
                          .arg(int64_t(kind)));
            continue;
        }
        OP5_ITEM copy = appendChild(target, TID_GAUGE);
        // The later steps change this copy in place, so it must be filled before them; the source
        // stays as it was.
        check(OP5_copyContents(gauge, copy), copy);
        if (rescale_)
            rescaleGauge(copy);
        // Only a target without vector fonts needs its font settings replaced.
        if (!target_->displayTypeInfo().may_support_vector_fonts)
            convertFonts(copy);
        // Looked up by the source gauge, the key under which qualifiesForColourMap stored it.
        if (const auto candidate = colourMapCandidates_.find(gauge); candidate != colourMapCandidates_.end())
            convertColourMap(copy, candidate->second);
    }
}

// Replaces a function-table output that the target cannot take by a hidden modifier output holding
// an equivalent colour map. The modifier reads the table's first input, and the copied gauge is
// then pointed at the modifier. If that input is missing on either side, the gauge keeps its copy
// without a colour map.
void SetupConverter::convertColourMap(OP5_ITEM copy, OP5_ITEM output)
{
    const zarn::String gaugeName = nameOf(copy);
    OP5_ITEM source = OP5_getReference(output, kFirstInputReference);
    if (!isLive(source)) {
        report(2, zarn::translate(u"Failed to find source for gauge '%0'").arg(gaugeName));
        return;
    }
    const std::string sourceName = Opalite5::getUtf8Value(source, VID_NAME);
    // The input must already be in the target under the same type and name; it is missing when,
    // for example, convertOutput skipped it.
    OP5_ITEM targetSource =
        OP5_findShallowUtf8(targetDisplay_, Opalite5::getTid(source), VID_NAME, sourceName.c_str());
    if (!isLive(targetSource)) {
        report(2, zarn::translate(u"Failed to find source '%0' for gauge '%1'")
                      .arg(zarn::fromUtf8(sourceName))
                      .arg(gaugeName));
        return;
    }

    FunctionTable table;
    // The table is read from the source setup, because its sensor was never copied to the target.
    table.load(source_->itemFor(OP5_getReference(output, kSensorReference)));
    std::vector<double> inputs;
    inputs.reserve(table.entries().size());
    for (const FunctionTable::Entry& entry : table.entries())
        inputs.push_back(entry.raw.toDouble());
    // The positions keep the order of the table, so index i means the same entry in both lists.
    const std::vector<double> positions = colourStopPositions(inputs);
    ColourMap map;
    map.style = colourmapstyle::Custom;
    // The map spans the lowest to the highest input, whatever the order of the entries; an empty
    // table leaves start and end at their defaults.
    if (!inputs.empty()) {
        const auto [lowest, highest] = std::minmax_element(inputs.begin(), inputs.end());
        map.start = *lowest;
        map.end = *highest;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The table's outputs are colours as 0xRRGGBB; the conversion never
        // leaves the range of the integer, whatever the stored double.
        zarncom::ScalarValue rgb = table.entries()[i].real;
        rgb.convertTo(zarncom::ScalarValue::kU32);
        // The shifts take red, green and blue from the top down: 0xFF8000 becomes 255, 128, 0,
        // with alpha fixed at 255.
        const uint64_t colour = rgb.payload();
        map.insertBreakpoint(zarn::Rgba{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255},
                             positions[i]);
    }

    OP5_ITEM modifier = appendChild(targetDisplay_, TID_OUTPUT);
    const std::string base = Opalite5::getUtf8Value(copy, VID_NAME) + ".Modifier.";
    std::string name;
    // Counts up until a name is free, since references find outputs by name and a duplicate would
    // be ambiguous. If "Bar.Modifier.1" exists, "Bar.Modifier.2" is used. The new modifier has no
    // name yet, so it cannot match itself.
    for (uint64_t n = 1;; ++n) {
        name = base + std::to_string(n);
        if (!OP5_findShallowUtf8(targetDisplay_, TID_OUTPUT, VID_NAME, name.c_str()))
            break;
    }
    check(OP5_setUtf8(modifier, VID_NAME, name.c_str()), modifier);
    // The types of these locals set the stored width, which matters because exact reads reject any
    // other width.
    const uint16_t outputKind = 1;
    const uint8_t on = 1;
    check(OP5_setValue(modifier, VID_OUTPUT, &outputKind, sizeof outputKind), modifier);
    check(OP5_setValue(modifier, VID_AUTO, &on, sizeof on), modifier);
    check(OP5_setValue(modifier, VID_HIDDEN, &on, sizeof on), modifier);

    // One gradient item serves all converted gauges: the first conversion creates it if the target
    // has none, and later ones find it here.
    OP5_ITEM gradient = OP5_getItem(targetDisplay_, TID_COLOUR_GRADIENT, 0);
    if (!isLive(gradient)) {
        gradient = appendChild(targetDisplay_, TID_COLOUR_GRADIENT);
        check(OP5_setUtf16(gradient, VID_NAME, zarn::translate(u"Colour Map Operation").str().c_str()), gradient);
    }
    // References are made through the target's name, so an item must be named before anything
    // refers to it; the modifier and a new gradient are both named above.
    const auto refer = [](OP5_ITEM owner, uint16_t rid, OP5_ITEM target) {
        if (!OP5_createReference(owner, rid, VID_NAME, target))
            check(OP5_E_NO_ITEM, owner);
    };
    refer(modifier, kSensorReference, gradient);
    const uint8_t colourMapModifier = 2;
    check(OP5_setValue(modifier, VID_HX_MOD_TYPE, &colourMapModifier, sizeof colourMapModifier), modifier);
    refer(modifier, kFirstInputReference, targetSource);
    map.saveRaw(modifier);
    // Comes last, once the modifier has its sensor, input and colours; from here the gauge reads
    // the modifier instead of the dropped output.
    refer(copy, setupids::kGaugeSourceReference, modifier);
    report(3, zarn::translate(u"Converted colour function table to colour map for gauge '%0'").arg(gaugeName));
}

void SetupConverter::rescaleGauge(OP5_ITEM gauge) const
{
    // Position and extent follow their own axis, while the single size and the fonts use the
    // smaller factor. With factors 0.5 across and 0.25 down, a 200 x 80 gauge becomes 100 x 20 and
    // a 24-point font becomes 6.
    scaleInt16(gauge, VID_POSX, scaleX_);
    scaleInt16(gauge, VID_SIZEX, scaleX_);
    scaleInt16(gauge, VID_POSY, scaleY_);
    scaleInt16(gauge, VID_SIZEY, scaleY_);
    scaleInt16(gauge, VID_SIZE, scale_);
    scaleInt16(gauge, VID_FONT_POINT_SIZE, scale_);
    // Groups carry a font size of their own, which would otherwise keep its old value.
    Opalite5::ItemIterator groups(gauge, TID_GROUP);
    while (OP5_ITEM group = groups.next())
        scaleInt16(group, VID_FONT_POINT_SIZE, scale_);
}

void SetupConverter::convertFonts(OP5_ITEM gauge) const
{
    // The faces are looked up in the source setup, where the copied font names and indexes come
    // from.
    const zarn::RCPtr<SetupItem> fontPage = source_->findFontPage();
    // Walked without recursion: the gauge's children come from the file.
    std::vector<OP5_ITEM> pending{gauge};
    while (!pending.empty()) {
        OP5_ITEM item = pending.back();
        pending.pop_back();
        // Children are queued before the font test, because an item without the flag is skipped
        // there while its children may still carry it.
        for (const uint16_t tid : Opalite5::typeList(item)) {
            Opalite5::ItemIterator children(item, tid);
            while (OP5_ITEM child = children.next())
                pending.push_back(child);
        }
        if (readUnsigned(item, VID_ANTI_ALIASED_FONT) == 0)
            continue;
        uint16_t variantIndex = 0;
        // A missing index leaves 0, the first variant.
        readExact(item, VID_FONT_REF_INDEX, variantIndex);
        const zarn::RCPtr<SetupItem> face =
            findEmbeddedFontFace(fontPage, Opalite5::getStringValue(item, VID_FONT), variantIndex);
        OP5_ITEM variant = face ? face->storeItem() : nullptr;
        std::u16string windowsName;
        // The font is replaced only when the embedded face gives a Windows name; otherwise the
        // item keeps its font name and just loses the flag below.
        if (isLive(variant) && Opalite5::getUtf16(variant, VID_FONT_WINDOWS_NAME, windowsName) &&
            !windowsName.empty()) {
            uint32_t style = 0;
            readExact(variant, VID_FONT_STYLE, style);
            check(OP5_setUtf16(item, VID_FONT, windowsName.c_str()), item);
            // Style 0 is expressed by having no value, so a style left over from the copied item
            // is removed instead of being set to 0.
            check(style != 0 ? OP5_setValue(item, VID_FONT_STYLE, &style, sizeof style)
                             : OP5_deleteValue(item, VID_FONT_STYLE),
                  item);
        }
        check(OP5_deleteValue(item, VID_ANTI_ALIASED_FONT), item);
    }
}

// Maps each input to its place between the lowest and the highest, keeping the order given. Inputs
// 10, 20 and 50 give 0, 0.25 and 1.
std::vector<double> SetupConverter::colourStopPositions(std::span<const double> inputs)
{
    std::vector<double> positions(inputs.size(), 0.0);
    if (inputs.empty())
        return positions;
    const auto [lowest, highest] = std::minmax_element(inputs.begin(), inputs.end());
    // A plain copy: clang before 16 cannot capture a structured binding.
    const double low = *lowest;
    const double range = *highest - low;
    // When all inputs are equal the range is 0; the positions then stay 0 and the division is
    // avoided.
    if (range > 0.0)
        std::transform(inputs.begin(), inputs.end(), positions.begin(),
                       [low, range](double input) { return (input - low) / range; });
    return positions;
}

std::shared_ptr<SetupModel> convertSetup(std::shared_ptr<SetupModel> source, uint16_t targetDisplayType,
                                         SetupConverter::Log log, bool rescale, const SetupImageScaler* scaler)
{
    SetupConverter converter(std::move(source), targetDisplayType, std::move(log), rescale);
    // The scaler is passed as a plain pointer and must stay alive until convert returns. It may be
    // null, in which case bitmaps are copied unscaled with a log entry if rescaling applies.
    converter.setImageScaler(scaler);
    return converter.convert();
}
