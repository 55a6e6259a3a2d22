#pragma once
// zarncom::Calibration: the content of an ECU's memory as the user edits it:
// one byte image with a state byte per byte for each region of its definition,
// a sparse image of 4096-byte pages for addresses outside the regions, the
// collected data of every log map, notes, output names and settings. Every
// change is reported through the interface's signals, batched between
// beginUpdate and endUpdate.
//
// Byte states: bit 7 locked (never written), 0x40 never given a value, bit 5
// cleared by every state write, bits 0-4 the objects' state code. A fill of
// 31 keeps the states as they are.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"
#include "zarncom/definition/ExtensionFileSource.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/kinds/StringPairs.h"

namespace zarncom {

class CalibrationAspect;
class CalibrationFileReader;
class Zin;

class A2DPinModel;
class OutPinModel;
class PwmPinModel;
class SwitchModel;

// What the libraries above a calibration build for it: the definition
// extension with its system constants, the runtime functions that enable
// and disable objects, and the pin models.
class CalibrationParts {
public:
    virtual ~CalibrationParts() = default;
    // A new extension from the definition's packages and the calibration's
    // extension files, then new runtime functions.
    virtual void rebuild(Calibration& calibration) = 0;
    virtual void addConstants(std::unordered_map<std::string, std::string>& constants) = 0;
    // The runtime functions' answer to a batch of region changes; true when
    // they switched objects (their references appended to changes).
    virtual bool update(std::vector<ChangeDetail>& changes) = 0;
    virtual EcuDefExtension* extension() = 0;
    virtual PinTexts* pinTexts(PinRole role) = 0;
    virtual bool inPinGroup(PinRole role, MetaObject& object) = 0;
};

class RuntimeFunctions;

// The parts the library gives every calibration, and their runtime functions.
std::unique_ptr<CalibrationParts> makeCalibrationParts(Calibration& calibration);
RuntimeFunctions* runtimeFunctionsOf(const Calibration& calibration);

// Told of every item read, with whether it lies in a region.
class ICalibrationReadListener {
public:
    virtual ~ICalibrationReadListener() = default;
    virtual void onRead(const DataRef& ref, bool inRegion) = 0;
};

// The calibration of one user scalar, applied to it on request.
struct UserScalarState {
    zarn::String text;
    bool flag = false;
    ScalarValue first = ScalarValue(1, ScalarValue::kS32);
    ScalarValue second = ScalarValue(0, ScalarValue::kS32);
};

class Calibration : public ICalibration, public zarn::ISettings {
public:
    // Save results.
    enum SaveStatus : int32_t { Saved = 0, ReadOnly = 3, NotWritten = 4, BadPath = 5 };

    // The collected data of one log map.
    struct LogMapData {
        uint32_t typeCode = 0x82;
        uint32_t valueSize = 2;
        std::vector<float> cells; // x, y per cell
        std::vector<uint8_t> targetValues;
        std::vector<int32_t> modMap;
        std::vector<uint8_t> cellStates;
        size_t cellCount() const noexcept { return cellStates.size(); }
        friend bool operator==(const LogMapData&, const LogMapData&) = default;
    };

    explicit Calibration(const zarn::RefCountedGuardedPtr<Zin>& definition);
    ~Calibration() override;
    Calibration& operator=(const Calibration&) = delete;

    // The bytes of a calibration file opened for the definition, or
    // BadCalibration / IncorrectCalibration / CalibrationException; warnings
    // collect what did not fit and the load goes on. The source name is the
    // file the bytes come from, as every refusal names it; bytes of no file
    // are called "buffer".
    static zarn::RefCountedGuardedPtr<Calibration> open(const uint8_t* bytes, size_t count,
                                                        const zarn::RefCountedGuardedPtr<Zin>& definition,
                                                        std::vector<zarn::String>& warnings,
                                                        const zarn::String& sourceName = {});
    void load(CalibrationFileReader& reader, std::vector<zarn::String>& warnings);
    // The item tree of a calibration file; the session is one OP5_ session handle.
    bool readFromStore(void* session, std::vector<zarn::String>& warnings);
    bool writeToStore(void* session, std::vector<zarn::String>& warnings);
    // 0 saved; 3 the file is read-only; 4 not written; 5 the path is not
    // absolute. The old file stays until the new one is written and verified.
    int32_t saveToFile(const zarn::String& path);
    int32_t saveToFile(const zarn::String& path, std::vector<zarn::String>& warnings);
    int32_t saveToBuffer(std::vector<uint8_t>& buffer);

    // An independent copy, of the definition too.
    Calibration* clone() const;

    Zin* definition() const noexcept { return definition_.get(); }
    Calibration* asCalibration() override { return this; }

    // ICalibration.
    bool readRaw(const DataRef& ref, EcuRaw& out, bool notify) override;
    bool readItem(const DataRef& ref, EcuRaw& out, uint8_t& state) override;
    bool writeMasked(const DataRef& ref, const EcuRaw& value, const EcuRaw& mask, uint8_t fill) override;
    int32_t changeCounter() const override { return static_cast<int32_t>(revision_); }
    int64_t revision() const noexcept { return revision_; }

    EcuRaw readRegionRaw(const DataRef& ref, bool* inRegion = nullptr) const;
    // Bytes (and their states when wanted) from the region images or the memory image.
    bool readBytes(const DataRef& ref, uint8_t* bytes, uint8_t* states = nullptr);
    // False for an address in an ordinary region the images do not hold, and
    // for a write the image end cuts short.
    bool writeBytes(const DataRef& ref, const uint8_t* bytes, uint8_t fill);
    bool writeBytesWithStates(const DataRef& ref, const uint8_t* bytes, const uint8_t* states);

    void beginUpdate() noexcept { ++updateDepth_; }
    void endUpdate();
    void markChanged(const DataRef& ref);
    void notifyAllRegionsChanged();
    void fillStates(uint8_t fill);

    // Region checksums.
    bool computeChecksum(int32_t regionIndex, int64_t& value) const;
    bool checksumsValid();
    void updateChecksums();

    // Log-map data, made on first access.
    bool logMapCell(LogMap& map, uint32_t row, uint32_t column, float& x, float& y, uint8_t* state) override;
    bool logMapTargetValue(LogMap& map, uint32_t row, uint32_t column, ScalarValue& value) override;
    bool logMapModEntry(LogMap& map, uint32_t row, uint32_t column, int32_t& value) override;
    bool setLogMapCell(LogMap& map, uint32_t row, uint32_t column, float x, float y, uint8_t state) override;
    bool setLogMapTargetValue(LogMap& map, uint32_t row, uint32_t column, const ScalarValue& value) override;
    bool setLogMapModEntry(LogMap& map, uint32_t row, uint32_t column, int32_t value) override;
    const LogMapData* logMapData(const LogMap& map) const;
    LogMapData& ensureLogMapData(const LogMap& map);
    const std::vector<std::unique_ptr<LogMap>>& foreignLogMaps() const noexcept { return foreignLogMaps_; }

    // Texts.
    const zarn::String& fileName() const noexcept { return fileName_; }
    void setFileName(const zarn::String& name) { fileName_ = name; }
    const zarn::String& notes() const noexcept { return notes_; }
    bool setNotes(const zarn::String& notes);
    const zarn::String& userScalarsText() const noexcept { return userScalarsText_; }
    void setUserScalarsText(const zarn::String& text);
    const zarn::String& outputName(const zarn::String& key) const { return outputNames_.valueOf(key); }
    zarncom::StringPair outputNamePair(int index) const;
    const zarn::String& outputNameValueAt(int index) const { return outputNames_.valueAt(index); }
    int outputNameCount() const noexcept { return static_cast<int>(outputNames_.count()); }
    void setOutputName(const zarn::String& key, const zarn::String& value);
    void removeOutputName(const zarn::String& key);
    void clearOutputNames();
    const std::string& templateText() const noexcept { return templateText_; }
    void setTemplateText(std::string text) { templateText_ = std::move(text); }
    const zarn::String& editorName() const noexcept { return editorName_; }
    const zarn::String& vendor() const noexcept { return vendor_; }

    // One record per user scalar of the definition.
    std::vector<UserScalarState>& userScalarStates() noexcept { return userScalarStates_; }

    // Read listeners, not owned; no duplicates.
    void addReadListener(ICalibrationReadListener* listener);
    void removeReadListener(ICalibrationReadListener* listener);

    // ISettings over the calibration's own settings.
    bool setValueForKey(const zarn::String& key, const zarn::Variant& value) override;
    zarn::Variant valueForKey(const zarn::String& key, const zarn::Variant& fallback) const override;
    void clearValueForKey(const zarn::String& key) override;
    const std::map<zarn::String, zarn::Variant>& settings() const noexcept { return settings_; }

    // "SYSTEM_CONSTANTS" of the definition, then of the extension.
    const std::string* findConstant(const std::string& name) const;
    const std::unordered_map<std::string, std::string>& constants() const noexcept { return constants_; }

    std::vector<std::shared_ptr<ExtensionFileSource>>& extensionSources() noexcept { return extensionSources_; }
    // SHA-256 of every region image in order, 64 lower-case hex digits.
    std::string sha256Hex() const;

    CalibrationAspect* aspect() const noexcept { return aspect_; }
    void setAspect(CalibrationAspect* aspect) noexcept { aspect_ = aspect; }

    // Images, baselines and states by region index.
    const std::vector<std::vector<uint8_t>>& images() const noexcept { return images_; }
    const std::vector<std::vector<uint8_t>>& baseline() const noexcept { return baseline_; }
    const std::vector<std::vector<uint8_t>>& states() const noexcept { return states_; }
    const std::vector<DataRef>& regionRanges() const noexcept { return regionRanges_; }
    int32_t regionIndexOf(const DataRef& ref) const;

    // What makes the parts of a calibration (makeCalibrationParts unless
    // replaced; none: calibrations without extension).
    using FunctionsBuilder = std::unique_ptr<CalibrationParts> (*)(Calibration&);
    static void setFunctionsBuilder(FunctionsBuilder builder) noexcept;
    // New extension, option pin roles forgotten, constants, new runtime
    // functions; then functionsRebuilt.
    void rebuildFunctions();
    // The definition's "SYSTEM_CONSTANTS", then the extension's.
    void rebuildConstants();

    EcuDefExtension* definitionExtension() override;
    PinTexts* pinTexts(PinRole role) override;
    bool inPinGroup(PinRole role, MetaObject& object) override;
    CalibrationParts* parts() const noexcept { return parts_.get(); }
    // The pin models, each made on first request and owned here.
    SwitchModel* switchModel();
    PwmPinModel* pwmPinModel();
    OutPinModel* outPinModel();
    A2DPinModel* a2dPinModel();

private:
    Calibration(const Calibration& other);
    struct Page {
        uint8_t bytes[4096] = {};
        uint8_t states[4096];
        Page() { std::fill(std::begin(states), std::end(states), uint8_t(0x40)); }
    };
    bool regionHoldsData(int32_t index) const;
    void sizeImages();
    void rebuildRegionRanges();
    void buildUserScalarStates();

    void flush();
    void notifyTextChanged();
    bool memoryAllowed(const DataRef& ref) const;
    bool writeRegion(int32_t index, const DataRef& ref, const uint8_t* bytes, const uint8_t* states, uint8_t fill);
    bool writeMemory(const DataRef& ref, const uint8_t* bytes, const uint8_t* states, uint8_t fill);
    void readMemory(const DataRef& ref, uint8_t* bytes, uint8_t* states);
    Page& page(uint64_t number);
    LogMapData* cellOf(LogMap& map, uint32_t row, uint32_t column, size_t& index);

    zarn::RefCountedGuardedPtr<Zin> definition_;
    std::vector<std::vector<uint8_t>> images_;
    std::vector<std::vector<uint8_t>> baseline_;
    std::vector<std::vector<uint8_t>> states_;
    std::vector<UserScalarState> userScalarStates_;
    zarn::String notes_;
    std::map<const LogMap*, LogMapData> logMapData_;
    std::vector<std::unique_ptr<LogMap>> foreignLogMaps_;
    int updateDepth_ = 0;
    zarn::Array<StringPair> outputNames_;
    std::map<uint64_t, std::unique_ptr<Page>> memoryImage_;
    std::vector<ChangeDetail> pendingRegionChanges_;
    std::vector<ChangeDetail> pendingMemoryChanges_;
    zarn::String fileName_, userScalarsText_, editorName_, editorVersion_, vendor_;
    CalibrationAspect* aspect_ = nullptr;
    std::vector<DataRef> regionRanges_;
    std::string templateText_;
    std::vector<ICalibrationReadListener*> readListeners_;
    std::map<zarn::String, zarn::Variant> settings_;
    std::unordered_map<std::string, std::string> constants_;
    std::vector<std::shared_ptr<ExtensionFileSource>> extensionSources_;
    mutable std::string digestCache_;
    std::unique_ptr<CalibrationParts> parts_;

    friend class CalibrationAspect;
};

// The program's name, version and vendor as calibration files record them.
const zarn::String& calibrationEditorName();
const zarn::String& calibrationEditorVersion();
const zarn::String& calibrationVendor();

} // namespace zarncom
