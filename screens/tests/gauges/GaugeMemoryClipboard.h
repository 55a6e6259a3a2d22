/*
 * Stands in for the clipboard that GaugeCopyData uses: construction remembers the current one and
 * installs this object, destruction puts the remembered one back. Nested instances must therefore
 * end in reverse order.
 */
#pragma once
// A clipboard in memory for the copy data, installed while it lives.

#include <screens/gauges/GaugeCopyData.h>

#include "zarn/base/ByteBuffer.h"

#include <string>

namespace gaugetest {

class GaugeMemoryClipboard final : public GaugeCopyData::Clipboard {
public:
    GaugeMemoryClipboard() : previous_(GaugeCopyData::clipboard()) { GaugeCopyData::setClipboard(this); }
    GaugeMemoryClipboard(const GaugeMemoryClipboard&) = delete;
    GaugeMemoryClipboard& operator=(const GaugeMemoryClipboard&) = delete;
    ~GaugeMemoryClipboard() override { GaugeCopyData::setClipboard(previous_); }

    bool write(const zarn::ByteBuffer& bytes) override
    {
        bytes_ = bytes;
        held_ = true;
        ++writes;
        return true;
    }
    bool read(zarn::ByteBuffer& bytes) override
    {
        if (!held_)
            return false;
        bytes = bytes_;
        return true;
    }
    bool offers() override { return held_; }

    // Another program's bytes under the copied gauges' format.
    void hold(const std::string& bytes)
    {
        // Leaves the counter alone, so it tells only of copies made through write().
        bytes_.assign(bytes.data(), bytes.size());
        held_ = true;
    }
    // Only the flag drops: bytes() still returns the last content, while read() refuses and leaves
    // its argument untouched.
    void empty() { held_ = false; }
    const zarn::ByteBuffer& bytes() const noexcept { return bytes_; }

    int writes = 0;

private:
    GaugeCopyData::Clipboard* previous_;
    zarn::ByteBuffer bytes_;
    bool held_ = false;
};

} // namespace gaugetest
