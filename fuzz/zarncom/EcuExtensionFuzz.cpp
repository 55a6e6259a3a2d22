// Feeds arbitrary bytes as ECU definition extension documents (split at each
// form feed, so that later documents amend earlier ones) to a small
// calibration with options, parameters, tables and switch groups, builds
// the extension, its runtime functions and the four pin models, and walks
// every row. Nothing may throw out of the build; every message of a document
// names its file; the functions stay within the template bound; a write
// that turns the functions over switches objects and stops.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/model/ModelIndex.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/extension/EcuDefExtension.h"
#include "zarncom/extension/RuntimeFunctions.h"
#include "zarncom/pins/PinModel.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace {

zarncom::testing::FormulaCalibration& extensionFuzzCalibration()
{
    static zarncom::testing::FormulaCalibration* f = [] {
        auto* made = new zarncom::testing::FormulaCalibration();
        made->addOption(u"Mode", 0x1000);
        made->addOption(u"PWM1", 0x1001);
        made->addOption(u"Out PWM2", 0x1002);
        made->addOption(u"Oil Input", 0x1003);
        made->addParameter(u"Analog 00", 0x1004);
        made->addParameter(u"Analog 01", 0x1005);
        made->addTable(u"T", 0x1010, 4, 10, 10);
        made->addMap(u"M", 0x1020, 3, 0, 1, 3, 10, -1);
        zarncom::Zin& zin = made->definition();
        zarncom::Parameter* group = zin.parameters.append(
            std::make_unique<zarncom::Parameter>(&zin, u"Switches#1", zarncom::DataRef(0x1040, 2, 0)));
        group->prepare();
        made->addConstant("A", "option('Mode') + 1");
        made->calibrate();
        zin.setCalibration(&made->calibration());
        return made;
    }();
    return *f;
}

void extensionFuzzWalk(const zarncom::PinModel& model)
{
    const int rows = model.rowCount({});
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 4; ++column) {
            const zarn::ModelIndex index(row, column);
            (void)model.text(index, zarncom::PinModel::kDisplayRole);
            (void)model.text(index, zarncom::PinModel::kDetailRole);
            zarn::Variant colour;
            (void)model.roleData(index, zarncom::PinModel::kBackgroundRole, &colour);
            (void)model.roleData(index, zarncom::PinModel::kTextColourRole, &colour);
        }
        if (const zarncom::PinModel::Row* r = model.rowAt(row))
            (void)model.valueOfText(model.inputText(r->value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    zarncom::testing::FormulaCalibration& f = extensionFuzzCalibration();
    zarncom::Calibration& cal = f.calibration();
    cal.extensionSources().clear();
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0;
    int n = 0;
    while (start <= input.size() && n < 4) {
        size_t end = input.find('\f', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view document = input.substr(start, end - start);
        cal.extensionSources().push_back(std::make_shared<zarncom::ExtensionFileSource>(
            "", zarn::String(u"doc") + zarn::String::number(++n) + u".json",
            std::vector<uint8_t>(document.begin(), document.end())));
        start = end + 1;
    }
    f.setBytes(0x1000, {0, 0, 0, 0});
    cal.rebuildFunctions();
    const zarncom::EcuDefExtension* ext = cal.definitionExtension();
    if (ext == nullptr)
        fuzz::fail("a calibration without its extension");
    for (const auto& message : ext->reporter().messages())
        if (message.code != 0 && message.location.fileName.empty())
            fuzz::fail("a message that names no file");
    if (ext->allFunctions.size() > ext->functions.size() + zarncom::EcuDefExtension::kMaxTemplateFunctions)
        fuzz::fail("more functions than the template bound allows");
    for (const auto& connector : ext->connectors)
        for (const auto& section : connector->sections) {
            if (section->connector.lock() != connector)
                fuzz::fail("a section without its connector");
            for (const auto& pin : section->pins)
                if (pin->section.lock() != section)
                    fuzz::fail("a pin without its section");
        }
    extensionFuzzWalk(*cal.a2dPinModel());
    extensionFuzzWalk(*cal.outPinModel());
    extensionFuzzWalk(*cal.pwmPinModel());
    extensionFuzzWalk(*cal.switchModel());
    // Turning every condition over settles within two batches.
    f.setBytes(0x1000, {1, 2, 2, 4});
    if (zarncom::RuntimeFunctions* functions = zarncom::runtimeFunctionsOf(cal))
        if (functions->update(nullptr))
            fuzz::fail("an update right after a batch still switched objects");
    extensionFuzzWalk(*cal.switchModel());
    return 0;
}
