/*
 * Holds an editable logger setup: an stf::File is the record, and the list models beside it show
 * its contents sorted by kind. build makes a fresh file, has the catalogue fill it and then
 * refills the lists from it; addSource, addOutput, addScalar and removeSource change file and
 * lists together. Sources are sorted by logger type, flags and input type. Edits also mark the
 * math information stale and post a delayed notice, and getMathInfo rebuilds its cache when next
 * asked. A display logger hands its path and saving over to a separate builder.
 */
#include "qmr/logger/LoggerSetupStu.h"

#include <algorithm>

#include "opalite5/op5.h"
#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/logger/LogRateModel.h"
#include "qmr/stf/File.h"
#include "qmr/stf/LogFileType.h"
#include "qmr/stf/LogNotes.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/EnumNameMap.h"

namespace qmr {

namespace {

std::function<zarn::String()>& loggerSetupTempFolderSource()
{
    // A function-local static is built on first use, so start-up code in another translation unit
    // can set the source whatever the initialisation order.
    static std::function<zarn::String()> source;
    return source;
}

// The data store's scratch files go where the program keeps its own.
void loggerSetupPointTempFolder()
{
    // With no source set, or an empty folder from it, the store's present setting stays as it is.
    if (const auto& source = loggerSetupTempFolderSource(); source)
        if (const zarn::String folder = source(); !folder.empty())
            OP5_setGlobalTempDir(folder.c_str());
}

bool loggerSetupNameTaken(const LogChannelInfoModel& list, const zarn::String& name)
{
    return list.findRow(name, zarn::kDisplayRole, false).row() >= 0;
}

} // namespace

LoggerSetup::~LoggerSetup() = default;

void setLoggerSetupTempFolderSource(std::function<zarn::String()> source)
{
    loggerSetupTempFolderSource() = std::move(source);
}

void pointStoreTempFolder() { loggerSetupPointTempFolder(); }

// --- construction ---

LoggerSetupStu::LoggerSetupStu()
{
    // postChange has this delegate emitted later by way of the message server, and the handler
    // turns it into mathInfoChanged.
    changeDelegate_.connect(this, &LoggerSetupStu::onChangeDelivered);
    makeBuses();
    // These lists live as long as the setup, so they are connected once. The bus lists are
    // replaced on every clear and are connected in makeBuses instead.
    for (zarn::Model* list : std::initializer_list<zarn::Model*>{
             &sources, &canSources, &ccpSources, &xcpSources, &serialSources, &analogueSources, &speedSources,
             &internalSources, &ecuSources, &type253Sources, &outputs, &beaconChannels, &mathChannels, &scalars})
        connectSelections(*list);
    for (LogSensorInfoModel& list : scalarsByKind)
        connectSelections(list);
}

LoggerSetupStu::~LoggerSetupStu() = default;

void LoggerSetupStu::connectSelections(zarn::Model& list)
{
    list.selectionChanged.connect(this, [this] { selectionChanged.emit(); });
}

// Also called by clearLists. It replaces the bus objects, so a pointer or reference to a bus or
// one of its lists must not be kept across a clear or rebuild.
void LoggerSetupStu::makeBuses()
{
    for (int32_t bus = 0; bus < int32_t(buses.size()); ++bus) {
        buses[size_t(bus)] = std::make_unique<LoggerSetupBus>(this, bus);
        connectSelections(buses[size_t(bus)]->channels);
        connectSelections(buses[size_t(bus)]->ccpGroups.groups);
        connectSelections(buses[size_t(bus)]->xcpGroups.groups);
    }
}

// --- building ---

bool LoggerSetup::createNewSetup(LoggerSetupStu& setup, stf::File& source)
{
    // An ECU logger's catalogue comes from the log's own calibration.
    setup.setCalibration(source.calibration());
    setup.build(source.loggerType());
    if (!setup.file_)
        throw zarn::Exception(zarn::translate(u"Could not create new setup of type %0").arg(source.loggerType()).str());
    // build replaces the file, so the source's settings can be copied in only after it has run.
    return source.copySetupTo(*setup.file_);
}

std::unique_ptr<LoggerSetupStu> loggerSetupOf(stf::File& source, bool* copied)
{
    auto setup = std::make_unique<LoggerSetupStu>();
    // The setup is returned even when the copy reports failure. A caller that needs to know passes
    // copied; otherwise it may be null.
    const bool done = LoggerSetup::createNewSetup(*setup, source);
    if (copied != nullptr)
        *copied = done;
    return setup;
}

// Drops the builder along with the old file, so saving goes back to the file. calibration_ is left
// alone because buildEcuLogger needs it after the reset.
void LoggerSetupStu::reset()
{
    postChange();
    file_ = std::make_unique<stf::File>();
    displayLoggerBuilder_.reset();
    // The connection belongs to this one file object, so each new file needs its own; clone makes
    // the same connection for its copy.
    file_->mathInfoChanged.connect(this, &LoggerSetupStu::onChangeDelivered);
    clearLists();
}

void LoggerSetupStu::build(uint16_t type)
{
    reset();
    // Type 26 uses the display logger's catalogue and is stored as 23.
    if (type == 26)
        type = 23;
    setRateModel(type);
    buildCatalogue(type);
    postChange();
    // Needed although addSource files sources as it goes, because an ECU fill adds to the file
    // without touching the lists.
    rebuildLists();
}

void LoggerSetupStu::setRateModel(uint16_t type)
{
    // Type 32 gets multiples of a base period; the other types get the fixed microsecond steps.
    if (type == 32)
        rateModel_ = std::make_unique<LogRateModelQV80>();
    else
        rateModel_ = std::make_unique<LogRateModelQL1>();
}

void LoggerSetupStu::clearLists()
{
    makeBuses();
    for (LogChannelInfoModel* list :
         {&sources, &serialSources, &canSources, &analogueSources, &speedSources, &internalSources, &outputs,
          &mathChannels, &beaconChannels, &ccpSources, &xcpSources, &ecuSources, &type253Sources})
        list->clear();
    scalars.clear();
    for (LogSensorInfoModel& list : scalarsByKind)
        list.clear();
}

// The lists are emptied and filled again from the file, or stay empty when there is none.
// classifySource throws on a master identifier its bus cannot take, which leaves the lists partly
// filled.
void LoggerSetupStu::rebuildLists()
{
    clearLists();
    if (!file_)
        return;
    for (size_t i = 0; i < file_->sourceCount(); ++i)
        classifySource(file_->sourceDefinitionAt(i));
    for (size_t i = 0; i < file_->outputCount(); ++i)
        outputs.append(file_->outputDefinitionAt(i));
    if (const LogChannelInfo::Ptr& beacon = file_->beaconChannel())
        beaconChannels.append(beacon);
    for (size_t i = 0; i < file_->sensorInfoCount(); ++i)
        fileScalar(file_->sensorInfoAt(i));
    for (size_t i = 0; i < file_->mathChannelCount(); ++i)
        mathChannels.append(file_->mathChannelAt(i));
    // Comes after the source loop because it searches internalSources.
    if (loggerType() == 30 || loggerType() == 31)
        ensureStatusSource();
}

void LoggerSetupStu::ensureStatusSource()
{
    for (const auto& source : internalSources.rows())
        if (source->inputType == 6)
            return;
    LogChannelInfo::Ptr status = LogChannelInfo::create();
    status->name = u"Status";
    status->inputType = 6;
    // Goes into the file as well as the lists, so a rebuild can change the file of a type 30 or 31
    // setup.
    addSource(status);
}

// --- classification ---

namespace {

// The group list a CCP or XCP source joins; null for any other source.
LoggerSetupXcpGroupList* loggerSetupGroupListOf(const std::array<std::unique_ptr<LoggerSetupBus>, 2>& buses,
                                                const LogChannelInfo& d)
{
    // ECU and 253 sources are ruled out first, as in classifySource. The canChannel test guards
    // the index into the two buses.
    if (LoggerSetupStu::isEcuSource(d) || LoggerSetupStu::isType253Source(d) || d.canChannel > 1)
        return nullptr;
    if (LoggerSetupStu::isCcpSource(d))
        return &buses[d.canChannel]->ccpGroups;
    if (LoggerSetupStu::isXcpSource(d))
        return &buses[d.canChannel]->xcpGroups;
    return nullptr;
}

// Refuses, before anything is added, a source whose master identifier its
// bus's group list cannot take.
void loggerSetupCheckMaster(const std::array<std::unique_ptr<LoggerSetupBus>, 2>& buses, const LogChannelInfo& d)
{
    if (const LoggerSetupXcpGroupList* list = loggerSetupGroupListOf(buses, d); list && !list->acceptsMaster(d))
        throw zarn::Exception(multipleMasterCanIdsText());
}

} // namespace

void LoggerSetupStu::classifySource(const LogChannelInfo::Ptr& definition)
{
    const LogChannelInfo& d = *definition;
    // Checked here as well as in addSource, since rebuildLists comes straight here with sources
    // already in the file.
    loggerSetupCheckMaster(buses, d);
    sources.append(definition);
    // The first matching test decides, and ECU, 253, CCP and XCP sources return before their input
    // type is looked at. A source that matches no test is found only in the full list.
    if (isEcuSource(d)) {
        ecuSources.append(definition);
        return;
    }
    if (isType253Source(d)) {
        type253Sources.append(definition);
        return;
    }
    if (isCcpSource(d) || isXcpSource(d)) {
        (isCcpSource(d) ? ccpSources : xcpSources).append(definition);
        // A CCP or XCP source on a channel above 1 is still listed, but joins no bus group.
        if (LoggerSetupXcpGroupList* list = loggerSetupGroupListOf(buses, d))
            list->addChannel(definition);
        return;
    }
    // The serial test stays last because for types 25 and 28 isSerialSource accepts any source
    // without the CAN flag. A type 28 source with input type 3 would otherwise miss the internal
    // list.
    if (isCanSource(d)) {
        canSources.append(definition);
        if (d.canChannel <= 1)
            buses[d.canChannel]->channels.append(definition);
    } else if (isAnalogueSource(d)) {
        analogueSources.append(definition);
    } else if (isSpeedSource(d)) {
        speedSources.append(definition);
    } else if (isInternalSource(d)) {
        internalSources.append(definition);
    } else if (isSerialSource(d)) {
        serialSources.append(definition);
    }
}

void LoggerSetupStu::fileScalar(const zarn::RCPtr<LogSensorInfo>& description)
{
    scalars.append(description);
    for (size_t i = 0; i < kScalarKinds.size(); ++i) {
        // The order of kScalarKinds sets the priority: a scalar with several kind bits joins the
        // list of the first one only. One with none of them is in scalars alone.
        if ((description->flags & kScalarKinds[i]) != 0) {
            scalarsByKind[i].append(description);
            return;
        }
    }
}

bool LoggerSetupStu::isCanSource(const LogChannelInfo& d) const
{
    // Input type numbers change meaning with the logger type: 3 is CAN for type 23 but internal
    // for types 21 and 28. Weigh a change to one of these tests against the others and against the
    // order in classifySource.
    const uint16_t t = loggerType();
    const int32_t k = d.inputType;
    if (d.hasFlag(ChannelSettings::kCanSource))
        return true;
    switch (t) {
    case 21: return k == 0 || k == 1;
    case 23: return k == 3;
    case 25:
    case 28:
    case 30:
    case 31: return k == 0;
    case 29: return false;
    // Imported data is not CAN by input type here; isInternalSource takes all of it in its own
    // default case.
    default: return !isImportedData() && (k == 0 || k == 1);
    }
}

bool LoggerSetupStu::isAnalogueSource(const LogChannelInfo& d) const
{
    const int32_t k = d.inputType;
    switch (loggerType()) {
    case 21: return k == 2;
    case 23: return k == 1;
    case 25:
    case 28:
    case 29:
    case 30:
    case 31: return false;
    default: return !isImportedData() && k == 2;
    }
}

bool LoggerSetupStu::isSpeedSource(const LogChannelInfo& d) const
{
    const int32_t k = d.inputType;
    switch (loggerType()) {
    case 23: return k == 2;
    case 21:
    case 25:
    case 28:
    case 29:
    case 30:
    case 31: return false;
    // Types 30 and 31 need their case above because they use input type 6 for the Status source,
    // which is internal.
    default: return !isImportedData() && k >= 6 && k <= 9;
    }
}

bool LoggerSetupStu::isInternalSource(const LogChannelInfo& d) const
{
    const int32_t k = d.inputType;
    switch (loggerType()) {
    case 21:
    case 28:
    case 29: return k == 3;
    case 23:
    case 25: return false;
    case 30:
    case 31: return k == 3 || k == 6;
    default: return isImportedData() || k == 3;
    }
}

bool LoggerSetupStu::isSerialSource(const LogChannelInfo& d) const
{
    const int32_t k = d.inputType;
    switch (loggerType()) {
    case 23: return k == 5;
    case 25:
    case 28: return k == 1 || !d.hasFlag(ChannelSettings::kCanSource);
    case 30:
    case 31: return k == 1;
    case 21:
    case 29: return false;
    default: return !isImportedData() && (k == 4 || k == 5);
    }
}

// --- editing ---

void LoggerSetupStu::addSource(const LogChannelInfo::Ptr& definition)
{
    // Refusing before the file is touched keeps file and lists in step when the check throws.
    loggerSetupCheckMaster(buses, *definition);
    file_->addSource(definition);
    postChange();
    classifySource(definition);
}

void LoggerSetupStu::addOutput(const LogChannelInfo::Ptr& definition)
{
    file_->addOutput(definition);
    outputs.append(definition);
    postChange();
}

void LoggerSetupStu::addScalar(const zarn::RCPtr<LogSensorInfo>& description)
{
    file_->addSensorInfo(description);
    fileScalar(description);
    postChange();
}

// The three fileAdd methods change the file alone, with no list entry and no posted notice. Call
// rebuildLists after a run of them, as build does after an ECU fill.
void LoggerSetupStu::fileAddSource(const LogChannelInfo::Ptr& definition)
{
    file_->addSource(definition);
}

void LoggerSetupStu::fileAddOutput(const LogChannelInfo::Ptr& definition)
{
    file_->addOutput(definition);
}

void LoggerSetupStu::fileAddScalar(const zarn::RCPtr<LogSensorInfo>& description)
{
    file_->addSensorInfo(description);
}

void LoggerSetupStu::removeSource(const LogChannelInfo::Ptr& definition)
{
    file_->removeSource(definition);
    // Every list that may hold it, the CCP, XCP, ECU and 253 lists too, so
    // none keeps a source the file no longer has.
    for (LogChannelInfoModel* list : {&sources, &canSources, &serialSources, &analogueSources, &speedSources,
                                      &internalSources, &ccpSources, &xcpSources, &ecuSources, &type253Sources})
        list->remove(definition);
    // Both buses are searched, so the source is found even if its canChannel has changed since it
    // was filed.
    for (const auto& bus : buses) {
        bus->channels.remove(definition);
        bus->ccpGroups.removeChannel(definition);
        bus->xcpGroups.removeChannel(definition);
    }
    postChange();
}

bool LoggerSetupStu::outputNameExists(const zarn::String& name) const
{
    return loggerSetupNameTaken(outputs, name);
}

zarn::String LoggerSetupStu::uniqueOutputName(const zarn::String& name) const
{
    // The file's outputs count too: a fill adds to the file alone, and two
    // outputs it makes of one name must not share it.
    const auto taken = [&](const zarn::String& candidate) {
        if (loggerSetupNameTaken(outputs, candidate))
            return true;
        if (file_)
            for (size_t i = 0; i < file_->outputCount(); ++i)
                if (zarn::compareNamesNoCase(file_->outputDefinitionAt(i)->name, candidate) == 0)
                    return true;
        return false;
    };
    // Speed stays Speed while it is free; once taken it becomes Speed.1, then Speed.2. The check
    // against the file ignores case, so an output named speed there blocks Speed too.
    if (!taken(name))
        return name;
    for (uint32_t counter = 1;; ++counter) {
        zarn::String candidate = zarn::format(u"%0.%1").arg(name).arg(counter).str();
        if (!taken(candidate))
            return candidate;
    }
}

void LoggerSetupStu::applyConfiguration(const stf::LoggerConfiguration& configuration)
{
    // Read before the new configuration replaces it. Serial channels are remade only when
    // serialType changes, so an update of the bus timings keeps them.
    const uint8_t before = file_->loggerConfiguration().serialType;
    file_->setLoggerConfiguration(configuration);
    if (configuration.serialType == before)
        return;
    for (size_t i = 0; i < file_->sourceCount();) {
        // Held by value so that the definition outlives its removal from the file. The index moves
        // on only past sources that stay, because a removal brings the next one to the same place.
        const LogChannelInfo::Ptr definition = file_->sourceDefinitionAt(i);
        if (isSerialSource(*definition))
            removeSource(definition);
        else
            ++i;
    }
    const uint32_t count = configuration.serialType == 10 ? 100 : 28;
    for (uint32_t n = 1; n <= count; ++n) {
        LogChannelInfo::Ptr serial = LogChannelInfo::create();
        serial->name = zarn::format(u"Serial %0").arg(n).str();
        serial->inputType = 1;
        addSource(serial);
    }
}

// --- change notification ---

void LoggerSetupStu::postChange()
{
    // A set flag means the math information has not been read since the last change, so a run of
    // edits posts a single call. getMathInfo clears the flag, and the next edit posts again.
    if (mathInfoStale_)
        return;
    mathInfoStale_ = true;
    // The posted call may run after the setup is gone; the guarded pointer then tests false and
    // nothing is emitted.
    zarn::GuardedPtr<LoggerSetupStu> self(this);
    zarn::MessageDelegateServer::instance().postCall([self] {
        if (self)
            self->changeDelegate_.emit();
    });
}

void LoggerSetupStu::onChangeDelivered()
{
    // Set here too because the file's own mathInfoChanged is connected to this method and does not
    // pass through postChange.
    mathInfoStale_ = true;
    mathInfoChanged.emit();
}

const LogChannelInfo::Ptr& LoggerSetupStu::calculatedDistance() const
{
    // Made on first use and kept, so each MathInfo built here carries the same channel object.
    if (!calculatedDistance_) {
        LogChannelInfo::Ptr distance = LogChannelInfo::create();
        distance->flags |= 0x22;
        distance->name = u"Calculated Distance";
        distance->ensureSensorInfo();
        distance->setUnits(zarn::units::UnitID(u"m", u"distance"));
        distance->interpolate.current = 1;
        distance->interpolate.asRead = 1;
        calculatedDistance_ = std::move(distance);
    }
    return calculatedDistance_;
}

MathInfoRef& LoggerSetupStu::getMathInfo(MathInfoRef& out) const
{
    if (mathInfoStale_ || !cachedMathInfo_) {
        // Cleared ahead of the read, so a change signalled while the file is being read leaves the
        // cache stale for the next call.
        mathInfoStale_ = false;
        // A new object on each rebuild, so a caller still holding an earlier one does not see it
        // change.
        zarn::RCPtr<MathInfo> info(new MathInfo);
        if (file_) {
            MathInfoRef fileInfo;
            file_->getMathInfo(fileInfo);
            if (fileInfo) {
                info->constants = fileInfo->constants;
                info->functions = fileInfo->functions;
                info->units = fileInfo->units;
                info->channels = fileInfo->channels;
            }
        }
        // Goes after the channels copied from the file; with no file it is the only channel.
        info->channels.push_back(calculatedDistance());
        cachedMathInfo_ = MathInfoRef(info);
    }
    out = cachedMathInfo_;
    return out;
}

// --- LoggerSetup ---

SetupAclInterface* LoggerSetupStu::accessControl() const
{
    // The file itself serves as the access control, so the result is null while there is no file.
    return file_.get();
}

zarn::String LoggerSetupStu::filePath() const
{
    if (displayLoggerBuilder_)
        return displayLoggerBuilder_->path();
    return file_ ? file_->path() : zarn::String();
}

uint16_t LoggerSetupStu::loggerType() const
{
    return file_ ? file_->loggerType() : stf::kDefaultLoggerType;
}

zarn::String LoggerSetupStu::description() const
{
    if (isEcuLog())
        return zarn::format(u"ECU: %0").argCString(ecuIdentity().displayName().c_str()).str();
    if (isDisplayLogger()) {
        if (!file_->hasEcuIdentity())
            return zarn::translate(u"Display Logger");
        // The display name is a temporary that lasts to the end of the full expression, so str()
        // has to stay in the same statement as argCString.
        return zarn::translate(u"Display Logger\n%0").argCString(ecuIdentity().displayName().c_str()).str();
    }
    if (isImportedData()) {
        const zarn::String stored = storedFileName();
        if (stored.empty())
            return zarn::translate(u"Imported Data");
        zarn::String name = zarn::fileName(stored);
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
        // Blanks are trimmed from both ends and kept inside: " run 1.csv " becomes "run 1.csv".
        while (!name.empty() && blank(name.front()))
            name.erase(name.begin());
        while (!name.empty() && blank(name.back()))
            name.pop_back();
        return zarn::translate(u"Imported Data\n%0").arg(name).str();
    }
    return LogNotes::loggerTypeName(loggerType());
}

bool LoggerSetupStu::saveAs(const zarn::String& path)
{
    // Set ahead of each save, so a folder source registered or changed since the last one takes
    // effect.
    loggerSetupPointTempFolder();
    if (displayLoggerBuilder_)
        return displayLoggerBuilder_->saveAs(path);
    return file_ && file_->saveAs(path);
}

bool LoggerSetupStu::saveCopyAs(const zarn::String& path)
{
    loggerSetupPointTempFolder();
    if (displayLoggerBuilder_)
        return displayLoggerBuilder_->saveCopy(path);
    return file_ && file_->saveTo(path);
}

zarn::String LoggerSetupStu::comment() const
{
    return file_ ? file_->comment() : zarn::String();
}

void LoggerSetupStu::setComment(const zarn::String& text)
{
    // Both places are written, because saving goes through the builder when there is one while
    // comment() reads from the file.
    if (displayLoggerBuilder_)
        displayLoggerBuilder_->setNotes(text);
    if (file_)
        file_->setComment(text);
}

void LoggerSetupStu::notesText(zarn::String& out) const
{
    out = file_ ? file_->notesText() : zarn::String();
}

void LoggerSetupStu::setNotesText(const zarn::String& text)
{
    if (file_)
        file_->setNotes(text);
}

void LoggerSetupStu::refreshProtection()
{
    if (!file_)
        return;
    const SetupAclInterface* access = accessControl();
    // Copies the present access-control state into the file's own flag, so call this again after
    // that state changes.
    file_->setProtectedContainer(access != nullptr && access->hasAcl());
}

// Carries over what copySetupTo copies and nothing else: the lists, rate model, calibration and
// display builder are not transferred. Call rebuildLists on the copy before using its lists.
std::unique_ptr<LoggerSetup> LoggerSetupStu::clone() const
{
    auto copy = std::make_unique<LoggerSetupStu>();
    copy->file_ = std::make_unique<stf::File>();
    copy->file_->mathInfoChanged.connect(copy.get(), &LoggerSetupStu::onChangeDelivered);
    if (file_)
        file_->copySetupTo(*copy->file_);
    return copy;
}

double LoggerSetupStu::dataRate() const
{
    if (!file_)
        return 0.0;
    const uint16_t t = loggerType();
    const bool wideSamples = t == 25 || t == 28 || t == 30 || t == 31;
    double total = 0.0;
    for (size_t i = 0; i < file_->sourceCount(); ++i) {
        const auto& source = file_->sourceAt(i);
        const LogChannelInfo::Ptr& definition = source->definition();
        // Undefined stands for no rate yet, and less has to place a real rate ahead of it. A
        // source that no output depends on stays Undefined and adds nothing.
        SampleRate fastest(SampleRate::Undefined);
        for (size_t j = 0; j < file_->outputCount(); ++j) {
            const LogChannelInfo::Ptr& output = file_->outputDefinitionAt(j);
            if (output->dependsOn(*definition) && output->rate.less(fastest))
                fastest = output->rate;
        }
        if (fastest.kind != SampleRate::Fixed)
            continue;
        // A source is counted once, at its fastest output. With outputs at 10 ms and 100 ms and a
        // nonzero gain it adds 100 Hz * 1 byte = 100 bytes per second, or 200 on the types with
        // wide samples.
        const double bytes = source->gain() != 0 && !wideSamples ? 1.0 : 2.0;
        total += fastest.frequencyHz() * bytes;
    }
    return total;
}

uint32_t LoggerSetupStu::typeLimit() const
{
    const uint16_t t = loggerType();
    return t == 30 || t == 31 ? 4096 : 0;
}

uint32_t LoggerSetupStu::fileKind() const
{
    // A file without a session gives 0, the same answer as no file.
    if (!file_ || !file_->session())
        return 0;
    return sessionLogFileType(file_->session());
}

// --- the file ---

const stf::LoggerConfiguration& LoggerSetupStu::loggerConfiguration() const
{
    // Needs a file, so call it only after reset, build or clone has made one. The same holds for
    // sourceAt, outputAt, setLoggerType and copySetupInto.
    return file_->loggerConfiguration();
}

zarn::String LoggerSetupStu::storedFileName() const
{
    return file_ ? file_->fileNameText() : zarn::String();
}

zarncom::EcuIdentity LoggerSetupStu::ecuIdentity() const
{
    return file_ ? file_->ecuIdentity() : zarncom::EcuIdentity();
}

bool LoggerSetupStu::isDisplayLogger() const
{
    return file_ && file_->isDisplayLogger();
}

bool LoggerSetupStu::isImportedData() const
{
    return file_ && file_->isCsvImport();
}

bool LoggerSetupStu::isEcuLog() const
{
    return file_ && file_->isEcuLog();
}

size_t LoggerSetupStu::sourceCount() const
{
    // Both counts are 0 without a file, so a loop bounded by them does not reach sourceAt or
    // outputAt.
    return file_ ? file_->sourceCount() : 0;
}

size_t LoggerSetupStu::outputCount() const
{
    return file_ ? file_->outputCount() : 0;
}

LogChannelInfo::Ptr LoggerSetupStu::sourceAt(size_t index) const
{
    return file_->sourceDefinitionAt(index);
}

LogChannelInfo::Ptr LoggerSetupStu::outputAt(size_t index) const
{
    return file_->outputDefinitionAt(index);
}

void LoggerSetupStu::setLoggerType(uint16_t code)
{
    // Sources already in the lists are not sorted again; call rebuildLists if the type changes
    // after they were added.
    file_->setLoggerType(code);
}

void LoggerSetupStu::copySetupInto(stf::File& target) const
{
    file_->copySetupTo(target);
}

} // namespace qmr
