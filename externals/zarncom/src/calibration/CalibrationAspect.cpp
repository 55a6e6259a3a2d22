/*
 * Keeps named items grouped by kind number and moves them to and from a store item. Construction
 * registers the aspect with its calibration, which can then reach it during a load or save.
 * Entries come from add or from read, which rebuilds them from the item's children; write turns
 * the entries back into children that carry the name.
 */
#include "zarncom/calibration/CalibrationAspect.h"

#include "StoreAccess.h"
#include "opalite5/Identifiers.h"
#include "zarncom/calibration/Calibration.h"

namespace zarncom {

CalibrationAspect::CalibrationAspect(Calibration* calibration) : calibration_(calibration)
{
    if (calibration_ != nullptr)
        calibration_->setAspect(this);
}

CalibrationAspect::~CalibrationAspect()
{
    // The calibration may have been given another aspect since, so only a pointer that still
    // refers to this object is cleared.
    if (calibration_ != nullptr && calibration_->aspect() == this)
        calibration_->setAspect(nullptr);
}

void CalibrationAspect::add(int32_t kind, const std::string& name)
{
    auto item = std::make_shared<Item>();
    item->name = name;
    names_[kind][name] = std::move(item);
}

uint16_t CalibrationAspect::itemTypeOf(int32_t kind) noexcept
{
    switch (kind) {
    case 7:
        return TID_OPTION;
    case 9:
        return TID_TABLE;
    case 10:
        return TID_MAP;
    default:
        return 0;
    }
}

void CalibrationAspect::write(OP5_ITEM templateItem) const
{
    for (const auto& [kind, names] : names_) {
        const uint16_t tid = itemTypeOf(kind);
        // Kinds other than 7, 9 and 10 map to 0 and are left out of the store.
        if (tid == 0)
            continue;
        for (const auto& [name, item] : names)
            if (OP5_ITEM child = store::appendChild(templateItem, tid))
                store::setUtf16(child, VID_NAME, zarn::fromUtf8(name));
    }
}

void CalibrationAspect::read(OP5_ITEM templateItem)
{
    for (const int32_t kind : {7, 9, 10}) {
        const uint16_t tid = itemTypeOf(kind);
        const uint32_t count = store::childCount(templateItem, tid);
        if (count == 0)
            continue;
        auto& names = names_[kind];
        for (uint32_t i = 0; i < count; ++i) {
            const std::string name = zarn::toUtf8(store::getUtf16(store::child(templateItem, tid, i), VID_NAME));
            auto item = std::make_shared<Item>();
            item->name = name;
            names[name] = std::move(item);
        }
    }
}

} // namespace zarncom
