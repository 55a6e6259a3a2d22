#pragma once
// The display types a setup can be made for, and the file names that follow
// from them: each type's model name and the stem of its setup-file extension,
// the extensions and filters the file dialogs offer, and the type a file name
// stands for.

#include <cstdint>
#include <span>
#include <vector>

#include "zarn/base/String.h"

struct DisplayTypeRow {
    uint16_t typeId;
    zarn::String name;
    zarn::String extension;
};

// In table order; built on first use, never changed.
std::span<const DisplayTypeRow> displayTypeTable();
// The first row of the type, or null.
const DisplayTypeRow* findDisplayTypeExtension(uint16_t typeId);
// The first row whose name equals the text, both trimmed and cut at a NUL,
// compared ignoring case; or null.
const DisplayTypeRow* findDisplayTypeByName(const zarn::String& text);
// The first row whose extension equals the text in lower case; or null.
const DisplayTypeRow* findDisplayTypeByExtension(const zarn::String& text);

// Fixed names of this program's files.
zarn::String setupPackageExtension();
zarn::String screenFileExtension();
zarn::String dbcFilePattern();
zarn::String loggerSetupExtension();
zarn::String rawSetupExtension();
uint16_t defaultDisplayFamily();

// "hmr" for the types 12, 15, 16 and 17, otherwise "zvs"; a type whose own
// extension differs from that base is "<extension>.<base>" ("vx32.zvs").
zarn::String setupExtensionFor(uint16_t displayType);
zarn::String setupFilterFor(uint16_t displayType);
// The same rule with the base "zvsp" for every type.
zarn::String setupPackageExtensionFor(uint16_t displayType);
zarn::String setupPackageFilterFor(uint16_t displayType);
zarn::String allSetupsFilter();
zarn::String allSetupsAndRawFilter();

// The type whose extension a setup file name carries: a.vx32.zvs, a.vx32.hmr
// and a.vx32 all give the vx32 type; 0 when none does.
uint16_t displayTypeOfFile(const zarn::String& path);

// The types new setups and conversions offer; only the seven standard ones
// while help texts are being generated.
const std::vector<uint16_t>& offeredDisplayTypes(bool helpGenerationMode = false);
