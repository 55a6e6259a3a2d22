#pragma once
// zarncom::PinModel and its four kinds: the ECU's analog inputs, output
// pins, PWM outputs and switches as four-column lists (the resource, what the
// calibration routes to it, its pull-up, the connector pin that carries it),
// and the texts of pin selections both ways ("A3: Oil Pressure", "!O5
// (Inverted)"). Rows come from the calibration's definition; the routing
// columns from its extension, computed again on the next access after a
// change of the calibration's data. A calibration makes each model on first
// request.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/pins/PinRouting.h"

namespace zarncom {

class Option;

class PinModel : public zarn::Model, public PinTexts {
public:
    struct Row {
        int32_t value = 0;
        zarn::String name;
        zarn::String text;
        Option* outPwmOption = nullptr;
        PinRouting routing;
        zarn::String pinId;
        zarn::String shortName;
        zarn::String longName;
    };

    // The roles the models answer.
    static constexpr int kDisplayRole = 5;
    static constexpr int kDetailRole = 6;
    static constexpr int kTextColourRole = 15;
    static constexpr int kBackgroundRole = 16;

    explicit PinModel(ICalibration* calibration);
    ~PinModel() override;

    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    bool roleData(const zarn::ModelIndex& index, int role, zarn::Variant* out) const override;

    virtual bool isValidValue(int32_t value) const { return value != 0; }
    bool isInverted(int32_t value) const { return value < 0 && isValidValue(value); }
    virtual void rebuild() = 0;
    virtual void fillRow(Row& row) = 0;

    // The row, its routing computed first when it is not; none out of range.
    Row* rowAt(int i) const;
    zarn::String inputText(int32_t value) const override;
    int32_t valueOfText(const zarn::String& text) const override;
    // Every row's routing is computed again on its next access.
    void markRowsDirty();

    ICalibration* calibration() const { return calibration_.get(); }
    bool rowsDirty() const noexcept { return rowsDirty_; }

protected:
    virtual zarn::String itemHeader() const;
    // Every row under its value, then under the negated value where free.
    void mapRows(bool withNegated);
    // The routing of the row through a pin found, or a pin carrying only
    // the row's resource number.
    void usePin(Row& row, const EcuDefExtension::Pin& pin, bool takeNames);
    // The pin that carries the row's number, else a pin carrying only the
    // number (a number 0 only when it is a resource of its own).
    void fillFromExtension(Row& row, std::optional<int32_t> EcuDefExtension::Pin::*resource,
                           std::shared_ptr<EcuDefExtension::Pin> (EcuDefExtension::*find)(int32_t) const,
                           bool zeroIsResource);
    EcuDefExtension* extension() const;

    mutable std::vector<Row> rows_;
    std::unordered_map<int32_t, size_t> rowsByValue_;

private:
    zarn::GuardedPtr<ICalibration> calibration_;
    mutable bool rowsDirty_ = false;
};

class A2DPinModel : public PinModel {
public:
    explicit A2DPinModel(ICalibration* calibration);
    bool isValidValue(int32_t) const override { return false; }
    void rebuild() override;
    void fillRow(Row& row) override;

protected:
    zarn::String itemHeader() const override;
};

class OutPinModel : public PinModel {
public:
    explicit OutPinModel(ICalibration* calibration);
    void rebuild() override;
    void fillRow(Row& row) override;

protected:
    zarn::String itemHeader() const override;
};

class PwmPinModel : public PinModel {
public:
    explicit PwmPinModel(ICalibration* calibration);
    void rebuild() override;
    void fillRow(Row& row) override;

protected:
    zarn::String itemHeader() const override;
};

class SwitchModel : public PinModel {
public:
    // A switch group's bytes read, at most: a row per bit of a larger size
    // from the file would be billions of rows.
    static constexpr uint32_t kMaxGroupBytes = 8;

    explicit SwitchModel(ICalibration* calibration);
    bool isValidValue(int32_t value) const override { return value != 0 && value != -128; }
    void rebuild() override;
    void fillRow(Row& row) override;

protected:
    zarn::String itemHeader() const override;
};

} // namespace zarncom
