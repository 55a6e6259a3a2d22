// Takes arbitrary bytes as the calibration an ECU log embeds: they are
// compressed and enciphered into a log of the definition's ECU, which is then
// opened. The log always opens; a calibration is attached to the definition
// exactly when the file holds one, and loading it again gives the same answer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CalibrationDefinition.h"
#include "FuzzSupport.h"
#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/crypto/Blowfish.h"
#include "zarn/io/Zlib.h"
#include "zarncom/testing/TestDefinitions.h"

namespace {

std::vector<uint8_t> packed(const uint8_t* data, size_t size)
{
    static const std::string key = "{3F9A6C21-8D4B-4E17-B05A-C72E19D846B3}";
    zarn::ByteBuffer deflated;
    if (!zarn::zlibDeflate(data, uint32_t(size), deflated))
        return {};
    std::vector<uint8_t> stream(deflated.data(), deflated.data() + deflated.size());
    stream.resize((stream.size() + 7) / 8 * 8, 0);
    zarn::Blowfish cipher;
    const std::array<uint8_t, zarn::Blowfish::kVectorSize> vector{};
    cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), vector.data());
    cipher.encryptEcb(stream.data(), stream.size());
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A log's definition is asked for only when it is installed.
    static const bool installed = [] {
        zarncom::testing::installTestDefinition(zarn::fromUtf8(fuzz::scratchFolder("stf-calibration").string()),
                                                "ECU1", "1.00a");
        return true;
    }();
    (void)installed;
    static const zarn::RefCountedGuardedPtr<zarncom::Zin> zin = fuzz::calibrationDefinition();
    const std::vector<uint8_t> stream = packed(data, size);
    if (stream.empty())
        return 0;
    qmr::testing::StfBuilder builder(EQUIP_QL1);
    OP5_ITEM ecu = qmr::testing::StfBuilder::add(builder.main(), TID_ECU_NAME);
    OP5_setUtf8(ecu, VID_LONG_VARSTR, R"({"Name":"ECU1","Version":"1.00a","DefinitionType":"zin"})");
    Opalite5::insertData(qmr::testing::StfBuilder::add(builder.root(), TID_DATASTREAM), uint32_t(stream.size()),
                         stream.data());
    const zarn::ByteBuffer image = builder.image();
    zin->setCalibration(nullptr);
    {
        qmr::stf::File file;
        file.setZinProvider([](const zarncom::EcuIdentity&) { return zin; });
        if (!file.openFromMemory(image.data(), image.size()))
            fuzz::fail("an ECU log with any calibration bytes does not open");
        const bool attached = bool(file.calibration());
        if (attached != (zin->calibration() != nullptr) ||
            (attached && zin->calibration() != file.calibration().get()))
            fuzz::fail("the definition does not hold the log's calibration");
        zarn::String text;
        if (file.loadCalibration(&text) != attached)
            fuzz::fail("loading the calibration again gives another answer");
        if (!attached && text.empty())
            fuzz::fail("a refused calibration without a text");
    }
    if (zin->calibration() != nullptr)
        fuzz::fail("the definition keeps a calibration after the log closed");
    return 0;
}
