#pragma once
// Builds a setup's device font tables before the device binary is written:
// every distinct bitmap gauge font gets a number (each gauge item's
// VID_FONT_ADDR) and one compressed TID_FONT_TABLE item under the display
// item, and the setup's code page table is stored beside them.

#include <devices/base/Error.h>
#include <opalite/Session.h>

#include "zarn/domain/GaugeFont.h"

#include <cstdint>
#include <memory>
#include <vector>

class FontManagerWx;

namespace Export {

class DeviceFontTableBuilder {
public:
    explicit DeviceFontTableBuilder(Opalite5::Session& session);
    ~DeviceFontTableBuilder();

    // Gauges whose font is a vector font get no table (and lose their
    // font address); off by default.
    void setSkipVectorFonts(bool skip) noexcept { skipVectorFonts_ = skip; }

    // Code 2 with "Could not open display root" when the session has no
    // display item, or with the reason (naming the gauge) when a font cannot
    // become a table; the session is then unchanged. Code 0 otherwise.
    Display::Error buildDeviceFontTables();

    // Summed uncompressed table sizes of the last build.
    uint32_t totalSize() const noexcept { return total_; }
    // The fonts in number order.
    const std::vector<zarn::GaugeFont>& fonts() const noexcept { return fonts_; }

private:
    Opalite5::Session& session_;
    std::vector<zarn::GaugeFont> fonts_;
    bool skipVectorFonts_ = false;
    uint32_t total_ = 0;
    // Made without a setup, for device fonts, on first use.
    std::unique_ptr<FontManagerWx> fontManager_;
};

struct DeviceFontTablesResult {
    Display::Error error;
    // What the export logs as "Uncompressed font table size: %0".
    uint32_t uncompressedSize = 0;
    uint32_t tableCount = 0;
};

// The export's entry: with vectorFonts on, vector-font gauges get no tables.
DeviceFontTablesResult buildDeviceFontTables(Opalite5::Session& session, bool vectorFonts);

} // namespace Export
