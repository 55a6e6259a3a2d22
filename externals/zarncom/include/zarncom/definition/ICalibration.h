#pragma once
// zarncom::ICalibration: what definition objects need of a calibration, the
// memory image their values are read from and written to: raw reads (with and
// without telling the read listeners), the item read that reports the byte
// state, the masked write, a change counter, an optional write hook and the
// signal that tells attached definitions it is going away.

#include <cstdint>
#include <functional>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarncom/objects/EcuAddressRange.h"
#include "zarncom/objects/EcuRaw.h"
#include "zarncom/values/IndexVector.h"
#include "zarncom/values/ScalarValue.h"

namespace zarncom {

class Calibration;
class EcuDefExtension;
class LogMap;
class MetaObject;

// Which numbered resource of the ECU a value selects.
enum class PinRole : int32_t { SwitchInput = 0, PwmSelection = 1, OutPin = 2, A2DInput = 3 };

// How a value with a pin role shows its number and reads it back: the
// calibration's pin model of the role.
class PinTexts {
public:
    virtual zarn::String inputText(int32_t value) const = 0;
    // 0 for a text that names no row.
    virtual int32_t valueOfText(const zarn::String& text) const = 0;

protected:
    ~PinTexts() = default;
};

// One changed range, as the change signals carry it.
using ChangeDetail = DataRef;

class ICalibration : public zarn::RefCountedGuardedObject {
public:
    // The hook's answer: the value to write, and the write is refused when
    // both flags are set.
    struct HookResult {
        ScalarValue value;
        bool refused = false;
        bool handled = false;
    };
    using WriteHook = std::function<HookResult(const ScalarValue&, MetaObject&, const IndexVector&)>;

    ICalibration() = default;
    ICalibration& operator=(const ICalibration&) = delete;
    // Emits destroyedSignal with this calibration.
    ~ICalibration() override;

    // byteCount bytes at the reference; false when they are not held.
    virtual bool readRaw(const DataRef& ref, EcuRaw& out, bool notify) = 0;
    virtual bool readItem(const DataRef& ref, EcuRaw& out, uint8_t& state) = 0;
    // Writes the bits of value under mask (a mask of no bytes: every bit).
    virtual bool writeMasked(const DataRef& ref, const EcuRaw& value, const EcuRaw& mask, uint8_t mode) = 0;
    // Raised on every change of the calibration's content.
    virtual int32_t changeCounter() const = 0;
    virtual Calibration* asCalibration() { return nullptr; }

    // The collected cells of a log map: x, y and a state per (row, column),
    // its target values and modification entries. A calibration without
    // log-map data fails each of them.
    virtual bool logMapCell(LogMap&, uint32_t /*row*/, uint32_t /*column*/, float& /*x*/, float& /*y*/,
                            uint8_t* /*state*/)
    {
        return false;
    }
    virtual bool logMapTargetValue(LogMap&, uint32_t /*row*/, uint32_t /*column*/, ScalarValue& /*value*/)
    {
        return false;
    }
    virtual bool logMapModEntry(LogMap&, uint32_t /*row*/, uint32_t /*column*/, int32_t& /*value*/) { return false; }
    virtual bool setLogMapCell(LogMap&, uint32_t /*row*/, uint32_t /*column*/, float /*x*/, float /*y*/,
                               uint8_t /*state*/)
    {
        return false;
    }
    virtual bool setLogMapTargetValue(LogMap&, uint32_t /*row*/, uint32_t /*column*/, const ScalarValue& /*value*/)
    {
        return false;
    }
    virtual bool setLogMapModEntry(LogMap&, uint32_t /*row*/, uint32_t /*column*/, int32_t /*value*/)
    {
        return false;
    }

    // The definition extension built for the calibration; the pin model of a
    // role (made on first request); whether the extension's option group of
    // a role lists an object. None and false without an extension.
    virtual EcuDefExtension* definitionExtension() { return nullptr; }
    virtual PinTexts* pinTexts(PinRole) { return nullptr; }
    virtual bool inPinGroup(PinRole, MetaObject&) { return false; }

    void setCallback(WriteHook hook) { hook_ = std::move(hook); }
    const WriteHook& callback() const noexcept { return hook_; }
    const zarn::Signal<ICalibration*>& destroyedSignal() const noexcept { return destroyed_; }

    // Region images changed, memory outside the regions changed, either.
    zarn::Signal<const std::vector<ChangeDetail>&> regionDataChanged;
    zarn::Signal<const std::vector<ChangeDetail>&> memoryDataChanged;
    zarn::Signal<const std::vector<ChangeDetail>&> anyDataChanged;
    // A log map's cell (row, column), or the whole map with -1 and -1.
    zarn::Signal<const LogMap*, int, int> logMapChanged;
    // Notes or settings changed.
    zarn::Signal<ICalibration*> propertiesChanged;
    // The definition extension and the runtime functions were rebuilt.
    zarn::Signal<> functionsRebuilt;

protected:
    // A copy starts with copies of the other's connections, hook and counter.
    ICalibration(const ICalibration& other);
    int64_t revision_ = 1;

private:
    WriteHook hook_;
    zarn::Signal<ICalibration*> destroyed_;
};

} // namespace zarncom
