#include "zarncom/comtype/EcuComCodeResolver.h"

#include <algorithm>
#include <stdexcept>

#include "zarn/base/Exception.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

EcuComCode EcuComCode::fromDataRef(const EcuAddressRange& ref)
{
    EcuComCode code;
    if (!ref.hasAddress())
        return code;
    code.address = ref.address;
    bool ok = false;
    code.setByteSize(ref.size, &ok);
    if (!ok)
        throw std::domain_error("EcuComCode::fromDataRef: Invalid size");
    return code;
}

EcuAddressRange EcuComCode::toDataRef() const
{
    if (isRegister())
        return EcuAddressRange();
    EcuAddressRange ref;
    ref.address = address;
    ref.size = byteSize();
    return ref;
}

uint16_t EcuComCodeResolver::makeBytePack(const DataRef& ref, const EcuComCode& code, uint32_t byteOrder)
{
    uint16_t pack = static_cast<uint16_t>((ref.size & 0xFF) << 8);
    if (ref.addressExtension != 0 || ref.size == 0 || !ref.hasAddress())
        return pack;
    const uint64_t first = code.address;
    const uint64_t last = first + code.byteSize();
    for (uint64_t i = first; i < last; ++i) {
        if (i < ref.address || i >= ref.end())
            continue;
        uint64_t bit = 0;
        if (byteOrder == 1)
            bit = i - ref.address;
        else if (byteOrder == 2)
            bit = ref.size - 1 - (i - ref.address);
        else
            throw zarn::Exception(u"EcuComCodeResolver::makeBytePack: Unsupported Endian Mode");
        if (bit < 8)
            pack = static_cast<uint16_t>(pack | (1u << bit));
    }
    return pack;
}

EcuComCodeResolver::Result EcuComCodeResolver::resolve(const EcuComCode& code, const Zin& definition)
{
    Result result;
    result.code = code;
    if ((code.flags & EcuComCode::kSizeMask) == 0)
        return result;
    const DataRef wanted = code.toDataRef();
    std::vector<EcuObject*> objects;
    for (ZinObjectIterator it(&definition); it != ZinObjectIterator(); it.advance()) {
        EcuObject* object = it.current()->asEcuObject();
        if (object != nullptr && object->dataRef().overlaps(wanted))
            objects.push_back(object);
    }
    if (!objects.empty()) {
        EcuObject* own = definition.parameterAtDataRef(wanted);
        if (own != nullptr && objects.front() != own) {
            objects.erase(std::remove(objects.begin(), objects.end(), own), objects.end());
            objects.insert(objects.begin(), own);
        }
    }
    for (EcuObject* object : objects)
        result.entries.push_back({object, makeBytePack(object->dataRef(), code, definition.byteOrder)});
    return result;
}

} // namespace zarncom
