#pragma once
// qmr::LoggerSetupStu: a logger setup in a private stf file, its channels
// sorted into the lists grids show (sources by kind and bus, CCP and XCP
// groups, outputs, scalars by kind), a symbol table for maths editors, and
// the catalogue of a logger type built into a fresh file.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "qmr/channels/LogChannelInfoModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/logger/LoggerSetup.h"
#include "qmr/logger/LoggerSetupXcpGroup.h"
#include "qmr/stf/LoggerConfiguration.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/EcuIdentity.h"

namespace qmr {

class DisplayLoggerSetupBuilder;
class LogRateModel;

// The lists of one CAN bus.
struct LoggerSetupBus {
    LoggerSetupBus(LoggerSetupStu* owner, int32_t bus)
        : ccpGroups(owner, LoggerSetupXcpGroupList::kCcp, bus), xcpGroups(owner, LoggerSetupXcpGroupList::kXcp, bus)
    {
    }

    LogChannelInfoModel channels;
    LoggerSetupXcpGroupList ccpGroups;
    LoggerSetupXcpGroupList xcpGroups;
};

class LoggerSetupStu : public LoggerSetup, public MathInfoProvider {
public:
    // The scalar lists by kind bit, in the order the first set bit decides.
    static constexpr std::array<uint16_t, 7> kScalarKinds = {0x2, 0x10, 0x20, 0x40, 0x8, 0x100, 0x200};

    LoggerSetupStu();
    LoggerSetupStu(const LoggerSetupStu&) = delete;
    LoggerSetupStu& operator=(const LoggerSetupStu&) = delete;
    ~LoggerSetupStu() override;

    // --- LoggerSetup ---
    SetupAclInterface* accessControl() const override;
    zarn::String filePath() const override;
    uint16_t loggerType() const override;
    zarn::String description() const override;
    bool saveAs(const zarn::String& path) override;
    bool saveCopyAs(const zarn::String& path) override;
    zarn::String comment() const override;
    void setComment(const zarn::String& text) override;
    void notesText(zarn::String& out) const override;
    void setNotesText(const zarn::String& text) override;
    void refreshProtection() override;
    std::unique_ptr<LoggerSetup> clone() const override;
    double dataRate() const override;
    uint32_t typeLimit() const override;
    uint32_t fileKind() const override;

    // --- MathInfoProvider ---
    // The file's symbol table with "Calculated Distance" last; rebuilt after a change.
    MathInfoRef& getMathInfo(MathInfoRef& out) const override;
    void collectLogFiles(std::vector<LogFile*>&) override {}
    zarn::GuardedObject& guardedObject() override { return *this; }

    // --- building ---
    // A fresh file with the catalogue of the type.
    void build(uint16_t loggerType);
    // Every list filled again from the file.
    void rebuildLists();

    // --- editing: file, lists, then one change notification ---
    void addSource(const LogChannelInfo::Ptr& definition);
    void addOutput(const LogChannelInfo::Ptr& definition);
    void addScalar(const zarn::RCPtr<LogSensorInfo>& description);
    // The file only: no lists, no notification.
    void fileAddSource(const LogChannelInfo::Ptr& definition);
    void fileAddOutput(const LogChannelInfo::Ptr& definition);
    void fileAddScalar(const zarn::RCPtr<LogSensorInfo>& description);
    void removeSource(const LogChannelInfo::Ptr& definition);
    // Case is ignored.
    bool outputNameExists(const zarn::String& name) const;
    // The name, else the name with ".1", ".2" ... that no output bears.
    zarn::String uniqueOutputName(const zarn::String& name) const;
    // Sets the file's configuration; a change of serial type replaces the
    // serial sources (100 for type 10, else 28).
    void applyConfiguration(const stf::LoggerConfiguration& configuration);
    // Source "Status", input type 6, unless an internal source has that type.
    void ensureStatusSource();

    // --- the file ---
    stf::File* file() const noexcept { return file_.get(); }
    const stf::LoggerConfiguration& loggerConfiguration() const;
    zarn::String storedFileName() const;
    zarncom::EcuIdentity ecuIdentity() const;
    bool isDisplayLogger() const;
    bool isImportedData() const;
    bool isEcuLog() const;
    size_t sourceCount() const;
    size_t outputCount() const;
    LogChannelInfo::Ptr sourceAt(size_t index) const;
    LogChannelInfo::Ptr outputAt(size_t index) const;
    void setLoggerType(uint16_t code);
    void copySetupInto(stf::File& target) const;

    // The calibration whose ECU definition an ECU logger's catalogue is made from.
    void setCalibration(const zarn::RefCountedGuardedPtr<zarncom::Calibration>& calibration)
    {
        calibration_ = calibration;
    }
    const zarn::RefCountedGuardedPtr<zarncom::Calibration>& calibration() const noexcept { return calibration_; }
    DisplayLoggerSetupBuilder* displayLoggerBuilder() const noexcept { return displayLoggerBuilder_.get(); }
    LogRateModel* rateModel() const noexcept { return rateModel_.get(); }

    // --- predicates of a definition in this setup's logger type ---
    static bool isEcuSource(const LogChannelInfo& d) { return d.inputType == 252; }
    static bool isType253Source(const LogChannelInfo& d) { return d.inputType == 253; }
    static bool isXcpSource(const LogChannelInfo& d) { return d.hasFlag(ChannelSettings::kXcpSource); }
    static bool isCcpSource(const LogChannelInfo& d) { return d.hasFlag(ChannelSettings::kCcpSource); }
    bool isCanSource(const LogChannelInfo& d) const;
    bool isAnalogueSource(const LogChannelInfo& d) const;
    bool isSpeedSource(const LogChannelInfo& d) const;
    bool isInternalSource(const LogChannelInfo& d) const;
    bool isSerialSource(const LogChannelInfo& d) const;

    // --- the lists ---
    LogChannelInfoModel sources;
    LogChannelInfoModel canSources;
    LogChannelInfoModel ccpSources;
    LogChannelInfoModel xcpSources;
    std::array<std::unique_ptr<LoggerSetupBus>, 2> buses;
    LogChannelInfoModel serialSources;
    LogChannelInfoModel analogueSources;
    LogChannelInfoModel speedSources;
    LogChannelInfoModel internalSources;
    LogChannelInfoModel ecuSources;
    LogChannelInfoModel type253Sources;
    LogChannelInfoModel outputs;
    LogChannelInfoModel beaconChannels;
    LogChannelInfoModel mathChannels;
    LogSensorInfoModel scalars;
    // By kind, in the order of kScalarKinds.
    std::array<LogSensorInfoModel, 7> scalarsByKind;

    // A selection changed in any of the lists.
    zarn::Signal<> selectionChanged;

private:
    friend class LoggerSetup;

    void reset();
    void clearLists();
    void makeBuses();
    void connectSelections(zarn::Model& list);
    void setRateModel(uint16_t loggerType);
    // Fills the new file with the catalogue of the type.
    void buildCatalogue(uint16_t loggerType);
    void classifySource(const LogChannelInfo::Ptr& definition);
    void fileScalar(const zarn::RCPtr<LogSensorInfo>& description);
    void postChange();
    void onChangeDelivered();
    const LogChannelInfo::Ptr& calculatedDistance() const;

    void buildQl99Family();
    void buildQl99L2();
    void buildStatusAndEcuStrings();
    void buildDisplayLogger();
    void buildQl1();
    void buildQl2();
    void buildWf90();
    void buildQl3(uint16_t loggerType);
    void buildEcuLogger();

    std::unique_ptr<stf::File> file_;
    mutable LogChannelInfo::Ptr calculatedDistance_;
    std::unique_ptr<DisplayLoggerSetupBuilder> displayLoggerBuilder_;
    mutable bool mathInfoStale_ = true;
    mutable MathInfoRef cachedMathInfo_;
    zarn::Signal<> changeDelegate_;
    zarn::RefCountedGuardedPtr<zarncom::Calibration> calibration_;
    std::unique_ptr<LogRateModel> rateModel_;
};

// Where saves point the data store's scratch files: the program's temporary
// folder (empty: leave the store's choice).
void setLoggerSetupTempFolderSource(std::function<zarn::String()> source);
// Points the data store's scratch files at that folder, when one is given;
// stf logs saved through their data source do it too.
void pointStoreTempFolder();

} // namespace qmr
