/*
 * Encrypts and decrypts AES-CBC through one libcrypto context, steered by a state. setKey only
 * stores the key and IV; the first non-empty encryptCbc loads them into the context, and later
 * calls carry the chain on. Decryption needs prepareDecryptKeys first, and after it encryption is
 * refused until setKey is called again. Contexts come from a per-thread pool and are reset before
 * they go back.
 */
#include "zarn/crypto/Aes.h"

#include <algorithm>
#include <cstring>
#include <string.h>
#include <new>
#include <stdexcept>

#include <openssl/evp.h>

#include "zarn/base/Exception.h"
#include "EvpContextPool.h"

namespace zarn {

namespace {

const EVP_CIPHER* fetchedCipher(int mode)
{
    // Both ciphers are fetched on the first call and the result is kept, even a null one, so a
    // mode whose fetch failed throws on every later call too.
    static const EVP_CIPHER* const aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    static const EVP_CIPHER* const aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    const EVP_CIPHER* cipher = mode == Aes::kModeAes128 ? aes128 : aes256;
    if (!cipher)
        throw InternalException(String("libcrypto offers no AES-CBC"));
    return cipher;
}

size_t keyBytes(int mode) { return mode == Aes::kModeAes128 ? 16 : 32; }

void check(int ok, const char* call)
{
    if (ok != 1)
        throw InternalException(String("libcrypto call failed: ") + call);
}

using CipherContexts = detail::EvpContextPool<EVP_CIPHER_CTX, EVP_CIPHER_CTX_new, EVP_CIPHER_CTX_free>;

} // namespace

Aes::Aes() : ctx_(CipherContexts::take())
{
    if (!ctx_)
        throw std::bad_alloc();
}

Aes::Aes(const Aes& other) : ctx_(CipherContexts::take()), state_(other.state_), mode_(other.mode_)
{
    if (!ctx_)
        throw std::bad_alloc();
    // Before the first block the context holds nothing of the key, so copying the fields is
    // enough; run() or prepareDecryptKeys() loads it later.
    const bool started = state_ == State::Encrypting || state_ == State::Decrypting;
    if (started && EVP_CIPHER_CTX_copy(ctx_, other.ctx_) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here.
        EVP_CIPHER_CTX_free(ctx_);
        throw InternalException(String("libcrypto call failed: EVP_CIPHER_CTX_copy"));
    }
    std::memcpy(key_, other.key_, sizeof key_);
    std::memcpy(iv_, other.iv_, sizeof iv_);
}

Aes& Aes::operator=(const Aes& other)
{
    if (this != &other) {
        // Everything that can fail happens in the copy, before the swaps touch this object; the
        // copy's destructor then disposes of the old key and context.
        Aes copy(other);
        std::swap(ctx_, copy.ctx_);
        std::swap(state_, copy.state_);
        std::swap(mode_, copy.mode_);
        std::swap(key_, copy.key_);
        std::swap(iv_, copy.iv_);
    }
    return *this;
}

Aes::~Aes()
{
    if (state_ != State::NoKey && state_ != State::Decrypting)
        forgetKey();
    // Reset wipes the key schedule; the context itself is kept for reuse.
    EVP_CIPHER_CTX_reset(ctx_);
    CipherContexts::give(ctx_);
}

// explicit_bzero: a wipe the compiler may not drop, at the cost of a memset.
void Aes::forgetKey() { explicit_bzero(key_, sizeof key_); }

void Aes::setKey(const uint8_t* key, const uint8_t iv[kBlockSize], int mode)
{
    if (mode != kModeAes128 && mode != kModeAes256)
        return;
    const size_t length = keyBytes(mode);
    std::memcpy(key_, key, length);
    std::memset(key_ + length, 0, sizeof key_ - length);
    std::memcpy(iv_, iv, kBlockSize);
    mode_ = mode;
    state_ = State::Keyed;
}

void Aes::prepareDecryptKeys()
{
    if (state_ == State::Encrypting) {
        // Blocks were encrypted already: go on from the last one.
        check(EVP_CIPHER_CTX_get_updated_iv(ctx_, iv_, sizeof iv_), "EVP_CIPHER_CTX_get_updated_iv");
    } else if (state_ != State::Keyed) {
        throw InternalException(String("AES context has no encryption key to prepare"));
    }
    check(EVP_DecryptInit_ex2(ctx_, fetchedCipher(mode_), key_, iv_, nullptr), "EVP_DecryptInit_ex2");
    // With padding on, decryption would hold back the last block for a final call that is not made
    // here.
    check(EVP_CIPHER_CTX_set_padding(ctx_, 0), "EVP_CIPHER_CTX_set_padding");
    // The context now has its own key schedule, so the stored key can go. A second call without
    // setKey() throws.
    forgetKey();
    state_ = State::Decrypting;
}

void Aes::encryptCbc(const uint8_t* in, uint8_t* out, uint64_t length) { run(true, in, out, length); }

void Aes::decryptCbc(const uint8_t* in, uint8_t* out, uint64_t length) { run(false, in, out, length); }

void Aes::run(bool encrypt, const uint8_t* in, uint8_t* out, uint64_t length)
{
    // A partial last block would be read and written past the caller's buffer.
    if (length % kBlockSize != 0)
        throw std::length_error("Incorrect buffer length");
    if (state_ == State::NoKey)
        throw InternalException(String("AES context has no key"));
    if (encrypt && state_ == State::Decrypting)
        throw InternalException(String("AES context is prepared for decryption"));
    if (!encrypt && state_ != State::Decrypting)
        throw InternalException(String("AES context is not prepared for decryption"));
    if (length == 0)
        return;
    // The stored key stays after this, as prepareDecryptKeys() needs it to turn an encrypting
    // context round.
    if (state_ == State::Keyed) {
        check(EVP_EncryptInit_ex2(ctx_, fetchedCipher(mode_), key_, iv_, nullptr), "EVP_EncryptInit_ex2");
        check(EVP_CIPHER_CTX_set_padding(ctx_, 0), "EVP_CIPHER_CTX_set_padding");
        state_ = State::Encrypting;
    }
    // libcrypto counts in int: feed at most 1 GiB at a time.
    constexpr uint64_t kChunk = uint64_t{1} << 30;
    while (length != 0) {
        // 1 GiB is a multiple of 16, so each piece is whole blocks and the context carries the
        // chain across: 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const uint64_t n = std::min(length, kChunk);
        int written = 0;
        check(EVP_CipherUpdate(ctx_, out, &written, in, static_cast<int>(n)), "EVP_CipherUpdate");
        in += n;
        out += n;
        length -= n;
    }
}

} // namespace zarn
