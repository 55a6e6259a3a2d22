#include "zarncom/pins/PinModel.h"

#include <cmath>

#include "zarn/base/Format.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/value/Variant.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

Zin* pinModelDefinition(ICalibration* calibration)
{
    Calibration* cal = calibration != nullptr ? calibration->asCalibration() : nullptr;
    return cal != nullptr ? cal->definition() : nullptr;
}

uint32_t pinModelPacked(const Colour& c)
{
    return (uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

// The name's score as a switch bit's name: a group name loses to a switch
// name, which loses to any other.
int pinModelScore(const zarn::String& name)
{
    if (name.empty())
        return 0;
    if (zarn::startsWith(name, u"Switches"))
        return 2;
    if (zarn::startsWith(name, u"Switch"))
        return 1;
    return 3;
}

int32_t pinModelWhole(const ScalarValue& value)
{
    if (value.isFloating()) {
        const double v = value.toDouble();
        if (std::isnan(v))
            return 0;
        if (v >= 2147483647.0)
            return 2147483647;
        if (v <= -2147483648.0)
            return -2147483647 - 1;
        return static_cast<int32_t>(v);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value.payload()));
}

} // namespace

PinModel::PinModel(ICalibration* calibration) : calibration_(calibration)
{
    if (calibration != nullptr) {
        calibration->regionDataChanged.connect(this, [this](const std::vector<ChangeDetail>&) { markRowsDirty(); });
        calibration->functionsRebuilt.connect(this, [this] { rebuild(); });
    }
}

PinModel::~PinModel() = default;

EcuDefExtension* PinModel::extension() const
{
    ICalibration* cal = calibration_.get();
    return cal != nullptr ? cal->definitionExtension() : nullptr;
}

void PinModel::markRowsDirty()
{
    if (rowsDirty_)
        return;
    rowsDirty_ = true;
    for (Row& row : rows_) {
        row.routing.computed = false;
        row.routing.conflict = false;
        row.routing.pullupValue = 0;
        row.routing.pullupText.clear();
        row.routing.routingText.clear();
        row.routing.errorText.clear();
        row.routing.colour = Colour{0, 0, 0, 0};
        row.pinId.clear();
    }
}

PinModel::Row* PinModel::rowAt(int i) const
{
    rowsDirty_ = false;
    if (i < 0 || size_t(i) >= rows_.size())
        return nullptr;
    Row& row = rows_[size_t(i)];
    if (!row.routing.computed)
        const_cast<PinModel*>(this)->fillRow(row);
    return &row;
}

void PinModel::mapRows(bool withNegated)
{
    rowsByValue_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        rowsByValue_[rows_[i].value] = i;
    if (withNegated)
        for (size_t i = 0; i < rows_.size(); ++i)
            rowsByValue_.try_emplace(-rows_[i].value, i);
}

void PinModel::usePin(Row& row, const EcuDefExtension::Pin& pin, bool takeNames)
{
    if (takeNames) {
        row.pinId = zarn::fromUtf8(pin.id);
        row.shortName = pin.shortResourceName();
        row.longName = pin.longResourceName();
    }
    row.routing.update(calibration_.get(), pin);
}

void PinModel::fillFromExtension(Row& row, std::optional<int32_t> EcuDefExtension::Pin::*resource,
                                 std::shared_ptr<EcuDefExtension::Pin> (EcuDefExtension::*find)(int32_t) const,
                                 bool zeroIsResource)
{
    row.pinId.clear();
    row.shortName.clear();
    row.longName.clear();
    EcuDefExtension* ext = extension();
    if (ext == nullptr)
        return;
    if (const std::shared_ptr<EcuDefExtension::Pin> pin = (ext->*find)(row.value)) {
        usePin(row, *pin, true);
    } else if (row.value != 0 || zeroIsResource) {
        EcuDefExtension::Pin temporary;
        temporary.*resource = row.value;
        usePin(row, temporary, false);
    } else {
        row.routing.computed = true;
    }
}

zarn::String PinModel::itemHeader() const { return zarn::translate(u"Item"); }

int PinModel::rowCount(const zarn::ModelIndex&) const { return static_cast<int>(rows_.size()); }

int PinModel::columnCount(const zarn::ModelIndex&) const { return 4; }

zarn::String PinModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    switch (column) {
    case 0: return itemHeader();
    case 1: return zarn::translate(u"Routing");
    case 2: return zarn::translate(u"PU / PD");
    case 3: return zarn::translate(u"Connector Pin");
    default: return {};
    }
}

zarn::String PinModel::text(const zarn::ModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return {};
    const Row* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    const int column = index.column();
    if (column == 3 && (role == kDisplayRole || role == kDetailRole)) {
        if (row->pinId.empty())
            return {};
        zarn::String text = zarn::translate(u"Pin ").str() + row->pinId;
        const zarn::String& names = role == kDisplayRole ? row->shortName : row->longName;
        if (!names.empty())
            text += u" [" + names + u"]";
        return text;
    }
    if (role == kDisplayRole) {
        switch (column) {
        case 0: return row->text;
        case 1: return row->routing.routingText;
        case 2: return row->routing.pullupText;
        default: return {};
        }
    }
    if (role == kDetailRole)
        return !row->routing.errorText.empty() ? row->routing.errorText : row->routing.routingText;
    return {};
}

bool PinModel::roleData(const zarn::ModelIndex& index, int role, zarn::Variant* out) const
{
    if (!isValidIndex(index))
        return false;
    const Row* row = rowAt(index.row());
    if (row == nullptr || !row->routing.conflict)
        return false;
    const Colour& colour = row->routing.colour;
    if (role == kBackgroundRole) {
        if (out != nullptr)
            *out = zarn::Variant::colourFromPacked(pinModelPacked(colour));
        return true;
    }
    if (role == kTextColourRole) {
        const int luminance = static_cast<int>(0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue);
        const Colour text = 255 - luminance >= 128 ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 255};
        if (out != nullptr)
            *out = zarn::Variant::colourFromPacked(pinModelPacked(text));
        return true;
    }
    return false;
}

zarn::String PinModel::inputText(int32_t value) const
{
    const auto found = rowsByValue_.find(value);
    if (found == rowsByValue_.end())
        return zarn::String::number(value);
    const Row& row = rows_[found->second];
    if (isInverted(value))
        return zarn::translate(u"!%0 (Inverted)").arg(row.text).str();
    return row.text;
}

int32_t PinModel::valueOfText(const zarn::String& text) const
{
    const zarn::String wanted = zarn::toLower(text);
    for (const Row& row : rows_)
        if (zarn::toLower(row.text) == wanted)
            return row.value;
    if (!text.empty() && text[0] == u'!') {
        const size_t suffix = zarn::translate(u" (Inverted)").str().size();
        if (text.size() - 1 >= suffix) {
            const zarn::String rest = zarn::toLower(text.substr(1, text.size() - 1 - suffix));
            for (const Row& row : rows_)
                if (zarn::toLower(row.text) == rest)
                    return -row.value;
        }
    }
    return 0;
}

// Analog inputs: "Analog 00" on, up to the first number without a parameter.

A2DPinModel::A2DPinModel(ICalibration* calibration) : PinModel(calibration) { rebuild(); }

zarn::String A2DPinModel::itemHeader() const { return zarn::translate(u"Analog Channel"); }

void A2DPinModel::rebuild()
{
    rows_.clear();
    rowsByValue_.clear();
    Zin* zin = pinModelDefinition(calibration());
    if (zin == nullptr)
        return;
    for (int32_t i = 0; i <= 127; ++i) {
        const zarn::String name = zarn::format(u"Analog %0").arg(i, 2, 10, u'0').str();
        Parameter* parameter = zin->parameterByName(name);
        if (parameter == nullptr)
            break;
        const zarn::String& inputName = parameter->attribute(u"input_name");
        Row row;
        row.value = i;
        row.name = name;
        row.text = zarn::format(u"A%0: %1").arg(i).arg(inputName.empty() ? name : inputName).str();
        fillRow(row);
        rows_.push_back(std::move(row));
    }
    mapRows(false);
}

void A2DPinModel::fillRow(Row& row) { fillFromExtension(row, &EcuDefExtension::Pin::a2d, &EcuDefExtension::findPinByA2D, true); }

// Output pins: "Unassigned" and O1 to O126.

OutPinModel::OutPinModel(ICalibration* calibration) : PinModel(calibration) { rebuild(); }

zarn::String OutPinModel::itemHeader() const { return zarn::translate(u"Output Pin"); }

void OutPinModel::rebuild()
{
    rows_.clear();
    rowsByValue_.clear();
    Row unassigned;
    unassigned.text = zarn::translate(u"Unassigned");
    rows_.push_back(std::move(unassigned));
    for (int32_t i = 1; i <= 126; ++i) {
        Row row;
        row.value = i;
        row.name = row.text = zarn::format(u"O%0").arg(i).str();
        fillRow(row);
        rows_.push_back(std::move(row));
    }
    mapRows(true);
}

void OutPinModel::fillRow(Row& row)
{
    fillFromExtension(row, &EcuDefExtension::Pin::outPin, &EcuDefExtension::findPinByOutPin, false);
}

// PWM outputs: "Unassigned", then "PWM %0" while "PWM%0" or "Out PWM%0" exists.

PwmPinModel::PwmPinModel(ICalibration* calibration) : PinModel(calibration) { rebuild(); }

zarn::String PwmPinModel::itemHeader() const { return zarn::translate(u"PWM Channel"); }

void PwmPinModel::rebuild()
{
    rows_.clear();
    rowsByValue_.clear();
    Row unassigned;
    unassigned.text = zarn::translate(u"Unassigned");
    rows_.push_back(std::move(unassigned));
    if (Zin* zin = pinModelDefinition(calibration())) {
        for (int32_t t = 1; t < 0x7FFFFFFF; ++t) {
            Option* pwm = zin->optionByName(zarn::format(u"PWM%0").arg(t).str());
            Option* outPwm = zin->optionByName(zarn::format(u"Out PWM%0").arg(t).str());
            if (pwm == nullptr && outPwm == nullptr)
                break;
            Row row;
            row.value = t;
            row.name = row.text = zarn::format(u"PWM %0").arg(t).str();
            row.outPwmOption = outPwm;
            fillRow(row);
            rows_.push_back(std::move(row));
        }
    }
    mapRows(true);
}

void PwmPinModel::fillRow(Row& row)
{
    row.pinId.clear();
    row.shortName.clear();
    row.longName.clear();
    if (row.value == 0) {
        row.routing.computed = true;
        return;
    }
    EcuDefExtension* ext = extension();
    if (ext == nullptr)
        return;
    if (const std::shared_ptr<EcuDefExtension::Pin> pin = ext->findPinByPwm(row.value)) {
        usePin(row, *pin, true);
        if (pin->outPin)
            row.pinId += zarn::format(u" (O%0)").arg(*pin->outPin).str();
        return;
    }
    int32_t t = 0;
    if (row.outPwmOption != nullptr)
        t = pinModelWhole(row.outPwmOption->readEngineering(kNoIndexes, nullptr, calibration()));
    if (row.outPwmOption != nullptr) {
        if (const std::shared_ptr<EcuDefExtension::Pin> pin = ext->findPinByOutPin(t)) {
            usePin(row, *pin, true);
            row.pinId += zarn::format(u" (O%0)").arg(t).str();
            return;
        }
    }
    EcuDefExtension::Pin temporary;
    temporary.pwm = row.value;
    if (row.outPwmOption != nullptr && t != 0) {
        row.pinId = zarn::format(u"(O%0)").arg(t).str();
        temporary.outPin = t;
    }
    usePin(row, temporary, false);
}

// Switches: "Always OFF", "Always ON", S1 to S127, named bit by bit from the
// switch groups.

SwitchModel::SwitchModel(ICalibration* calibration) : PinModel(calibration) { rebuild(); }

zarn::String SwitchModel::itemHeader() const { return zarn::translate(u"Switch"); }

void SwitchModel::rebuild()
{
    rows_.clear();
    rowsByValue_.clear();
    Row off;
    off.text = zarn::translate(u"Always OFF");
    rows_.push_back(std::move(off));
    Row on;
    on.value = -128;
    on.text = zarn::translate(u"Always ON");
    rows_.push_back(std::move(on));
    for (int32_t n = 1; n <= 127; ++n) {
        Row row;
        row.value = n;
        row.name = row.text = zarn::format(u"S%0").arg(n).str();
        rows_.push_back(std::move(row));
    }
    if (Zin* zin = pinModelDefinition(calibration())) {
        for (const char16_t* format : {u"Switches#%0", u"Switches group %0"}) {
            int32_t n = 1;
            for (int32_t g = 1; g <= 17; ++g) {
                Parameter* group = zin->parameterByName(zarn::format(format).arg(g).str());
                if (group == nullptr)
                    continue;
                const DataRef& ref = group->dataRef();
                const uint32_t bits = 8 * std::min(ref.size, kMaxGroupBytes);
                const std::vector<EcuObject*> sharing = zin->objectsAt(ref);
                for (uint32_t b = 0; b < bits; ++b, ++n) {
                    zarn::String best;
                    for (EcuObject* e : sharing) {
                        if (e == nullptr || e == group)
                            continue;
                        zarn::String candidate;
                        if (e->bitMask() == 0)
                            candidate = e->displayName(nullptr) + zarn::translate(u", Bit %0").arg(b).str();
                        else if (e->bitMask() == (uint64_t(1) << b))
                            candidate = e->displayName(nullptr);
                        else
                            continue;
                        if (pinModelScore(candidate) > pinModelScore(best))
                            best = std::move(candidate);
                    }
                    const size_t index = size_t(n) + 1;
                    if (index >= rows_.size())
                        rows_.resize(index + 1);
                    Row& row = rows_[index];
                    row = Row();
                    row.value = n;
                    row.name = best;
                    row.text = zarn::format(u"S%0").arg(n).str() + u": " + best;
                }
            }
        }
    }
    for (Row& row : rows_)
        fillRow(row);
    mapRows(true);
}

void SwitchModel::fillRow(Row& row)
{
    fillFromExtension(row, &EcuDefExtension::Pin::swt, &EcuDefExtension::findPinBySwitch, true);
}

} // namespace zarncom
