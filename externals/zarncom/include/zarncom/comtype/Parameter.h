#pragma once
// zarncom::Parameter: one ECU value of a definition (a setting or a live
// channel): a ComType with a link to the map whose input it feeds.

#include "zarncom/comtype/ComType.h"

namespace zarncom {

class Parameter : public ComType {
public:
    using ComType::ComType;
    Parameter(const Parameter&) = default;

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Parameter>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Parameter* asParameter() override { return this; }
    int32_t kindCode() const override { return 8; }
    // The ComType's three, then the linked map.
    uint32_t getDependencyCount() override { return 4; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void invalidate() override;
    void serialize(ZinArchive& archive) override;

    // 1-based index into the definition's maps; 0 for none.
    uint16_t mapLinkIndex() const noexcept { return mapLinkIndex_; }
    void setMapLinkIndex(uint16_t index) noexcept { mapLinkIndex_ = index; }
    uint8_t mapLinkKind() const noexcept { return mapLinkKind_; }
    void setMapLinkKind(uint8_t kind) noexcept { mapLinkKind_ = kind; }
    Map* linkedMap() const;
    // A link to map from becomes one to map to; the previous map index (-1 for none).
    int32_t renumberMap(int32_t from, int32_t to);

    // The body records: V3.06, V3.09 to V3.11 (written), V3.12 and later.
    void writeV306(ZinArchive& archive);
    void writeV309(ZinArchive& archive);
    // The record of V3.09 to V3.12: the ComType record, the map link (and
    // from V3.12 its kind), then the function table its flag announces.
    void serializeV309(ZinArchive& archive, bool withKind);
    void serializeV312(ZinArchive& archive);

private:
    uint16_t mapLinkIndex_ = 0;
    uint8_t mapLinkKind_ = 0;
    std::array<ScalarValue, 2> cached_;
    std::array<uint64_t, 2> working_{};
    std::array<ScalarValue, 2> workingValues_;
};

} // namespace zarncom
