#pragma once
// Message digests (SHA-1, MD5, SHA-256) and HMAC-SHA-256, computed by
// libcrypto. Each context is ready after construction; a finished context is
// ready for the next message, and init() starts over at any time.

#include <array>
#include <cstddef>
#include <cstdint>

#include "zarn/base/String.h"

struct evp_md_ctx_st;
struct evp_mac_ctx_st;

namespace zarn {

using Sha1Digest = std::array<uint8_t, 20>;
using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

namespace detail {

enum class DigestKind { Md5, Sha1, Sha256 };

// One libcrypto digest context of a fixed kind. Copies carry the state.
class EvpDigest {
public:
    explicit EvpDigest(DigestKind kind);
    EvpDigest(const EvpDigest& other);
    EvpDigest& operator=(const EvpDigest& other);
    ~EvpDigest();

    void init();
    void update(const void* bytes, size_t length);
    // Writes the digest and starts a new message.
    void finish(uint8_t* out);

private:
    void start();

    evp_md_ctx_st* ctx_;
    DigestKind kind_;
    // The libcrypto context is (re)started on first use, so that a context
    // made or finished but never fed costs nothing.
    bool started_ = false;
};

} // namespace detail

class Sha1 {
public:
    static constexpr size_t kDigestSize = 20;
    static constexpr size_t kBlockSize = 64;

    void init() { ctx_.init(); }
    void update(const void* bytes, size_t length) { ctx_.update(bytes, length); }
    // The 20-byte digest, the five chaining words big-endian.
    void finish(uint8_t out[kDigestSize]) { ctx_.finish(out); }

private:
    detail::EvpDigest ctx_{detail::DigestKind::Sha1};
};

// SHA-1 of one buffer.
Sha1Digest sha1Digest(const void* bytes, size_t length);

class Md5 {
public:
    static constexpr size_t kDigestSize = 16;
    static constexpr size_t kBlockSize = 64;

    void init() { ctx_.init(); }
    void update(const void* bytes, size_t length) { ctx_.update(bytes, length); }
    // The digest, kept in the context until the next final().
    const Md5Digest& final()
    {
        ctx_.finish(digest_.data());
        return digest_;
    }
    // 32 upper-case hexadecimal digits, the form callers store and compare.
    static String hexText(const uint8_t digest[kDigestSize]);

private:
    detail::EvpDigest ctx_{detail::DigestKind::Md5};
    Md5Digest digest_{};
};

class Sha256 {
public:
    static constexpr size_t kDigestSize = 32;
    static constexpr size_t kBlockSize = 64;

    void init() { ctx_.init(); }
    void update(const void* bytes, size_t length) { ctx_.update(bytes, length); }
    void final(uint8_t out[kDigestSize]) { ctx_.finish(out); }

private:
    detail::EvpDigest ctx_{detail::DigestKind::Sha256};
};

// SHA-256 of one buffer.
void sha256(const void* bytes, size_t length, uint8_t out[Sha256::kDigestSize]);

// HMAC-SHA-256 of RFC 2104. The keyed pad states are computed once per key by
// preparePads(); every message after that starts from them. Keys longer than
// the 64-byte block are hashed first, as RFC 2104 says.
class HmacSha256 {
public:
    static constexpr size_t kDigestSize = 32;
    static constexpr size_t kBlockSize = 64;

    HmacSha256(const void* key, size_t keyLength);
    HmacSha256(const HmacSha256& other);
    HmacSha256& operator=(const HmacSha256& other);
    ~HmacSha256();

    // Sets a new key and starts a message under it.
    void preparePads(const void* key, size_t keyLength);
    // Starts a new message under the same key.
    void init();
    void update(const void* bytes, size_t length);
    // Writes the MAC and starts a new message under the same key.
    void finish(uint8_t out[kDigestSize]);

private:
    evp_mac_ctx_st* ctx_;
};

// The keyed digest of the ECU definition archives: both passes start from the
// outer pad, SHA-256(opad | SHA-256(opad | data)). Not RFC 2104; kept for the
// digests those archives carry. Long keys are hashed first, as in HmacSha256.
class OuterPadHmacSha256 {
public:
    static constexpr size_t kDigestSize = 32;

    OuterPadHmacSha256(const void* key, size_t keyLength);
    OuterPadHmacSha256(const OuterPadHmacSha256&) = default;
    OuterPadHmacSha256& operator=(const OuterPadHmacSha256&) = default;
    ~OuterPadHmacSha256();

    void init();
    void update(const void* bytes, size_t length) { inner_.update(bytes, length); }
    // Writes the digest and starts a new message under the same key.
    void finish(uint8_t out[kDigestSize]);

private:
    std::array<uint8_t, Sha256::kBlockSize> outerPad_{};
    Sha256 inner_;
};

} // namespace zarn
