#pragma once
// One update as the update description names it, the result of a check, and
// the reader of the description document.

#include <vector>

#include "zarn/base/String.h"

namespace zarn {

struct AppUpdateItem {
    String source;    // where the description came from
    String error;     // empty when the item is good
    String name;
    String version;
    String installer; // address of the installer
    String sha256;    // expected SHA-256 of the installer, hexadecimal, any case
    String file_path; // where the installer goes; set by the caller
    String whats_new; // release notes as markup

    friend bool operator==(const AppUpdateItem&, const AppUpdateItem&) = default;
};

struct AppUpdateInfo {
    std::vector<AppUpdateItem> items;
    bool manual = false;
};

// Reads the description ("update" with "name", "version", "installer",
// "sha256" and "whats_new") into the item. A document without "update" leaves
// the item alone; malformed text throws the XML archive's exception, which
// names source (the description's address or file).
void parseUpdateDocument(const String& text, AppUpdateItem& item, const String& source = String());

} // namespace zarn
