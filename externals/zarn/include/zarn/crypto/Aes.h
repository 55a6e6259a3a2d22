#pragma once
// AES (FIPS-197) in cipher-block-chaining mode (SP 800-38A), computed by
// libcrypto. Key and initialisation vector always come from the caller.

#include <cstddef>
#include <cstdint>

struct evp_cipher_ctx_st;

namespace zarn {

class Aes {
public:
    static constexpr int kModeAes128 = 0; // 16 key bytes
    static constexpr int kModeAes256 = 1; // 32 key bytes
    static constexpr size_t kBlockSize = 16;

    Aes();
    Aes(const Aes& other);
    Aes& operator=(const Aes& other);
    ~Aes();

    // Keys the context for encryption and sets the chaining block to iv. Any
    // mode but the two above leaves the context as it was.
    void setKey(const uint8_t* key, const uint8_t iv[kBlockSize], int mode);
    // Turns the context to decryption; the chaining block is kept. Call once
    // after setKey() and before decryptCbc().
    void prepareDecryptKeys();

    // Length must be a whole number of blocks, else std::length_error and
    // nothing is read or written. in and out may be the same buffer, not
    // partly overlapping ones. Consecutive calls continue one CBC stream.
    void encryptCbc(const uint8_t* in, uint8_t* out, uint64_t length);
    void decryptCbc(const uint8_t* in, uint8_t* out, uint64_t length);

private:
    // The libcrypto context is keyed on first use, in the direction it serves.
    enum class State { NoKey, Keyed, Encrypting, Decrypting };

    void run(bool encrypt, const uint8_t* in, uint8_t* out, uint64_t length);
    void forgetKey();

    evp_cipher_ctx_st* ctx_;
    State state_ = State::NoKey;
    int mode_ = -1;
    // Kept only until the context is turned to decryption.
    uint8_t key_[32] = {};
    uint8_t iv_[kBlockSize] = {};
};

} // namespace zarn
