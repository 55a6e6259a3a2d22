#pragma once
// The export's step that builds the device font tables in the working copy
// and then converts the texts that bitmap fonts show into the device code
// page the tables were built with.

#include <export/texts/TextConversion.h>

#include <devices/base/Error.h>
#include <opalite/Session.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <memory>

struct FontTablesAndTextsResult {
    // The font-table builder's result; the conversion runs whatever it is.
    Display::Error error;
    uint32_t uncompressedSize = 0;
    // What the conversion rewrote, for the writer; null when the setup has
    // no display item.
    std::unique_ptr<TextConversion> conversion;
};

// Posts "Building font tables..." and "Uncompressed font table size: %0" as
// info; charset conflicts as warnings.
FontTablesAndTextsResult buildFontTablesAndConvertTexts(Opalite5::Session& session, bool vectorFonts,
                                                        const std::function<void(const zarn::String&)>& info,
                                                        const TextConversion::Warn& warn);
