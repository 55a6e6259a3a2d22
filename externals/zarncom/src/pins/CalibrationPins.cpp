// The parts this library builds for every calibration: the definition
// extension, its runtime functions and the pin models.

#include <exception>
#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/extension/EcuDefExtension.h"
#include "zarncom/extension/RuntimeFunctions.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/pins/PinModel.h"

namespace zarncom {

namespace {

class LibraryCalibrationParts final : public CalibrationParts {
public:
    explicit LibraryCalibrationParts(Calibration& calibration) : calibration_(calibration) {}

    ~LibraryCalibrationParts() override
    {
        // What the functions disabled is enabled again before anything else goes.
        functions_.reset();
    }

    void rebuild(Calibration& calibration) override
    {
        std::shared_ptr<EcuDefExtension> made = EcuDefExtension::create();
        Zin* zin = calibration.definition();
        try {
            if (zin != nullptr)
                for (const std::shared_ptr<ExtensionFileSource>& source : zin->packages)
                    if (source)
                        made->load(*source);
            for (const std::shared_ptr<ExtensionFileSource>& source : calibration.extensionSources())
                if (source)
                    made->load(*source);
        } catch (const std::exception& e) {
            // A bad extension never stops the calibration.
            made->reporter().report(
                zarn::parsers::ErrorInfo(zarn::parsers::SourceLocation{}, e.what(), zarn::parsers::errc::kInternal));
        }
        extension_ = made;
        if (zin != nullptr)
            for (size_t i = 0; i < zin->options.size(); ++i)
                if (Option* option = zin->optionAt(int64_t(i)))
                    option->resetPinRoles();
        calibration.rebuildConstants();
        // The new functions come first, then the old ones go (enabling what
        // they held), then the calibration's update switches what is left.
        auto fresh = std::make_unique<RuntimeFunctions>(*made, &calibration, made->reporter());
        functions_.swap(fresh);
        fresh.reset();
    }

    void addConstants(std::unordered_map<std::string, std::string>& constants) override
    {
        if (extension_)
            for (const std::shared_ptr<EcuDefExtension::SystemConstant>& constant : extension_->systemConstants)
                constants[constant->id] = constant->value;
    }

    bool update(std::vector<ChangeDetail>& changes) override { return functions_ && functions_->update(&changes); }

    EcuDefExtension* extension() override { return extension_.get(); }

    PinTexts* pinTexts(PinRole role) override
    {
        switch (role) {
        case PinRole::SwitchInput: return switchModel();
        case PinRole::PwmSelection: return pwmPinModel();
        case PinRole::OutPin: return outPinModel();
        case PinRole::A2DInput: return a2dPinModel();
        }
        return nullptr;
    }

    bool inPinGroup(PinRole role, MetaObject& object) override
    {
        if (!extension_)
            return false;
        switch (role) {
        case PinRole::SwitchInput: return extension_->inSwitchInputs(object);
        case PinRole::PwmSelection: return extension_->inPwmOptions(object);
        case PinRole::OutPin: return extension_->inOutPinOptions(object);
        case PinRole::A2DInput: return extension_->inA2DOptions(object);
        }
        return false;
    }

    SwitchModel* switchModel() { return model(switchModel_); }
    PwmPinModel* pwmPinModel() { return model(pwmPinModel_); }
    OutPinModel* outPinModel() { return model(outPinModel_); }
    A2DPinModel* a2dPinModel() { return model(a2dPinModel_); }
    RuntimeFunctions* functions() const noexcept { return functions_.get(); }

private:
    template <typename M>
    M* model(zarn::RefCountedGuardedPtr<M>& slot)
    {
        if (!slot)
            slot = zarn::RefCountedGuardedPtr<M>(new M(&calibration_));
        return slot.get();
    }

    Calibration& calibration_;
    std::shared_ptr<EcuDefExtension> extension_;
    std::unique_ptr<RuntimeFunctions> functions_;
    zarn::RefCountedGuardedPtr<SwitchModel> switchModel_;
    zarn::RefCountedGuardedPtr<PwmPinModel> pwmPinModel_;
    zarn::RefCountedGuardedPtr<OutPinModel> outPinModel_;
    zarn::RefCountedGuardedPtr<A2DPinModel> a2dPinModel_;
};

LibraryCalibrationParts* libraryParts(const Calibration& calibration)
{
    return dynamic_cast<LibraryCalibrationParts*>(calibration.parts());
}

} // namespace

std::unique_ptr<CalibrationParts> makeCalibrationParts(Calibration& calibration)
{
    return std::make_unique<LibraryCalibrationParts>(calibration);
}

SwitchModel* Calibration::switchModel()
{
    LibraryCalibrationParts* parts = libraryParts(*this);
    return parts != nullptr ? parts->switchModel() : nullptr;
}

PwmPinModel* Calibration::pwmPinModel()
{
    LibraryCalibrationParts* parts = libraryParts(*this);
    return parts != nullptr ? parts->pwmPinModel() : nullptr;
}

OutPinModel* Calibration::outPinModel()
{
    LibraryCalibrationParts* parts = libraryParts(*this);
    return parts != nullptr ? parts->outPinModel() : nullptr;
}

A2DPinModel* Calibration::a2dPinModel()
{
    LibraryCalibrationParts* parts = libraryParts(*this);
    return parts != nullptr ? parts->a2dPinModel() : nullptr;
}

RuntimeFunctions* runtimeFunctionsOf(const Calibration& calibration)
{
    LibraryCalibrationParts* parts = libraryParts(calibration);
    return parts != nullptr ? parts->functions() : nullptr;
}

} // namespace zarncom
