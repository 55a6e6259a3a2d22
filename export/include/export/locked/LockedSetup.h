#pragma once
// The locked setup: the distributable ".zvsp" document that carries a setup
// binary encrypted, its hashes, and a record of the source setup (either the
// source itself encrypted under a password, or only its hashes).

#include <opalite/Session.h>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One page's picture as stored in a locked setup.
struct LockedThumbnail {
    uint16_t pageId = 0;
    std::vector<uint8_t> jpeg;
    zarn::String tags;
    zarn::String name; // not stored when empty
};

// Owns one reference to its session and borrows the TID_SETUP item of it.
class LockedSetup {
public:
    // Wraps a session opened from a file; holds the root's first TID_SETUP
    // item, or none.
    explicit LockedSetup(const Opalite5::Session& opened);
    // A new empty session with one TID_SETUP item under its root.
    static LockedSetup create();

    // The data-store status (0 is success).
    uint32_t save(const zarn::String& path);

    OP5_ITEM setupItem() const noexcept { return setup_; }
    const Opalite5::Session& session() const noexcept { return session_; }
    Opalite5::Session& session() noexcept { return session_; }

    uint16_t displayType() const;
    void setDisplayType(uint16_t type);
    std::string setupName() const;
    void setSetupName(std::string_view utf8);
    std::string binarySha() const;
    std::string binaryChecksum() const;

    // Stores the binary compressed and encrypted with its hashes.
    void setSetupBinary(const std::vector<uint8_t>& binary);

    // Replaces every thumbnail, in the order given.
    void setThumbnails(const std::vector<LockedThumbnail>& thumbnails);
    std::vector<LockedThumbnail> thumbnails() const;

    // Writes the full source record: hashes and the source file compressed and
    // encrypted under a key made from a new salt and the password.
    void embedSource(const zarn::String& sourcePath, std::string_view password);
    // Writes only the source file's hashes.
    void embedSourceHashes(const zarn::String& sourcePath);

    void setSourceSha(std::string_view utf8);
    void setSourceMd5(std::string_view utf8);
    std::string sourceSha() const;
    std::string sourceMd5() const;
    void setSourceFileName(const zarn::String& name);
    zarn::String sourceFileName() const;
    bool hasEmbeddedSource() const;

    // Writes the embedded source file to destination; throws zarn::Exception
    // (or zarn::LzmaException) on failure and then writes nothing.
    void extractSource(const zarn::String& destination, std::string_view password) const;
    // As extractSource, into memory.
    std::vector<uint8_t> decryptSource(std::string_view password) const;

    // The notes of the root's TID_NOTES item (created when first written).
    zarn::String notes() const;
    void setNotes(const zarn::String& text);

private:
    LockedSetup();
    OP5_ITEM sourceRecord() const noexcept;
    OP5_ITEM ensureSourceRecord();

    Opalite5::Session session_;
    OP5_ITEM setup_ = nullptr;
};

// Reads the setup binary back into out. An empty out means the locked setup
// holds no binary; damaged data throws zarn::Exception or zarn::LzmaException.
void verifyLockedSetupIntegrity(const LockedSetup& locked, std::vector<uint8_t>& out);

// MD5 of the built-in block followed by the binary, 32 upper-case digits.
zarn::String setupBinaryChecksum(const uint8_t* bytes, size_t count);
inline zarn::String setupBinaryChecksum(const std::vector<uint8_t>& bytes)
{
    return setupBinaryChecksum(bytes.data(), bytes.size());
}
