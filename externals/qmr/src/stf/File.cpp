#include "qmr/stf/File.h"

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfRate.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr::stf {

namespace {

// Main items are equipment codes; 9 holds a display logger's external sources.
constexpr uint16_t kFileLastMainTid = 33;
// The reference from a source item to its time index item.
constexpr uint16_t kFileTimeIndexReference = 96;

OP5_ITEM fileFindMainItem(OP5_ITEM root)
{
    for (uint16_t tid = 1; tid <= kFileLastMainTid; ++tid) {
        if (tid == EQUIP_EXTERNAL)
            continue;
        OP5_ITEM item = OP5_findShallow(root, tid, 0, nullptr);
        if (item && !OP5_isItemDetached(item))
            return item;
    }
    return nullptr;
}

OP5_ITEM fileFindOrAppend(OP5_ITEM parent, uint16_t tid)
{
    OP5_ITEM item = OP5_findShallow(parent, tid, 0, nullptr);
    if (item && !OP5_isItemDetached(item))
        return item;
    OP5_appendItems(parent, tid, 1);
    return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
}

} // namespace

File::File() = default;

File::~File() = default;

void File::newSession()
{
    session_ = std::make_unique<Opalite5::LegacySession>();
    mainItem_ = nullptr;
}

void File::resetSession()
{
    close();
    newSession();
}

OP5_SESSION File::ensureSession()
{
    if (!session_) {
        newSession();
        OP5_ITEM root = session_->root();
        OP5_appendItems(root, loggerType_, 1);
        mainItem_ = OP5_getItem(root, loggerType_, 0);
    }
    return session_->handle();
}

bool File::openSession(const OP5_PARAMS& params)
{
    if (session_->open(&params) != OP5_OK) {
        errorText_ = zarn::fromUtf8(session_->lastErrorString());
        return false;
    }
    OP5_ITEM acl = OP5_findShallow(session_->root(), TID_ACL, 0, nullptr);
    uint16_t minimumVersion = 0;
    if (acl && readFixed(acl, VID_MIN_API_VERSION, minimumVersion) && minimumVersion != 0) {
        session_.reset();
        errorText_ = zarn::translate(u"This file can only be opened with a more recent version of %0")
                         .arg(productName_)
                         .str();
        return false;
    }
    return true;
}

bool File::open(const zarn::String& path)
{
    resetSession();
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    if (!openSession(params))
        return false;
    path_ = path;
    return load();
}

bool File::openFromMemory(const void* bytes, uint64_t size)
{
    resetSession();
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(bytes), size);
    return openSession(params) && load();
}

bool File::load()
{
    return loadStructure() && attachData();
}

bool File::loadStructure()
{
    if (!session_)
        return false;
    mainItem_ = fileFindMainItem(session_->root());
    if (!mainItem_) {
        errorText_ = zarn::translate(u"Invalid log file format.").str();
        return false;
    }
    loggerType_ = OP5_getTid(mainItem_, nullptr);
    uint8_t flag = 0;
    ecuLog_ = readFixed(mainItem_, VID_IS_ECU_LOG, flag) && flag != 0;
    fileNameText_ = readText(mainItem_, VID_FILE_NAME);
    runTime_ = 0;
    timeTick_ = readTimeBase(mainItem_);
    lapMarks_ = readLapMarks(mainItem_);
    readSources();
    comment_.clear();
    OP5_ITEM notes = OP5_findShallow(session_->root(), TID_NOTES, 0, nullptr);
    if (notes && !OP5_isItemDetached(notes))
        comment_ = readText(notes, VID_LONG_VARSTR);
    return true;
}

bool File::attachData()
{
    uint32_t runTime = 0;
    readFixed(mainItem_, VID_RUNTIME, runTime);
    runTime_ = runTime;
    if (runTime_ == 0) {
        errorText_ = zarn::translate(u"Zero run time").str();
        return false;
    }
    hasData_ = OP5_getItemCount(mainItem_, TID_DATA) != 0;
    const uint32_t count = OP5_getItemCount(mainItem_, TID_DATA);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM data = OP5_getItem(mainItem_, TID_DATA, static_cast<int32_t>(i));
        if (!data || OP5_isItemDetached(data) || !OP5_hasValue(data, VID_NAME))
            continue;
        const zarn::String name = zarn::toLower(readText(data, VID_NAME));
        for (const auto& source : sources_)
            if (source->dataBookmark() < 0 && zarn::toLower(source->definition()->name) == name) {
                if (source->attachData(data, timeTick_)) {
                    source->limitToRunTime(runTimeNs());
                    linkTimeSource(*source);
                }
                break;
            }
    }
    return true;
}

void File::linkTimeSource(Source& source)
{
    OP5_ITEM item = source.itemBookmark() >= 0 ? OP5_getBookmark(session(), source.itemBookmark()) : nullptr;
    OP5_ITEM index = item ? OP5_getReference(item, kFileTimeIndexReference) : nullptr;
    if (!index || OP5_isItemDetached(index))
        return;
    for (const auto& [bookmark, times] : timeSources_)
        if (OP5_getBookmark(session(), bookmark) == index) {
            source.setTimeSource(times);
            return;
        }
    auto times = std::make_shared<TimeSource>(index, timeTick_);
    timeSources_.emplace_back(OP5_createBookmark(index), times);
    source.setTimeSource(std::move(times));
}

void File::readSources()
{
    sources_.clear();
    timeSources_.clear();
    for (uint16_t tid : {TID_SOURCE, TID_ZERO_SOURCE}) {
        const uint32_t count = OP5_getItemCount(mainItem_, tid);
        for (uint32_t i = 0; i < count; ++i) {
            OP5_ITEM item = OP5_getItem(mainItem_, tid, static_cast<int32_t>(i));
            if (!item || OP5_isItemDetached(item) || !OP5_hasValue(item, VID_NAME))
                continue;
            auto definition = LogChannelInfo::create();
            definition->name = readText(item, VID_NAME);
            definition->fileChannelIndex = static_cast<int32_t>(i);
            auto source = std::make_shared<Source>(definition);
            source->setItemBookmark(OP5_createBookmark(item));
            uint8_t gain = 0;
            OP5_ITEM entry = OP5_findShallowUtf16(mainItem_, TID_QL99RECTAB, VID_NAME, definition->name.c_str());
            if (entry) {
                readFixed(entry, VID_GAIN, gain);
                try {
                    definition->rate = readRate(entry, timeTick_);
                } catch (const zarn::Exception& error) {
                    definition->auxText = error.message();
                }
            } else if (tid == TID_ZERO_SOURCE) {
                definition->rate = SampleRate(SampleRate::Variable);
            }
            // unsigned 8-bit samples behind a gain byte, else unsigned 16-bit
            const int32_t type = gain != 0 ? 1 : 2;
            uint8_t byteLength = 0;
            definition->rawLayout.storageType = type;
            definition->rawLayout.sampleBytes = readFixed(item, VID_BYTE_LENGTH, byteLength) ? byteLength : (type & 0xF);
            definition->setFlag(ChannelSettings::kSignedType, (type & 0x80) != 0);
            sources_.push_back(std::move(source));
        }
    }
}

void File::writeComment()
{
    OP5_ITEM notes = fileFindOrAppend(session_->root(), TID_NOTES);
    if (comment_.empty())
        OP5_deleteValue(notes, VID_LONG_VARSTR);
    else
        OP5_setUtf16(notes, VID_LONG_VARSTR, comment_.c_str());
}

void File::flush()
{
    ensureSession();
    writeFixed(mainItem_, VID_RUNTIME, runTime_);
    writeTimeBase(mainItem_, timeTick_);
    writeComment();
}

bool File::save(const zarn::String& path, zarn::String* errorText)
{
    if (!session_ || !mainItem_) {
        if (errorText)
            *errorText = zarn::translate(u"Log file is not open.").str();
        return false;
    }
    writeComment();
    if (session_->saveToFile(path) != OP5_OK) {
        if (errorText)
            *errorText = zarn::translate(u"Failed to save to file.").str();
        return false;
    }
    return true;
}

bool File::saveTo(const zarn::String& path)
{
    flush();
    return session_->saveToFile(path) == OP5_OK;
}

bool File::saveAs(const zarn::String& path)
{
    if (!saveTo(path))
        return false;
    path_ = path;
    return true;
}

bool File::saveToBuffer(zarn::ByteBuffer& buffer)
{
    if (!session_)
        return false;
    flush();
    return session_->saveToBuffer(buffer) == OP5_OK;
}

void File::close()
{
    sources_.clear();
    timeSources_.clear();
    session_.reset();
    mainItem_ = nullptr;
    runTime_ = 0;
    hasData_ = false;
    path_.clear();
}

bool File::isStreamed() const
{
    return session_ && OP5_isStreamed(session_->handle());
}

OP5_STREAM File::createStream() const
{
    return session_ ? OP5_createStream(session_->handle()) : nullptr;
}

void File::destroyStream(OP5_STREAM stream) const
{
    if (session_ && stream)
        OP5_destroyStream(stream);
}

void File::setLapMarks(const LogDataMarkerList& markers, uint8_t lapStartBeacon)
{
    ensureSession();
    stf::setLapMarks(mainItem_, lapMarks_, markers, lapStartBeacon);
}

} // namespace qmr::stf
