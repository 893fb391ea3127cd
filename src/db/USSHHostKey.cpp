/*
 * Describes a server host key for the question asked before the key is stored. DescribeHostKey
 * takes the SHA-256 fingerprint from libssh and the key size from PublicKeyBits, and
 * HostKeyQuestion puts both into words. PublicKeyBits decodes the key's base64 export, reads the
 * leading type name with TBlobReader and derives the size by type. A key it cannot parse or does
 * not know gives 0.
 */
#include "db/USSHHostKey.h"

#include "db/USSHConnection.h"

#include <libssh/libssh.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvantis {

namespace {

std::vector<std::uint8_t> DecodeBase64(std::string_view text)
{
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t accumulator = 0;
    int pending = 0;
    // Each character adds 6 bits, and a byte is emitted as soon as 8 are pending, e.g. "TWE="
    // gives 0x4D 0x61. A character outside the alphabet yields an empty result, which
    // PublicKeyBits turns into 0.
    for (const char c : text) {
        if (c == '=')
            break;
        const auto value = kAlphabet.find(c);
        if (value == std::string_view::npos)
            return {};
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<std::uint8_t>((accumulator >> pending) & 0xFF));
        }
    }
    return bytes;
}

// Reads the length-prefixed fields of an SSH wire blob.
class TBlobReader {
public:
    explicit TBlobReader(const std::vector<std::uint8_t>& blob) : m_blob(blob) {}

    std::optional<std::string_view> Next()
    {
        // Each field is a 4-byte big-endian length followed by that many bytes. Too few bytes for
        // either gives nullopt, and the offset never passes the end. The view points into the
        // blob, which must outlive it.
        if (m_blob.size() - m_offset < 4)
            return std::nullopt;
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length = (length << 8) | m_blob[m_offset++];
        if (m_blob.size() - m_offset < length)
            return std::nullopt;
        const std::string_view field(reinterpret_cast<const char*>(m_blob.data()) + m_offset, length);
        m_offset += length;
        return field;
    }

private:
    const std::vector<std::uint8_t>& m_blob;
    std::size_t m_offset = 0;
};

int MpintBits(std::string_view mpint)
{
    std::size_t first = 0;
    // Leading zero bytes, such as the sign byte of a positive mpint, carry no bits.
    while (first < mpint.size() && mpint[first] == '\0')
        ++first;
    if (first == mpint.size())
        return 0;
    // E.g. 0x00 0x80 followed by 255 more bytes gives 255 * 8 = 2040, plus 8 bits for 0x80, so
    // 2048.
    int bits = static_cast<int>(mpint.size() - first - 1) * 8;
    for (auto top = static_cast<unsigned char>(mpint[first]); top != 0; top >>= 1)
        ++bits;
    return bits;
}

}  // namespace

int PublicKeyBits(const std::string& base64Blob)
{
    const auto blob = DecodeBase64(base64Blob);
    TBlobReader reader(blob);
    const auto type = reader.Next();
    if (!type)
        return 0;
    // Ed25519 keys have one fixed size.
    if (*type == "ssh-ed25519")
        return 256;
    if (*type == "ssh-rsa" || *type == "ssh-dss") {
        // RSA: exponent, then modulus; DSA: the prime p comes first.
        const auto first = reader.Next();
        if (*type == "ssh-dss")
            return first ? MpintBits(*first) : 0;
        const auto modulus = reader.Next();
        return modulus ? MpintBits(*modulus) : 0;
    }
    if (type->starts_with("ecdsa-sha2-nistp")) {
        const auto curveBits = type->substr(std::string_view("ecdsa-sha2-nistp").size());
        // The curve name ends in its size in bits; any other curve gives 0.
        return curveBits == "256" ? 256 : curveBits == "384" ? 384 : curveBits == "521" ? 521 : 0;
    }
    return 0;
}

TSSHHostKeyInfo DescribeHostKey(ssh_key_struct* key)
{
    TSSHHostKeyInfo info;
    unsigned char* hash = nullptr;
    std::size_t hashLength = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) != SSH_OK)
        throw ESSHError("Can not compute the fingerprint of the SSH server's host key.");
    char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    // The raw hash is freed before the check, so it is released on both paths.
    ssh_clean_pubkey_hash(&hash);
    if (!fingerprint)
        throw ESSHError("Can not compute the fingerprint of the SSH server's host key.");
    info.fingerprint = fingerprint;
    ssh_string_free_char(fingerprint);

    char* base64 = nullptr;
    // If the export fails, bits stays as TSSHHostKeyInfo initialises it, and only the fingerprint
    // is filled in.
    if (ssh_pki_export_pubkey_base64(key, &base64) == SSH_OK && base64) {
        info.bits = PublicKeyBits(base64);
        ssh_string_free_char(base64);
    }
    return info;
}

std::string HostKeyQuestion(const TSSHHostKeyInfo& key)
{
    // Lines end with \r\n; this text is what the TSSHHostKeyQuestion callback receives.
    return "The authenticity of server can not be verified.\r\nFingerprint for the key received from server: " +
           key.fingerprint + ".\r\n" + "Key length: " + std::to_string(key.bits) + " bits.\r\n" +
           "Are you sure you want to continue connecting?";
}

}  // namespace corvantis
