#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

void EcuLogBuffer::serialize(ZinArchive& archive)
{
    EcuObject::serialize(archive);
    archive.serialize16(&logBufferSize);
}

void EcuString::serialize(ZinArchive& archive)
{
    EcuObject::serialize(archive);
    archive.serialize16(&length);
}

void EcuString::readText(zarn::String& text, const IndexVector&, uint8_t* state, ICalibration* cal)
{
    ICalibration* used = calibrationFor(cal);
    const DataRef& ref = dataRef();
    const uint32_t size = ref.size;
    if (used == nullptr || !ref.hasAddress() || length <= 0 || (size != 1 && size != 2))
        return;
    const bool swapped = size == 2 && endianModeInEffect() == 2;
    std::string narrow;
    zarn::String wide;
    for (int32_t i = 0; i < length; ++i) {
        EcuRaw raw;
        const DataRef at(ref.address + uint32_t(i) * size, size, ref.addressExtension);
        uint8_t byteState = 0;
        if (i == 0 && state != nullptr ? !used->readItem(at, raw, byteState) : !used->readRaw(at, raw, false))
            return;
        if (i == 0 && state != nullptr)
            *state = byteState;
        uint32_t c = static_cast<uint32_t>(raw.bits & (size == 2 ? 0xFFFF : 0xFF));
        if (swapped)
            c = ((c & 0xFF) << 8) | (c >> 8);
        if (c == 0)
            break;
        if (size == 1)
            narrow.push_back(static_cast<char>(c));
        else
            wide.push_back(static_cast<char16_t>(c));
    }
    text = size == 1 ? zarn::fromUtf8(narrow) : wide;
}

bool EcuString::writeText(const zarn::String& text, const IndexVector&, uint8_t, ICalibration* cal)
{
    ICalibration* used = calibrationFor(cal);
    const DataRef& ref = dataRef();
    const uint32_t size = ref.size;
    if (used == nullptr || !ref.hasAddress() || length <= 0 || (size != 1 && size != 2))
        return false;
    const size_t n = static_cast<size_t>(length);
    std::u16string units;
    if (size == 1) {
        const std::string bytes = zarn::toUtf8(text);
        for (size_t i = 0; i < std::min(n, bytes.size()); ++i)
            units.push_back(static_cast<uint8_t>(bytes[i]));
    } else {
        units.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(n, text.size())));
    }
    units.resize(n, u' ');
    const bool swapped = size == 2 && endianModeInEffect() == 2;
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = units[i];
        if (swapped)
            c = ((c & 0xFF) << 8) | (c >> 8);
        const DataRef at(ref.address + uint32_t(i) * size, size, ref.addressExtension);
        // State code 31 keeps the byte states.
        ok = used->writeMasked(at, EcuRaw(c, size), EcuRaw(), 31) && ok;
    }
    return ok;
}

void serializeRegisterBlock(ZinArchive& archive, std::array<EcuRegister, 6>& registers)
{
    uint32_t count = static_cast<uint32_t>(registers.size());
    archive.serialize32(&count);
    if (archive.isReading() && count > registers.size())
        throw zarn::ArchiveCorruptedException(
            zarn::translate(u"The register block holds %0 registers; a definition has six")
                .arg(zarn::String::number(static_cast<long long>(count))));
    for (uint32_t i = 0; i < count; ++i)
        registers[i].serializeDataRef(archive);
}

void serializeSecurityBlock(ZinArchive& archive, bool& present, std::array<SecurityChar, 6>& chars)
{
    uint8_t flag = present ? 1 : 0;
    archive.serialize8(&flag);
    present = flag != 0;
    for (SecurityChar& c : chars)
        c.serializeDataRef(archive);
}

} // namespace zarncom
