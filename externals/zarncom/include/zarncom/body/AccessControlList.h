#pragma once
// The two access control lists of a V3.31 and later definition. Each entry is
// stored as JSON enciphered with AES-128-CBC under a fresh initialisation
// vector and a key every copy of the program holds: this keeps the file
// format, it protects nothing. The library stores and copies the entries only.

#include <cstdint>
#include <string>
#include <vector>

namespace zarncom {

class ZinArchive;

struct AccessControlEntry {
    uint64_t ts = 0;
    int32_t cid = 0;
    bool staff = false;
    std::string lk; // UTF-8

    friend bool operator==(const AccessControlEntry&, const AccessControlEntry&) = default;
};

class AccessControlList {
public:
    // Counts above this are refused before anything else is read.
    static constexpr uint32_t kMaxEntries = 0x100000;

    std::vector<AccessControlEntry> entries;

    // The entry's JSON: "ts" as a decimal text, "cid", "staff", "lk".
    static std::string toJson(const AccessControlEntry& entry);
    // False when the text is not such an object.
    static bool fromJson(const std::string& text, AccessControlEntry& out);
    // The JSON padded with spaces to whole blocks, enciphered under the 16 bytes of iv.
    static std::string encipher(const AccessControlEntry& entry, const uint8_t iv[16]);
    // Deciphers under the 32-digit initialisation vector (a text of whole
    // blocks; any other length is taken as it is) and reads the entry;
    // "Corrupted access control list" when it is none.
    static AccessControlEntry decipher(const std::string& ivText, const std::string& data);

    // The ZIN record: a 32-bit count, then each entry's initialisation vector
    // (32 digits) and enciphered bytes as counted narrow texts. Reading
    // replaces the entries only when the whole list read.
    void serialize(ZinArchive& archive);

    friend bool operator==(const AccessControlList&, const AccessControlList&) = default;
};

} // namespace zarncom
