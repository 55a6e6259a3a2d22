#pragma once
// Blowfish (64-bit blocks, 16 rounds) with a 38-byte key, block by block in
// place without chaining. Computed by libcrypto's legacy provider.

#include <array>
#include <cstddef>
#include <cstdint>

struct evp_cipher_ctx_st;

namespace zarn {

class Blowfish {
public:
    static constexpr size_t kKeySize = 38;
    static constexpr size_t kVectorSize = 8;
    static constexpr size_t kBlockSize = 8;

    Blowfish();
    Blowfish(const Blowfish& other);
    Blowfish& operator=(const Blowfish& other);
    ~Blowfish();

    // The vector is kept with the key; the block routines do not use it.
    void setKey(const uint8_t key[kKeySize], const uint8_t vector[kVectorSize]);
    const std::array<uint8_t, kVectorSize>& vector() const noexcept { return vector_; }

    // Length must be a non-zero multiple of 8, else std::length_error
    // "Incorrect buffer length" and nothing is changed.
    void encryptEcb(uint8_t* data, size_t length);
    void decryptEcb(uint8_t* data, size_t length);

    void encryptBlock(uint32_t& left, uint32_t& right);
    void decryptBlock(uint32_t& left, uint32_t& right);

    // A block's halves are big-endian: left = bytes 0..3, right = bytes 4..7.
    static void bytesToBlock(const uint8_t bytes[kBlockSize], uint32_t& left, uint32_t& right);
    static void blockToBytes(uint32_t left, uint32_t right, uint8_t bytes[kBlockSize]);

private:
    void run(evp_cipher_ctx_st* ctx, uint8_t* data, size_t length);

    evp_cipher_ctx_st* encryptor_;
    evp_cipher_ctx_st* decryptor_;
    bool keyed_ = false;
    std::array<uint8_t, kVectorSize> vector_{};
};

} // namespace zarn
