/*
 * Runs Blowfish in ECB mode, in place, with two libcrypto contexts under the same key, one for
 * each direction, so switching needs no rekeying. setKey must come first, since run(), which both
 * the buffer and the block calls go through, throws without a key. The block calls take a block as
 * two 32-bit words and turn them into big-endian bytes and back.
 */
#include "zarn/crypto/Blowfish.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "zarn/base/Exception.h"
#include "LibcryptoCall.h"

namespace zarn {

namespace {

// Blowfish lives in libcrypto's legacy provider. It is loaded into a library
// context of our own: loading it into the default context would stop the
// default provider from being loaded on demand for everyone else.
const EVP_CIPHER* blowfishCipher()
{
    struct Legacy {
        // The members are set up in this order, each from the one before. A failure comes through
        // as a null cipher, which is kept, so every later call throws too.
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        OSSL_PROVIDER* provider = context ? OSSL_PROVIDER_load(context, "legacy") : nullptr;
        EVP_CIPHER* cipher = provider ? EVP_CIPHER_fetch(context, "BF-ECB", nullptr) : nullptr;
    };
    // Kept for the life of the process.
    static const Legacy* const legacy = new Legacy;
    if (!legacy->cipher)
        throw InternalException(String("libcrypto's legacy provider offers no Blowfish"));
    return legacy->cipher;
}

void keyContext(EVP_CIPHER_CTX* ctx, const uint8_t* key, int encrypt)
{
    // Blowfish takes keys of varying length, so the length has to be set after the cipher is
    // chosen and before the key is given; a key passed here would be read at the default length.
    detail::checkLibcryptoCall(EVP_CipherInit_ex2(ctx, blowfishCipher(), nullptr, nullptr, encrypt, nullptr), "EVP_CipherInit_ex2");
    detail::checkLibcryptoCall(EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(Blowfish::kKeySize)), "EVP_CIPHER_CTX_set_key_length");
    detail::checkLibcryptoCall(EVP_CipherInit_ex2(ctx, nullptr, key, nullptr, encrypt, nullptr), "EVP_CipherInit_ex2");
    detail::checkLibcryptoCall(EVP_CIPHER_CTX_set_padding(ctx, 0), "EVP_CIPHER_CTX_set_padding");
}

EVP_CIPHER_CTX* newContext()
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        throw std::bad_alloc();
    return ctx;
}

} // namespace

Blowfish::Blowfish() : encryptor_(newContext()), decryptor_(EVP_CIPHER_CTX_new())
{
    if (!decryptor_) {
        // The destructor does not run when this constructor throws, so the first context is freed
        // by hand.
        EVP_CIPHER_CTX_free(encryptor_);
        throw std::bad_alloc();
    }
}

// Once the delegated constructor is done the object counts as built, so its destructor frees both
// contexts if the assignment throws.
Blowfish::Blowfish(const Blowfish& other) : Blowfish()
{
    *this = other;
}

Blowfish& Blowfish::operator=(const Blowfish& other)
{
    if (this != &other) {
        // An unkeyed source has nothing worth copying; taking over its keyed_ flag makes run()
        // refuse.
        if (other.keyed_) {
            detail::checkLibcryptoCall(EVP_CIPHER_CTX_copy(encryptor_, other.encryptor_), "EVP_CIPHER_CTX_copy");
            detail::checkLibcryptoCall(EVP_CIPHER_CTX_copy(decryptor_, other.decryptor_), "EVP_CIPHER_CTX_copy");
        }
        keyed_ = other.keyed_;
        vector_ = other.vector_;
    }
    return *this;
}

Blowfish::~Blowfish()
{
    EVP_CIPHER_CTX_free(encryptor_);
    EVP_CIPHER_CTX_free(decryptor_);
}

void Blowfish::setKey(const uint8_t key[kKeySize], const uint8_t vector[kVectorSize])
{
    // Stays false if a step below throws, so run() refuses a half-keyed object.
    keyed_ = false;
    keyContext(encryptor_, key, 1);
    keyContext(decryptor_, key, 0);
    std::copy_n(vector, kVectorSize, vector_.begin());
    keyed_ = true;
}

void Blowfish::encryptEcb(uint8_t* data, size_t length) { run(encryptor_, data, length); }

void Blowfish::decryptEcb(uint8_t* data, size_t length) { run(decryptor_, data, length); }

void Blowfish::run(evp_cipher_ctx_st* ctx, uint8_t* data, size_t length)
{
    // Zero length is an error here, not a call that does nothing.
    if (length == 0 || length % kBlockSize != 0)
        throw std::length_error("Incorrect buffer length");
    if (!keyed_)
        throw InternalException(String("Blowfish context has no key"));
    // libcrypto counts in int: feed at most 1 GiB at a time.
    constexpr size_t kChunk = size_t{1} << 30;
    while (length != 0) {
        const size_t n = std::min(length, kChunk);
        int written = 0;
        detail::checkLibcryptoCall(EVP_CipherUpdate(ctx, data, &written, data, static_cast<int>(n)), "EVP_CipherUpdate");
        data += n;
        length -= n;
    }
}

void Blowfish::encryptBlock(uint32_t& left, uint32_t& right)
{
    uint8_t bytes[kBlockSize];
    blockToBytes(left, right, bytes);
    run(encryptor_, bytes, kBlockSize);
    bytesToBlock(bytes, left, right);
}

void Blowfish::decryptBlock(uint32_t& left, uint32_t& right)
{
    uint8_t bytes[kBlockSize];
    blockToBytes(left, right, bytes);
    run(decryptor_, bytes, kBlockSize);
    bytesToBlock(bytes, left, right);
}

void Blowfish::bytesToBlock(const uint8_t bytes[kBlockSize], uint32_t& left, uint32_t& right)
{
    // The casts come before the shifts because a plain byte would be shifted as a signed int,
    // which 0x80 << 24 does not fit.
    left = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    right = uint32_t{bytes[4]} << 24 | uint32_t{bytes[5]} << 16 | uint32_t{bytes[6]} << 8 | bytes[7];
}

void Blowfish::blockToBytes(uint32_t left, uint32_t right, uint8_t bytes[kBlockSize])
{
    // Highest byte first: left 0x01020304 gives 01 02 03 04, by shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(left >> (24 - 8 * i));
        bytes[4 + i] = static_cast<uint8_t>(right >> (24 - 8 * i));
    }
}

} // namespace zarn
