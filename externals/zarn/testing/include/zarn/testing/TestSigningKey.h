/*
 * Generates a fresh key on construction and owns it until destruction, so a signature verifies
 * only against the PEM text of the same object. Exporting and signing only read the key and can
 * run in either order; the hex digest is static and needs no key.
 */
#pragma once
// A publisher's key pair made for one test (EC P-256), its public key as PEM
// text, and detached SHA-256 signatures made with it through libcrypto.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <string>

namespace zarn::test {

class TestSigningKey {
public:
    TestSigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"))
    {
        if (key_ == nullptr)
            throw std::runtime_error("key generation failed");
    }
    ~TestSigningKey() { EVP_PKEY_free(key_); }
    // A copy would hold the same raw pointer, and both destructors would free it.
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    std::string publicPem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the text is copied before BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<size_t>(size));
        BIO_free(bio);
        return pem;
    }

    std::string sign(const std::string& content) const
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t size = 0;
        // Stays empty when the setup or the size query fails; nothing is thrown.
        std::string signature;
        // With a null output the second call only reports the largest possible size, 72 bytes for
        // P-256.
        if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_) == 1 &&
            EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(content.data()),
                           content.size()) == 1) {
            signature.resize(size);
            EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(content.data()), content.size());
            // DER-encoded ECDSA signatures vary in length, so a 70-byte result drops two spare
            // bytes here.
            signature.resize(size);
        }
        EVP_MD_CTX_free(context);
        return signature;
    }

    static std::string sha256Hex(const std::string& content)
    {
        unsigned char digest[32];
        unsigned int size = 0;
        EVP_Digest(content.data(), content.size(), digest, &size, EVP_sha256(), nullptr);
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned i = 0; i < size; ++i) {
            // High nibble first: 0x3f gives "3f".
            text += digits[digest[i] >> 4];
            text += digits[digest[i] & 0xF];
        }
        return text;
    }

private:
    EVP_PKEY* key_;
};

} // namespace zarn::test
