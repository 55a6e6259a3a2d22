// The ECU an stf log came from, its definition and the calibration the log
// embeds, enciphered and then compressed.

#include <array>
#include <cstring>

#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Blowfish.h"
#include "zarn/io/Zlib.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/install/EcuInstallHandler.h"

namespace qmr::stf {

// Works out which ECU a log names, finds the matching installed definition and unpacks the
// calibration stored in the log. The identity record comes first: while it is empty, neither
// attachEcuDefinition nor loadCalibration goes on to look for a definition. Calibration bytes pass
// through readEmbeddedBytes, which trims, decrypts and inflates them, and then through
// readEmbeddedCalibration, which opens them against the definition. The results are kept in zin_
// and calibration_, and readCalibration reads from the latter.
void File::readEcuIdentity()
{
    ecuIdentity_.clear();
    OP5_ITEM ecu = mainItem_ ? OP5_findShallow(mainItem_, TID_ECU_NAME, 0, nullptr) : nullptr;
    if (!ecu || OP5_isItemDetached(ecu))
        return;
    std::string json;
    if (Opalite5::getUtf8(ecu, VID_LONG_VARSTR, json) && !json.empty()) {
        zarn::JsonObject parsed;
        // Taken over only on a clean parse, so damaged JSON, like an empty object, falls through
        // to the separate name and version values below.
        if (zarn::JsonValue::parseObject(json, parsed).code == 0)
            ecuIdentity_ = std::move(parsed);
    }
    if (!ecuIdentity_.empty())
        return;
    std::array<char, 5> version{};
    OP5_getValue(ecu, VID_VERSION, version.data(), uint32_t(version.size()));
    // The version may fill all five bytes with no terminator, so the length search is bounded by
    // the array size.
    const std::string versionText(version.data(), ::strnlen(version.data(), version.size()));
    ecuIdentity_.append("Name", zarn::toUtf8(readText(ecu, VID_NAME)));
    ecuIdentity_.append("Version", zarn::toUtf8(zarn::fromCodePage(versionText, zarn::kCodePageWindows1252)));
    ecuIdentity_.append("DefinitionType", "zin");
}

zarncom::EcuIdentity File::ecuIdentity() const
{
    // Every key of the record passes through, not only the name and version.
    zarncom::EcuIdentity identity;
    if (!ecuIdentity_.empty())
        identity.parse(zarn::JsonValue::serializeObject(ecuIdentity_));
    return identity;
}

zarn::RefCountedGuardedPtr<zarncom::Zin> File::attachEcuDefinition()
{
    zin_ = nullptr;
    if (ecuIdentity_.empty())
        return zin_;
    try {
        const zarncom::EcuIdentity identity = ecuIdentity();
        // Only a definition installed on this machine is asked for.
        if (!zarncom::EcuInstallHandler::instance().isInstalledFile(identity))
            return zin_;
        zin_ = zinProvider_ ? zinProvider_(identity) : zarncom::requestZinForIdentity(identity);
    } catch (const zarn::OperationAbortedException&) {
        // An abort goes on to the caller, while other failures just leave the log without a
        // definition. zin_ is already null at this point.
        throw;
    } catch (const std::exception&) {
        zin_ = nullptr; // the log reads on without its definition
    }
    calibration_ = nullptr;
    if (zin_) {
        zarn::RefCountedGuardedPtr<zarncom::Calibration> embedded;
        // A calibration that is absent or cannot be opened leaves calibration_ null, yet the
        // definition is still returned. No reason is asked for here; loadCalibration repeats the
        // read to get one.
        if (readEmbeddedCalibration(zin_, embedded))
            calibration_ = embedded;
    }
    return zin_;
}

bool File::readEmbeddedBytes(zarn::ByteBuffer& bytes, zarn::String* why)
{
    const auto fail = [&](const char16_t* text) {
        if (why)
            *why = zarn::translate(text).str();
        // Each failure empties the buffer, so a caller never sees partly inflated bytes.
        bytes.resize(0);
        return false;
    };
    OP5_ITEM root = session_ ? session_->root() : nullptr;
    OP5_ITEM stream = root ? OP5_findShallow(root, TID_DATASTREAM, 0, nullptr) : nullptr;
    if (!stream || OP5_isItemDetached(stream))
        return fail(u"The log file holds no calibration.");
    uint32_t size = 0;
    readFixed(stream, VID_DATA_SIZE, size);
    std::vector<uint8_t> data = Opalite5::getData(stream, VID_DATA);
    // The stored block may be longer than the recorded size, and the surplus is cut off. A block
    // shorter than that size is refused.
    if (size == 0 || data.size() < size)
        return fail(u"The calibration data of the log file is damaged.");
    data.resize(size);
    const std::string key = zarn::toUtf8(calibrationKey_);
    // Checked after the trim, because the cipher works on whole 8-byte blocks: a recorded size of
    // 16 passes, while 20 leaves 4 bytes over and is refused.
    if (key.size() != zarn::Blowfish::kKeySize || data.size() % zarn::Blowfish::kBlockSize != 0)
        return fail(u"The calibration data of the log file is damaged.");
    zarn::Blowfish cipher;
    const std::array<uint8_t, zarn::Blowfish::kVectorSize> vector{};
    cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), vector.data());
    // Decrypts in place, and has to come before inflating because the data was compressed first
    // and enciphered second.
    cipher.decryptEcb(data.data(), data.size());
    if (!zarn::zlibInflate(data.data(), data.size(), bytes) || bytes.size() == 0)
        return fail(u"The calibration data of the log file is damaged.");
    return true;
}

bool File::readEmbeddedCalibration(const zarn::RefCountedGuardedPtr<zarncom::Zin>& definition,
                                   zarn::RefCountedGuardedPtr<zarncom::Calibration>& calibration, zarn::String* why,
                                   bool* incorrect)
{
    calibration = nullptr;
    if (incorrect)
        *incorrect = false;
    zarn::ByteBuffer bytes;
    // With a null definition this returns before anything is read, and why keeps whatever the
    // caller put in it.
    if (!definition || !readEmbeddedBytes(bytes, why))
        return false;
    try {
        std::vector<zarn::String> warnings;
        calibration = zarncom::Calibration::open(bytes.data(), bytes.size(), definition, warnings, path_);
    } catch (const zarncom::IncorrectCalibration& e) {
        // Set for this exception type alone; loadCalibration uses the flag to pick the message
        // about the wrong ECU type.
        if (incorrect)
            *incorrect = true;
        if (why)
            *why = e.message();
        return false;
    } catch (const zarn::Exception& e) {
        if (why)
            *why = e.message();
        return false;
    } catch (const std::exception& e) {
        if (why)
            *why = zarn::fromUtf8(e.what());
        return false;
    }
    // Reached only after a successful open, so a failed read leaves the definition's current
    // calibration as it was.
    definition->setCalibration(calibration.get());
    return true;
}

bool File::loadCalibration(zarn::String* errorText)
{
    const auto fail = [&](const zarn::String& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (!session_)
        return fail(zarn::translate(u"Log file does not appear to be open.").str());
    if (ecuIdentity_.empty())
        return fail(
            zarn::translate(u"The log file does not appear to be an ECU log or does not specify the ECU type.").str());
    // A definition already attached is reused. Otherwise attaching is tried again, which can
    // succeed if one has been installed since the last attempt.
    zarn::RefCountedGuardedPtr<zarncom::Zin> definition = zin_ ? zin_ : attachEcuDefinition();
    zarn::RefCountedGuardedPtr<zarncom::Calibration> loaded;
    zarn::String why;
    bool incorrect = false;
    if (!definition)
        why = zarn::translate(u"No ECU definition is installed for %0.")
                  .arg(zarn::fromUtf8(ecuIdentity().displayName()))
                  .str();
    else if (readEmbeddedCalibration(definition, loaded, &why, &incorrect)) {
        calibration_ = loaded;
        return true;
    }
    // A wrong ECU type gets its own message and why is dropped. Other failures append it, as in
    // "Failed to load calibration data. The log file holds no calibration."
    if (incorrect)
        return fail(zarn::translate(u"The calibration data is not for the correct ECU type (%0).")
                        .arg(zarn::fromUtf8(ecuIdentity().displayName()))
                        .str());
    return fail(zarn::translate(u"Failed to load calibration data.").str() + (why.empty() ? u"" : u" " + why));
}

bool File::readCalibration(const zarncom::DataRef& ref, zarncom::EcuRaw& out)
{
    // Without a loaded calibration this returns false and leaves out untouched.
    return calibration_ && calibration_->readRaw(ref, out, true);
}

} // namespace qmr::stf
