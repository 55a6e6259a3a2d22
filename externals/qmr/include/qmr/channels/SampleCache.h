#pragma once
// qmr::SampleCache: placeholder until the cache proper lands.

#include <cstdint>

namespace qmr {

template <typename T>
class SampleCache {
public:
    explicit SampleCache(uint64_t perBlock) : perBlock_(perBlock) {}

private:
    uint64_t perBlock_;
};

} // namespace qmr
