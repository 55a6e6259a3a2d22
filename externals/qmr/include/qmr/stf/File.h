#pragma once
// qmr::stf::File: an stf log file, a data-store container a logger writes
// and the program reads, annotates and writes back. This holds its
// lifecycle (open, load, save, save as, close), the main item, the run
// time, the time tick, the comment and notes, the lap marks, the channel
// objects (sources, time sources, outputs), the conversions and maths
// channels and the logger configuration. Edits go to the tree first; flush
// writes the objects back before a save as.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "opalite/Session.h"
#include "qmr/channels/LogSensorInfo.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/stf/CanTxSetup.h"
#include "qmr/program/MathLibrary.h"
#include "qmr/stf/LapMark.h"
#include "qmr/stf/LoggerConfiguration.h"
#include "qmr/stf/LogNotes.h"
#include "qmr/stf/Output.h"
#include "qmr/stf/SetupAcl.h"
#include "qmr/stf/Source.h"
#include "qmr/stf/TimeSource.h"
#include "qmr/time/Rational.h"
#include "zarn/base/String.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/JsonValue.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/EcuIdentity.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {
class EcuObject;
class Zin;
}

namespace qmr::stf {

inline constexpr uint16_t kDefaultLoggerType = 25;

// What exportRange writes: the kept channels, the window in ns from the
// start of the log, the new file and its comment and notes.
struct ExportRequest {
    std::vector<zarn::String> channels;
    int64_t start = 0;
    int64_t end = 0;
    zarn::String path;
    zarn::String comment;
    zarn::String notes;
};

// Progress of an export, 0.0 to 1.0; called when either is set.
using ExportProgress = void (*)(void* user, double fraction);

class File : public MathInfoProvider, public SetupAclInterface, public zarn::GuardedObject {
public:
    File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() override;

    // The symbol table of the file's scripts: the built-in constants, every
    // function, the units and clones of the outputs and maths channels;
    // rebuilt after the channel lists or the maths library changed.
    MathInfoRef& getMathInfo(MathInfoRef& out) const override;
    void collectLogFiles(std::vector<LogFile*>&) override {}
    zarn::GuardedObject& guardedObject() override { return *this; }
    // The owner's unit system, given before open; none keeps the table's default.
    void setUnitsModel(std::shared_ptr<zarn::units::UnitSystem> units) { units_ = std::move(units); }

    // False with the reason in errorText(); the path is kept once the container opened.
    bool open(const zarn::String& path);
    // The same for an owner that only reads the file (the store's read-only option).
    bool openWithOption(const zarn::String& path);
    bool openFromMemory(const void* bytes, uint64_t size);
    // The structure, then the data; false when either fails.
    bool load();
    // Writes the comment and saves the container, objects not flushed first.
    // A failed save leaves the file on disk as it was.
    bool save(const zarn::String& path, zarn::String* errorText = nullptr);
    // Flushes and saves; the path is kept on success.
    bool saveAs(const zarn::String& path);
    bool saveTo(const zarn::String& path);
    // A memory image of the flushed container; false without session.
    bool saveToBuffer(zarn::ByteBuffer& buffer);
    void close();
    void flush();

    // Creates a container with a main item of the logger type when none is open.
    OP5_SESSION ensureSession();
    bool isStreamed() const;
    // Null while no container is open.
    OP5_SESSION session() const noexcept { return session_ ? session_->handle() : nullptr; }
    OP5_STREAM createStream() const;
    void destroyStream(OP5_STREAM stream) const;

    uint16_t loggerType() const noexcept { return loggerType_; }
    OP5_ITEM mainItem() const noexcept { return mainItem_; }
    uint32_t runTime() const noexcept { return runTime_; }
    int64_t runTimeNs() const noexcept { return int64_t(runTime_) * 1000000; }
    void setRunTime(uint32_t ms) noexcept { runTime_ = ms; }
    const Rational& timeTick() const noexcept { return timeTick_; }
    const zarn::String& comment() const noexcept { return comment_; }
    void setComment(const zarn::String& text) { comment_ = text; }
    const zarn::String& fileNameText() const noexcept { return fileNameText_; }
    bool isEcuLog() const noexcept { return ecuLog_; }
    bool isCsvImport() const noexcept { return csvImport_; }
    bool hasData() const noexcept { return hasData_; }
    const zarn::String& errorText() const noexcept { return errorText_; }
    const zarn::String& path() const noexcept { return path_; }

    // Moves a streamed container's data into memory; sources then read in place.
    void loadIntoMemory();
    // Changes the main item's TID in an open file; a beacon logger gets its beacon channel.
    void setLoggerType(uint16_t code);
    bool isDisplayLogger() const noexcept { return displayLogger_; }
    // The VID_UUID_STR of the root's TID_APP_ACCESS item; empty without one.
    const std::string& applicationAccessKey() const noexcept { return appAccessKey_; }
    // "QL1 BEACON" and the like on beacon loggers; null otherwise.
    const LogChannelInfo::Ptr& beaconChannel() const noexcept { return beacon_; }

    size_t sourceCount() const noexcept { return sources_.size(); }
    // Not checked: index below sourceCount().
    const std::shared_ptr<Source>& sourceAt(size_t index) const { return sources_[index]; }
    const LogChannelInfo::Ptr& sourceDefinitionAt(size_t index) const { return sources_[index]->definition(); }
    size_t outputCount() const noexcept { return outputs_.size(); }
    const std::shared_ptr<Output>& outputAt(size_t index) const { return outputs_[index]; }
    const LogChannelInfo::Ptr& outputDefinitionAt(size_t index) const { return outputs_[index]->definition(); }
    size_t timeSourceCount() const noexcept { return timeSources_.size(); }
    const std::shared_ptr<TimeSource>& timeSourceAt(size_t index) const { return timeSources_[index]; }
    size_t sensorInfoCount() const noexcept { return sensorInfos_.size(); }
    const zarn::RCPtr<LogSensorInfo>& sensorInfoAt(size_t index) const { return sensorInfos_[index]; }
    size_t mathChannelCount() const noexcept { return mathLibrary_.channelCount(); }
    LogChannelInfo::Ptr mathChannelAt(size_t index) const { return mathLibrary_.channelAt(index); }
    const MathLibrary& mathLibrary() const noexcept { return mathLibrary_; }
    // Set by every change of the channel lists and the maths library.
    bool mathInfoStale() const noexcept { return mathInfoStale_; }
    void setMathInfoStale() noexcept { mathInfoStale_ = true; }

    // Editing from the logger setup: each object gets its item under the main item.
    std::shared_ptr<Source> addSource(const LogChannelInfo::Ptr& definition);
    std::shared_ptr<Output> addOutput(const LogChannelInfo::Ptr& definition);
    // Outputs that read the removed object lose that link; its items go.
    void removeSource(const LogChannelInfo::Ptr& definition);
    void removeOutput(const LogChannelInfo::Ptr& definition);
    void addSensorInfo(const zarn::RCPtr<LogSensorInfo>& description);
    void addMathChannel(const LogChannelInfo::Ptr& definition);
    void removeMathChannel(const LogChannelInfo::Ptr& definition);

    // Lookups; null when none.
    std::shared_ptr<Output> findOutputByName(const zarn::String& name) const;
    std::shared_ptr<Channel> findChannelForItem(OP5_ITEM item) const;
    std::shared_ptr<Channel> findChannelByReference(OP5_ITEM item) const;
    std::shared_ptr<Channel> findChannelObject(const LogChannelInfo::Ptr& definition) const;

    // The CAN transmit section of the main item: loaded with the structure,
    // written by every flush, unlinked before the session goes.
    CanTxSetup& canTxSetup() noexcept { return canTx_; }
    const CanTxSetup& canTxSetup() const noexcept { return canTx_; }

    const LoggerConfiguration& loggerConfiguration() const noexcept { return configuration_; }
    void setLoggerConfiguration(const LoggerConfiguration& configuration);

    // The notes document as XML text.
    zarn::String notesText() const;
    // Replaces the notes by the text's values, on a fresh schema.
    void setNotes(const zarn::String& text);
    const LogNotes& notes() const noexcept { return notes_; }
    // The value of a key, "notes/main/<section>/<key>"; empty when unset.
    zarn::String notesValue(const zarn::String& path) const;
    void setLoggerSerial(const zarn::String& text);
    void setLoggerVersion(const zarn::String& text);

    const std::vector<LapMark>& lapMarks() const noexcept { return lapMarks_.marks; }
    uint8_t lapStartBeacon() const noexcept { return lapMarks_.lapStartBeacon; }
    void setLapMarks(const LogDataMarkerList& markers, uint8_t lapStartBeacon);

    // The two identifier texts whose digest keys the containers, a setting
    // of the owner; the built-in pair serves until one is given.
    void setContainerKeyTexts(const zarn::String& first, const zarn::String& second);
    // 40 upper-case hexadecimal digits: SHA-1 of the two texts, one after the other.
    std::string containerKey() const;
    // The container was opened protected; saves keep it so.
    bool isProtectedContainer() const noexcept { return protectedContainer_; }
    void setProtectedContainer(bool on) noexcept { protectedContainer_ = on; }

    // The objects of the ECU definition of an ECU log, in list order; the
    // owner gives it, the file asks it while it reads its outputs.
    using EcuObjects = std::vector<zarncom::EcuObject*>;
    void setEcuDefinitionProvider(std::function<EcuObjects()> provider) { ecuDefinition_ = std::move(provider); }
    // One output per object whose memory overlaps the parameter's code (the
    // hexadecimal digits after "Param_0x"), reading the parameter output;
    // false when the code is not one or no object overlaps it.
    bool generateEcuScalars(const EcuObjects& objects, const std::shared_ptr<Output>& parameter,
                            const zarn::String& hex);

    // Everything but the samples into the target, which gets a new session;
    // false, the target untouched, without "extract_setup" or onto itself.
    bool copySetupTo(File& target);
    // A smaller log at the request's path: the kept channels, the window cut
    // to the shortest period, lap marks moved to the new start. False, and
    // no file written, when the keep-going flag is cleared, the path is this
    // file's own or the save fails (errorText() says why).
    bool exportRange(const ExportRequest& request, ExportProgress progress = nullptr, void* user = nullptr,
                     const std::atomic<uint8_t>* keepGoing = nullptr);
    // Deletes the run time and the log data items of the main item.
    void dropLogData();
    // Values and children, recursively; log data items keep no values.
    static void copyItemTree(OP5_ITEM source, OP5_ITEM target);

    // The access list: without one every question is answered with access allowed.
    bool hasAcl() const override { return acl_ != nullptr; }
    bool everyoneHasPermission(const char* permission) const override;
    SetupAclGrant groupInfo(std::string_view password) const override;
    bool grantHasPermission(const char* permission, const SetupAclGrant& grant) const override;
    bool isAdministratorGrant(const SetupAclGrant& grant) const override;
    bool isAdministratorUnlocked() const override;
    bool hasPermission(const char* permission) const override;
    void removeAcl() override;
    void replaceAclFrom(OP5_SESSION source) override;
    void copyAclTo(OP5_SESSION target) const override;
    bool isAclEqual(OP5_SESSION other) const override;
    static OP5_ITEM aclItemOf(OP5_SESSION session) { return SetupAcl::aclItemOf(session); }
    SetupAcl* acl() const noexcept { return acl_.get(); }

    // The ECU a log came from, as a JSON object ("Name", "Version",
    // "DefinitionType"); empty for a log without ECU. Read at load.
    const zarn::JsonObject& ecuIdentityRecord() const noexcept { return ecuIdentity_; }
    zarncom::EcuIdentity ecuIdentity() const;
    bool hasEcuIdentity() const noexcept { return !ecuIdentity_.empty(); }
    // The definition of an identity; the owner sets one, else the ECU library's is asked.
    using ZinProvider = std::function<zarn::RefCountedGuardedPtr<zarncom::Zin>(const zarncom::EcuIdentity&)>;
    void setZinProvider(ZinProvider provider) { zinProvider_ = std::move(provider); }
    // The definition of the log's ECU, null when none; an abort while it is
    // fetched passes to the caller, other failures leave the log without one.
    zarn::RefCountedGuardedPtr<zarncom::Zin> attachEcuDefinition();
    const zarn::RefCountedGuardedPtr<zarncom::Zin>& ecuDefinition() const noexcept { return zin_; }
    // The embedded calibration deciphered and inflated into bytes; false with
    // the reason when there is none or it is damaged.
    bool readEmbeddedBytes(zarn::ByteBuffer& bytes, zarn::String* why = nullptr);
    // The embedded calibration opened for the definition and attached to it;
    // false with the reason when there is none, it is damaged or belongs to
    // another ECU (incorrect set then), the definition untouched.
    bool readEmbeddedCalibration(const zarn::RefCountedGuardedPtr<zarncom::Zin>& definition,
                                 zarn::RefCountedGuardedPtr<zarncom::Calibration>& calibration,
                                 zarn::String* why = nullptr, bool* incorrect = nullptr);
    // The embedded calibration becomes the file's; false with the reason in
    // errorText when given.
    bool loadCalibration(zarn::String* errorText = nullptr);
    const zarn::RefCountedGuardedPtr<zarncom::Calibration>& calibration() const noexcept { return calibration_; }
    // Reads the bytes at ref from the attached calibration; false without one
    // or when it does not hold them.
    bool readCalibration(const zarncom::DataRef& ref, zarncom::EcuRaw& out);
    // The 38-character braced GUID that keys the embedded calibration (a setting).
    void setCalibrationKeyText(const zarn::String& text) { calibrationKey_ = text; }

    // The program's name in the message that refuses a file of a newer version.
    void setProductName(const zarn::String& name) { productName_ = name; }

private:
    bool openSession(const OP5_PARAMS& params);
    bool openPath(const zarn::String& path, uint32_t kind);
    bool saveSession(OP5_PARAMS params);
    bool saveSessionToBuffer(zarn::ByteBuffer& buffer);
    bool loadStructure();
    bool attachData();
    void readChannels();
    void readSource(OP5_ITEM item, uint16_t tid, int32_t index);
    void readOutputs();
    void linkOutputs();
    void linkTimeSource(Source& source);
    // The rate of a source's record-table entry: its data's when the file
    // has data, else the fastest of the outputs reading it.
    SampleRate recordRate(const Source& source) const;
    void writeSources();
    void writeOutputs();
    void readSensorInfos();
    void writeSensorInfos();
    void readEcuIdentity();
    bool linkConversion(OP5_ITEM outputItem, Output& output);
    void buildMathsFromParameters(OP5_ITEM outputItem, Output& output, const zarn::String& script);
    void readMathChannels();
    void writeMathChannels();
    void readConfiguration();
    void writeConfiguration();
    void readTrigger(OP5_ITEM item, LogTrigger& trigger) const;
    void writeTrigger(OP5_ITEM item, LogTrigger& trigger) const;
    void readTriggerPair(OP5_ITEM item, LogTriggerPair& pair) const;
    void writeTriggerPair(OP5_ITEM item, LogTriggerPair& pair) const;
    void writeZeroTrigger(LogTrigger& trigger) const;
    uint8_t triggerChannelIndex(const LogChannelInfo::Ptr& channel) const;
    OP5_ITEM channelItemOf(const LogChannelInfo::Ptr& definition) const;
    OP5_ITEM appendMainChild(uint16_t tid);
    void resetSession();
    // Builds the access list of a protected session; false for a list of newer rules.
    bool loadAccessList();
    void newSession();
    void writeComment();
    void initNotes();
    void mergeNotes(const zarn::String& text);
    void setNotesValue(const zarn::String& path, const zarn::String& value);
    void updateNotes();
    void stampNotes(const char16_t* key, bool now);

    std::unique_ptr<Opalite5::LegacySession> session_;
    OP5_ITEM mainItem_ = nullptr;
    uint16_t loggerType_ = kDefaultLoggerType;
    uint32_t runTime_ = 0;
    Rational timeTick_{1, 1000};
    bool ecuLog_ = false;
    bool csvImport_ = false;
    bool hasData_ = false;
    zarn::String fileNameText_;
    zarn::String comment_;
    LapMarkList lapMarks_;
    std::vector<std::shared_ptr<Source>> sources_;
    std::vector<std::shared_ptr<TimeSource>> timeSources_;
    std::vector<std::shared_ptr<Output>> outputs_;
    std::vector<zarn::RCPtr<LogSensorInfo>> sensorInfos_;
    MathLibrary mathLibrary_;
    mutable bool mathInfoStale_ = true;
    mutable MathInfoRef mathInfo_;
    std::shared_ptr<zarn::units::UnitSystem> units_;
    bool displayLogger_ = false;
    std::string appAccessKey_;
    LogChannelInfo::Ptr beacon_;
    LoggerConfiguration configuration_;
    CanTxSetup canTx_;
    LogNotes notes_;
    // As last read from or written to the file.
    zarn::String notesText_;
    zarn::String errorText_;
    zarn::String path_;
    zarn::String productName_ = u"Vantic Studio";
    zarn::String keyFirst_ = u"{6D1F0B52-93C4-4E0A-A7D5-2C8E41B7F930}";
    zarn::String keySecond_ = u"{B83A47E1-05D9-4F62-9C1B-7E24D6A05F18}";
    bool protectedContainer_ = false;
    std::function<EcuObjects()> ecuDefinition_;
    std::unique_ptr<SetupAcl> acl_;
    zarn::JsonObject ecuIdentity_;
    ZinProvider zinProvider_;
    zarn::RefCountedGuardedPtr<zarncom::Zin> zin_;
    zarn::RefCountedGuardedPtr<zarncom::Calibration> calibration_;
    zarn::String calibrationKey_ = u"{3F9A6C21-8D4B-4E17-B05A-C72E19D846B3}";
};

} // namespace qmr::stf
