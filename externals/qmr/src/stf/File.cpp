/*
 * Opens a log file from a path or from memory, holds its contents as members, and saves them again
 * through an Opalite5 session. Opening resets the state, opens the container, checks the access
 * list, reads the structure under the main item and then attaches sample data to the sources.
 * mainItem_ points into the tree of session_ and loses its meaning when that session is replaced.
 * Saving goes the other way: flush writes the members into the tree, and saveSession or
 * saveSessionToBuffer writes the tree out.
 */
#include "qmr/stf/File.h"

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfRate.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/text/NumberText.h"

namespace qmr::stf {

namespace {

// Main items are equipment codes; 9 holds a display logger's external sources.
constexpr uint16_t kFileLastMainTid = 33;
// The reference from a source item to its time index item.
constexpr uint16_t kFileTimeIndexReference = 96;

OP5_ITEM fileFindMainItem(OP5_ITEM root)
{
    // Codes are tried in rising order, so with several candidates under the root the lowest code
    // becomes the main item.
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

File::File()
{
    initNotes();
    stampNotes(u"created", true);
    // No session exists yet, so this just records the code and sets up the beacon.
    setLoggerType(kDefaultLoggerType);
}

File::~File()
{
    // Unlinked before the members are destroyed, as a link that is still bound would delete its
    // item on destruction.
    canTx_.unbindAll();
}

void File::newSession()
{
    // The CAN links hold bookmarks of the old session, so they are released while it still exists.
    canTx_.unbindAll();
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
    // Only a session created here gets a main item, of the current logger type; an existing
    // session is returned as it is.
    if (!session_) {
        newSession();
        OP5_ITEM root = session_->root();
        OP5_appendItems(root, loggerType_, 1);
        mainItem_ = OP5_getItem(root, loggerType_, 0);
    }
    return session_->handle();
}

void File::setContainerKeyTexts(const zarn::String& first, const zarn::String& second)
{
    keyFirst_ = first;
    keySecond_ = second;
}

std::string File::containerKey() const
{
    // Both texts are joined as UTF-8, first then second, and the SHA-1 of the result becomes a
    // 40-digit hex string. Opening and saving both use it, so changing either text in between
    // changes the key of the saved file.
    const std::string text = zarn::toUtf8(keyFirst_) + zarn::toUtf8(keySecond_);
    const zarn::Sha1Digest digest = zarn::sha1Digest(text.data(), text.size());
    return zarn::toUtf8(zarn::digest20ToHex(digest.data()));
}

bool File::openSession(const OP5_PARAMS& given)
{
    const std::string key = containerKey();
    OP5_PARAMS params = given;
    // params carries a bare address, so key has to live until open returns.
    params.accessKey = reinterpret_cast<uint64_t>(key.c_str());
    params.accessFlags = 0;
    if (session_->open(&params) != OP5_OK) {
        errorText_ = zarn::fromUtf8(session_->lastErrorString());
        return false;
    }
    // Remembered so that later saves ask for the same kind of container.
    protectedContainer_ = OP5_fileType(session_->handle()) == OP5_FILE_TYPE_PROTECTED;
    if (!loadAccessList()) {
        session_.reset();
        return false;
    }
    return true;
}

bool File::loadAccessList()
{
    acl_.reset();
    // A session without an access list is accepted and leaves acl_ null.
    if (!session_ || !SetupAcl::sessionHasAcl(session_->handle()))
        return true;
    auto acl = std::make_unique<SetupAcl>(session_->handle());
    if (!acl->isSupported()) {
        // The caller drops the session when this returns false, so the message in errorText_ is
        // what remains of the attempt.
        errorText_ = zarn::translate(u"This file can only be opened with a more recent version of %0")
                         .arg(productName_)
                         .str();
        return false;
    }
    acl_ = std::move(acl);
    return true;
}

bool File::open(const zarn::String& path)
{
    return openPath(path, OP5_KIND_PATH);
}

bool File::openWithOption(const zarn::String& path)
{
    return openPath(path, OP5_KIND_PATH | OP5_KIND_READ_ONLY);
}

bool File::openPath(const zarn::String& path, uint32_t kind)
{
    resetSession();
    // A local copy that keeps the text behind the address in params alive through openSession.
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(kind, reinterpret_cast<uint64_t>(wide.c_str()));
    if (!openSession(params))
        return false;
    // Set once the container is open, so path_ keeps the name even when load then fails.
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
    // Data is attached only after the structure has been read, but the notes are updated in either
    // case.
    const bool loaded = loadStructure() && attachData();
    updateNotes();
    return loaded;
}

bool File::loadStructure()
{
    if (!session_)
        return false;
    appAccessKey_.clear();
    mainItem_ = fileFindMainItem(session_->root());
    if (!mainItem_) {
        errorText_ = zarn::translate(u"Invalid log file format.").str();
        return false;
    }
    // mainItem_ already has this code, so setLoggerType takes its plain path and does not try to
    // change the item.
    setLoggerType(OP5_getTid(mainItem_, nullptr));
    OP5_ITEM access = OP5_findShallow(session_->root(), TID_APP_ACCESS, 0, nullptr);
    if (access && !OP5_isItemDetached(access)) {
        // The first call asks for the length and the second fills the buffer. The text is then cut
        // at its first zero byte, so a terminator included in the length does not end up in the
        // key.
        const uint32_t length = OP5_getUtf8(access, VID_UUID_STR, nullptr, 0);
        if (length != 0) {
            std::string key(length, '\0');
            OP5_getUtf8(access, VID_UUID_STR, key.data(), length);
            key.resize(std::char_traits<char>::length(key.c_str()));
            appAccessKey_ = key;
        }
    }
    uint8_t flag = 0;
    ecuLog_ = readFixed(mainItem_, VID_IS_ECU_LOG, flag) && flag != 0;
    flag = 0;
    csvImport_ = readFixed(mainItem_, VID_IS_CSV_IMPORT, flag) && flag != 0;
    fileNameText_ = readText(mainItem_, VID_FILE_NAME);
    // Both conditions are needed: the VX24 code and an ECU name item directly below the main item.
    displayLogger_ = loggerType_ == EQUIP_VX24 && OP5_findShallow(mainItem_, TID_ECU_NAME, 0, nullptr) != nullptr;
    readEcuIdentity();
    runTime_ = 0;
    timeTick_ = readTimeBase(mainItem_);
    lapMarks_ = readLapMarks(mainItem_);
    readMathChannels();
    readChannels();
    readConfiguration();
    canTx_.load(mainItem_);
    comment_.clear();
    notesText_.clear();
    initNotes();
    OP5_ITEM notes = OP5_findShallow(session_->root(), TID_NOTES, 0, nullptr);
    if (notes && !OP5_isItemDetached(notes)) {
        // The outer notes item holds the user's comment and the notes item nested in it holds the
        // notes text, the same two places that writeComment fills.
        comment_ = readText(notes, VID_LONG_VARSTR);
        OP5_ITEM inner = OP5_findShallow(notes, TID_NOTES, 0, nullptr);
        if (inner && !OP5_isItemDetached(inner)) {
            notesText_ = readText(inner, VID_LONG_VARSTR);
            mergeNotes(notesText_);
        }
    }
    updateNotes();
    return true;
}

bool File::attachData()
{
    uint32_t runTime = 0;
    readFixed(mainItem_, VID_RUNTIME, runTime);
    runTime_ = runTime;
    // A file without run time fails to load here, although its structure has been read by now.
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
        // Data items find their source by name, without regard to case. A source that already has
        // a data bookmark is passed over, so a second item of the same name can go to the next
        // source with that name.
        const zarn::String name = zarn::toLower(readText(data, VID_NAME));
        for (const auto& source : sources_)
            if (source->dataBookmark() < 0 && zarn::toLower(source->definition()->name) == name) {
                if (source->attachData(data, timeTick_)) {
                    source->limitToRunTime(runTimeNs());
                    linkTimeSource(*source);
                }
                // The search ends at the first match, even if attaching the data to it failed.
                break;
            }
    }
    return true;
}

void File::linkTimeSource(Source& source)
{
    OP5_ITEM item = source.item(session());
    OP5_ITEM index = item ? OP5_getReference(item, kFileTimeIndexReference) : nullptr;
    if (!index || OP5_isItemDetached(index))
        return;
    // Sources that refer to the same index item share one TimeSource, so its times are not set up
    // again for each of them.
    for (const auto& times : timeSources_)
        if (times->item(session()) == index) {
            source.setTimeSource(times);
            return;
        }
    auto times = std::make_shared<TimeSource>(index, timeTick_);
    times->setBookmark(OP5_createBookmark(index));
    timeSources_.push_back(times);
    source.setTimeSource(std::move(times));
}

void File::writeComment()
{
    OP5_ITEM notes = fileFindOrAppend(session_->root(), TID_NOTES);
    // An empty text removes the value instead of storing an empty string.
    if (comment_.empty())
        OP5_deleteValue(notes, VID_LONG_VARSTR);
    else
        OP5_setUtf16(notes, VID_LONG_VARSTR, comment_.c_str());
    OP5_ITEM inner = fileFindOrAppend(notes, TID_NOTES);
    notesText_ = notesText();
    if (notesText_.empty())
        OP5_deleteValue(inner, VID_LONG_VARSTR);
    else
        OP5_setUtf16(inner, VID_LONG_VARSTR, notesText_.c_str());
}

void File::flush()
{
    // Refused before the tree changes: an output under the name the user
    // knows, a source as its record-table entry would store it.
    for (const auto& output : outputs_)
        requireStorableRate(output->definition()->rate, output->definition()->name);
    for (const auto& source : sources_)
        requireStorableRate(recordRate(*source), source->definition()->name);
    // This may create the session and its main item, which all the writes below rely on.
    ensureSession();
    writeFixed(mainItem_, VID_RUNTIME, runTime_);
    writeTimeBase(mainItem_, timeTick_);
    writeSensorInfos();
    writeSources();
    writeOutputs();
    writeMathChannels();
    writeConfiguration();
    canTx_.save(mainItem_);
    writeComment();
}

OP5_ITEM File::appendMainChild(uint16_t tid)
{
    ensureSession();
    OP5_appendItems(mainItem_, tid, 1);
    return OP5_getItem(mainItem_, tid, static_cast<int32_t>(OP5_getItemCount(mainItem_, tid)) - 1);
}

void File::setLoggerType(uint16_t code)
{
    // An existing main item of another type is changed in the tree first, and loggerType_ follows
    // only if that worked, so the two stay in step.
    if (session_ && mainItem_ && code != loggerType_ && OP5_getTid(mainItem_, nullptr) != code) {
        if (OP5_changeTid(mainItem_, code) == OP5_OK)
            loggerType_ = code;
        return;
    }
    loggerType_ = code;
    beacon_.reset();
    const char16_t* name = nullptr;
    // Four codes get a beacon channel, for example 28 gives "QL2 BEACON"; for the others beacon_
    // stays null.
    switch (code) {
    case 25: name = u"QL1 BEACON"; break;
    case 28: name = u"QL2 BEACON"; break;
    case 30: name = u"QL3 BEACON"; break;
    case 31: name = u"TRIQL3 BEACON"; break;
    default: break;
    }
    if (name) {
        beacon_ = LogChannelInfo::create();
        beacon_->name = name;
    }
}

void File::loadIntoMemory()
{
    if (!session_)
        return;
    OP5_moveToRam(session_->handle());
    // Attachments made before the move refer to the earlier storage, so sources and time sources
    // are attached again from their bookmarks.
    for (const auto& source : sources_)
        if (OP5_ITEM data = channelItemAt(session(), source->dataBookmark()))
            source->attachData(data, timeTick_);
    for (const auto& times : timeSources_)
        if (OP5_ITEM index = times->item(session()))
            if (OP5_ITEM data = OP5_findShallow(index, TID_DATA, 0, nullptr))
                times->attachTimes(data, timeTick_);
}

// Writes just the comment and notes into the tree and stores it; the other members are not
// flushed, unlike in saveTo. path_ stays as it was, and errors go to the caller's string if one is
// given.
bool File::save(const zarn::String& path, zarn::String* errorText)
{
    if (!session_ || !mainItem_) {
        if (errorText)
            *errorText = zarn::translate(u"Log file is not open.").str();
        return false;
    }
    stampNotes(u"modified", true);
    writeComment();
    const std::u16string wide(path);
    if (!saveSession(Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str())))) {
        if (errorText)
            *errorText = zarn::translate(u"Failed to save to file.").str();
        return false;
    }
    return true;
}

bool File::saveTo(const zarn::String& path)
{
    errorText_.clear();
    // Stamped before flush, because flush ends with writeComment, which puts the notes into the
    // tree.
    stampNotes(u"modified", true);
    // A refusal of what the file cannot store is this save's failure, named
    // by its target, as every other one.
    try {
        flush();
    } catch (const zarn::Exception& refused) {
        errorText_ = zarn::translate(u"Failed to save '%0'").arg(path).str() + u"\n" + refused.message();
        return false;
    }
    const std::u16string wide(path);
    return saveSession(Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str())));
}

bool File::saveAs(const zarn::String& path)
{
    if (!saveTo(path))
        return false;
    // The file takes on the new path only after a successful save.
    path_ = path;
    return true;
}

bool File::saveToBuffer(zarn::ByteBuffer& buffer)
{
    // Unlike saveTo, which lets flush create a session, this needs one to exist.
    if (!session_)
        return false;
    errorText_.clear();
    stampNotes(u"modified", true);
    try {
        flush();
    } catch (const zarn::Exception& refused) {
        errorText_ = refused.message();
        buffer.resize(0);
        return false;
    }
    return saveSessionToBuffer(buffer);
}

bool File::saveSession(OP5_PARAMS params)
{
    const std::string key = containerKey();
    params.accessKey = reinterpret_cast<uint64_t>(key.c_str());
    // A container opened as protected is written as protected again.
    params.accessFlags = protectedContainer_ ? OP5_ACCESS_PROTECTED : 0;
    return session_->save(&params) == OP5_OK;
}

bool File::saveSessionToBuffer(zarn::ByteBuffer& buffer)
{
    const std::string key = containerKey();
    OP5_PARAMS query{};
    query.accessKey = reinterpret_cast<uint64_t>(key.c_str());
    query.accessFlags = protectedContainer_ ? OP5_ACCESS_PROTECTED : 0;
    // The size is asked for with the same key and flags as the save below, so that it fits what
    // will be written.
    const uint64_t size = OP5_saveSize(session_->handle(), &query);
    buffer.resize(0);
    if (size == 0)
        return false;
    buffer.resize(size);
    // The address is taken after the resize, which may move the buffer's storage. On failure the
    // buffer is emptied, so no partial file is handed out.
    OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(buffer.data()), size);
    params.accessKey = query.accessKey;
    params.accessFlags = query.accessFlags;
    if (session_->save(&params) != OP5_OK) {
        buffer.resize(0);
        return false;
    }
    return true;
}

void File::close()
{
    // The order matters: links, sources and the access list refer to the session, so they go
    // before it does. The CAN setup is unlinked but not cleared, so its values survive and a later
    // save appends new items for them.
    canTx_.unbindAll();
    outputs_.clear();
    sources_.clear();
    timeSources_.clear();
    sensorInfos_.clear();
    acl_.reset();
    session_.reset();
    mainItem_ = nullptr;
    protectedContainer_ = false;
    stampNotes(u"created", false);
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
    // Nothing happens once the session is gone, so streams have to be returned before close.
    if (session_ && stream)
        OP5_destroyStream(stream);
}

void File::setLapMarks(const LogDataMarkerList& markers, uint8_t lapStartBeacon)
{
    ensureSession();
    // The qualified name reaches the free function; a bare setLapMarks would find this member
    // instead.
    stf::setLapMarks(mainItem_, lapMarks_, markers, lapStartBeacon);
}

} // namespace qmr::stf
