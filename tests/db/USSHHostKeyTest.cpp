// Host-key length and the confirmation text of the SSH tunnel.
#include "db/USSHHostKey.h"

#include <gtest/gtest.h>
#include <libssh/libssh.h>

#include <memory>
#include <string>

namespace corvantis {
namespace {

// Checks that PublicKeyBits reads the key size out of a base64 public-key blob. It also checks
// that DescribeHostKey and HostKeyQuestion build the prompt shown for an unknown SSH host key.
// PublicBlob generates a fresh libssh key of the given type and exports its public half as base64
// text, so the size tests run on real blobs rather than stored ones.
std::string PublicBlob(ssh_keytypes_e type, int parameter)
{
    ssh_key key = nullptr;
    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // that return void.
    EXPECT_EQ(ssh_pki_generate(type, parameter, &key), SSH_OK);
    const std::unique_ptr<ssh_key_struct, decltype(&ssh_key_free)> owner(key, &ssh_key_free);
    char* base64 = nullptr;
    EXPECT_EQ(ssh_pki_export_pubkey_base64(key, &base64), SSH_OK);
    // If the export failed, base64 stays null and the blob is empty, so the caller's size
    // comparison reports the mismatch.
    std::string blob = base64 ? base64 : "";
    ssh_string_free_char(base64);
    return blob;
}

struct KeyCase {
    ssh_keytypes_e type;
    int parameter;
    int bits;
};

TEST(SSHHostKey, ReadsKeyLengthFromPublicBlob)
{
    // For ECDSA the generation parameter is the curve size and equals the expected bits, while
    // Ed25519 is generated with parameter 0 and still expects 256 bits.
    constexpr KeyCase kCases[] = {{SSH_KEYTYPE_ED25519, 0, 256},     {SSH_KEYTYPE_RSA, 2048, 2048},
                                  {SSH_KEYTYPE_RSA, 1024, 1024},     {SSH_KEYTYPE_ECDSA_P256, 256, 256},
                                  {SSH_KEYTYPE_ECDSA_P384, 384, 384}, {SSH_KEYTYPE_ECDSA_P521, 521, 521}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(ssh_key_type_to_char(c.type));
        EXPECT_EQ(PublicKeyBits(PublicBlob(c.type, c.parameter)), c.bits);
    }
}

TEST(SSHHostKey, UnreadableBlobHasNoLength)
{
    // Inputs that cannot be read as a key must all give 0.
    for (const std::string blob : {"", "!!!!", "AAAA", "AAAAB3NzaC1yc2E="}) {
        SCOPED_TRACE(blob);
        EXPECT_EQ(PublicKeyBits(blob), 0);
    }
}

TEST(SSHHostKey, DescribesKeyAndAsksTheQuestion)
{
    ssh_key key = nullptr;
    ASSERT_EQ(ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key), SSH_OK);
    const std::unique_ptr<ssh_key_struct, decltype(&ssh_key_free)> owner(key, &ssh_key_free);
    const TSSHHostKeyInfo info = DescribeHostKey(key);
    EXPECT_EQ(info.bits, 256);
    EXPECT_TRUE(info.fingerprint.starts_with("SHA256:")) << info.fingerprint;
    // The size is 7 characters for the SHA256: prefix plus 43 for a 32-byte SHA-256 digest in
    // base64 without padding.
    EXPECT_EQ(info.fingerprint.size(), 7u + 43u);

    // The lines are joined with CR LF, and the fingerprint and bit count are taken from the
    // argument as given.
    EXPECT_EQ(HostKeyQuestion({"SHA256:abc", 2048}),
              "The authenticity of server can not be verified.\r\n"
              "Fingerprint for the key received from server: SHA256:abc.\r\n"
              "Key length: 2048 bits.\r\n"
              "Are you sure you want to continue connecting?");
}

}  // namespace
}  // namespace corvantis
