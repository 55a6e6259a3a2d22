/*
 * Computes MD5, SHA-1 and SHA-256 digests and two keyed SHA-256 digests on top of libcrypto.
 * EvpDigest starts its context late: the first non-empty update, or a finish without one, begins
 * the message, and started_ marks a message under way. That flag decides whether a copy takes the
 * context along and whether the destructor frees it or returns it to the per-thread pool.
 * HmacSha256 uses libcrypto's own HMAC, while OuterPadHmacSha256 is built from two plain SHA-256
 * passes; after finish both are ready for a new message under the same key.
 */
#include "zarn/crypto/Digest.h"

#include <limits>
#include <new>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "zarn/base/Exception.h"
#include "EvpContextPool.h"

namespace zarn {

namespace {

// Fetched once; libcrypto keeps them for the life of the process.
const EVP_MD* fetchedDigest(detail::DigestKind kind)
{
    // All three are fetched on the first call, whichever kind is asked for, and a failed fetch is
    // remembered as null.
    static const EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static const EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static const EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    const EVP_MD* md = kind == detail::DigestKind::Md5    ? md5
                       : kind == detail::DigestKind::Sha1 ? sha1
                                                          : sha256;
    if (!md)
        throw InternalException(String("libcrypto offers no such digest"));
    return md;
}

void check(int ok, const char* call)
{
    if (ok != 1)
        throw InternalException(String("libcrypto call failed: ") + String(call));
}

} // namespace

namespace detail {

namespace {

using DigestContexts = EvpContextPool<EVP_MD_CTX, EVP_MD_CTX_new, EVP_MD_CTX_free>;

} // namespace

EvpDigest::EvpDigest(DigestKind kind) : ctx_(DigestContexts::take()), kind_(kind)
{
    if (!ctx_)
        throw std::bad_alloc();
}

EvpDigest::EvpDigest(const EvpDigest& other) : ctx_(DigestContexts::take()), kind_(other.kind_)
{
    if (!ctx_)
        throw std::bad_alloc();
    // A message not yet started lives in the fields alone; the copy sets up its own context when
    // first used.
    if (other.started_ && EVP_MD_CTX_copy_ex(ctx_, other.ctx_) != 1) {
        EVP_MD_CTX_free(ctx_);
        throw InternalException(String("libcrypto call failed: EVP_MD_CTX_copy_ex"));
    }
    started_ = other.started_;
}

EvpDigest& EvpDigest::operator=(const EvpDigest& other)
{
    if (this != &other) {
        if (other.started_)
            check(EVP_MD_CTX_copy_ex(ctx_, other.ctx_), "EVP_MD_CTX_copy_ex");
        kind_ = other.kind_;
        started_ = other.started_;
    }
    return *this;
}

EvpDigest::~EvpDigest()
{
    // A finished context holds nothing of the message (libcrypto wipes it);
    // one left half-way is dropped rather than kept with its data.
    if (started_)
        EVP_MD_CTX_free(ctx_);
    else
        DigestContexts::give(ctx_);
}

void EvpDigest::start()
{
    check(EVP_DigestInit_ex2(ctx_, fetchedDigest(kind_), nullptr), "EVP_DigestInit_ex2");
    started_ = true;
}

void EvpDigest::init()
{
    // Restarted rather than left with the abandoned message in it.
    if (started_)
        start();
}

void EvpDigest::update(const void* bytes, size_t length)
{
    if (length == 0)
        return;
    if (!started_)
        start();
    check(EVP_DigestUpdate(ctx_, bytes, length), "EVP_DigestUpdate");
}

void EvpDigest::finish(uint8_t* out)
{
    // Without any input this gives the digest of the empty message.
    if (!started_)
        start();
    started_ = false;
    check(EVP_DigestFinal_ex(ctx_, out, nullptr), "EVP_DigestFinal_ex");
}

} // namespace detail

Sha1Digest sha1Digest(const void* bytes, size_t length)
{
    Sha1 context;
    context.update(bytes, length);
    Sha1Digest digest;
    context.finish(digest.data());
    return digest;
}

String Md5::hexText(const uint8_t digest[kDigestSize]) { return hex128(digest); }

void sha256(const void* bytes, size_t length, uint8_t out[Sha256::kDigestSize])
{
    Sha256 context;
    context.update(bytes, length);
    context.final(out);
}

// --- HMAC-SHA-256 ---

namespace {

EVP_MAC* fetchedHmac()
{
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac)
        throw InternalException(String("libcrypto offers no HMAC"));
    return mac;
}

} // namespace

HmacSha256::HmacSha256(const void* key, size_t keyLength) : ctx_(EVP_MAC_CTX_new(fetchedHmac()))
{
    if (!ctx_)
        throw std::bad_alloc();
    // A throw here skips the destructor, so the context is freed before the error goes on.
    try {
        preparePads(key, keyLength);
    } catch (...) {
        EVP_MAC_CTX_free(ctx_);
        throw;
    }
}

HmacSha256::HmacSha256(const HmacSha256& other) : ctx_(EVP_MAC_CTX_dup(other.ctx_))
{
    if (!ctx_)
        throw std::bad_alloc();
}

HmacSha256& HmacSha256::operator=(const HmacSha256& other)
{
    if (this != &other) {
        // Duplicated before the old context is freed, so a failure leaves this object as it was.
        EVP_MAC_CTX* copy = EVP_MAC_CTX_dup(other.ctx_);
        if (!copy)
            throw std::bad_alloc();
        EVP_MAC_CTX_free(ctx_);
        ctx_ = copy;
    }
    return *this;
}

HmacSha256::~HmacSha256() { EVP_MAC_CTX_free(ctx_); }

void HmacSha256::preparePads(const void* key, size_t keyLength)
{
    char digestName[] = "SHA256";
    // HMAC has to be told which digest to use; the length 0 lets libcrypto measure the name
    // itself.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end(),
    };
    // A null key would mean "keep the old key"; an empty key is a valid key.
    static const unsigned char noKey = 0;
    const auto* keyBytes = keyLength != 0 ? static_cast<const unsigned char*>(key) : &noKey;
    check(EVP_MAC_init(ctx_, keyBytes, keyLength, params), "EVP_MAC_init");
}

// A null key with no parameters keeps both key and digest and only restarts the message.
void HmacSha256::init() { check(EVP_MAC_init(ctx_, nullptr, 0, nullptr), "EVP_MAC_init"); }

void HmacSha256::update(const void* bytes, size_t length)
{
    if (length != 0)
        check(EVP_MAC_update(ctx_, static_cast<const unsigned char*>(bytes), length), "EVP_MAC_update");
}

void HmacSha256::finish(uint8_t out[kDigestSize])
{
    size_t written = 0;
    check(EVP_MAC_final(ctx_, out, &written, kDigestSize), "EVP_MAC_final");
    init();
}

// --- outer-pad keyed digest ---

OuterPadHmacSha256::OuterPadHmacSha256(const void* key, size_t keyLength)
{
    // Zeros fill the space behind a short key and turn into 0x5C below: the one-byte key 0x01
    // gives 0x5D followed by 0x5C bytes. A key longer than the pad is replaced by its SHA-256
    // digest.
    outerPad_.fill(0);
    if (keyLength > outerPad_.size())
        sha256(key, keyLength, outerPad_.data());
    else if (keyLength != 0)
        std::copy_n(static_cast<const uint8_t*>(key), keyLength, outerPad_.begin());
    for (auto& b : outerPad_)
        b ^= 0x5C;
    init();
}

// The pad is the key XORed with a known constant, so it gives the key away and is wiped like one.
OuterPadHmacSha256::~OuterPadHmacSha256() { OPENSSL_cleanse(outerPad_.data(), outerPad_.size()); }

void OuterPadHmacSha256::init()
{
    inner_.init();
    inner_.update(outerPad_.data(), outerPad_.size());
}

void OuterPadHmacSha256::finish(uint8_t out[kDigestSize])
{
    // The inner pass hashed the 0x5C pad and the message; the outer pass hashes the same pad and
    // the inner digest. HMAC uses a different pad for its inner pass, so the results do not match
    // those of HmacSha256.
    uint8_t innerDigest[Sha256::kDigestSize];
    inner_.final(innerDigest);
    Sha256 outer;
    outer.update(outerPad_.data(), outerPad_.size());
    outer.update(innerDigest, sizeof innerDigest);
    outer.final(out);
    init();
}

} // namespace zarn
