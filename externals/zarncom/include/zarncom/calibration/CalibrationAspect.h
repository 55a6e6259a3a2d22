#pragma once
// zarncom::CalibrationAspect: a selection of the definition's options, tables
// and maps by name, attached to a calibration. A calibration file that carries
// one stores the names under its template reference item.

#include <map>
#include <memory>
#include <string>

#include "zarn/base/GuardedObject.h"
#include "opalite5/op5.h"

namespace zarncom {

class Calibration;

class CalibrationAspect {
public:
    struct Item {
        std::string name;
    };
    // Object kind (option 7, table 9, map 10) to name (UTF-8) to item.
    using Names = std::map<int32_t, std::map<std::string, std::shared_ptr<Item>>>;

    CalibrationAspect() = default;
    // Attaches the aspect to the calibration (which does not own it).
    explicit CalibrationAspect(Calibration* calibration);
    CalibrationAspect(const CalibrationAspect&) = delete;
    CalibrationAspect& operator=(const CalibrationAspect&) = delete;
    // Clears the calibration's pointer to it.
    ~CalibrationAspect();

    void add(int32_t kind, const std::string& name);
    const Names& names() const noexcept { return names_; }
    Calibration* calibration() const noexcept { return calibration_; }

    // The store item type of a kind, or 0 for a kind the aspect does not store.
    static uint16_t itemTypeOf(int32_t kind) noexcept;
    void write(OP5_ITEM templateItem) const;
    void read(OP5_ITEM templateItem);

private:
    friend class Calibration;
    Names names_;
    Calibration* calibration_ = nullptr;
};

} // namespace zarncom
