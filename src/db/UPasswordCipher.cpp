/*
 * Encrypts and decrypts saved passwords. The passphrase is hashed with MD5 into hex text, the
 * first eight of those characters key a DES context, and the password bytes pass through it block
 * by block and are stored as upper-case hex. The key is rebuilt from the passphrase on every call,
 * so each direction needs the same passphrase.
 */
#include "db/UPasswordCipher.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/UTextEncoding.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>
#include <cstdint>
#include <vector>

namespace corvantis {

namespace {

constexpr std::size_t kBlockSize = DES_BLOCK_SIZE;
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char32_t kHighestByteChar = 0xFF;

// Copies at most DES_KEY_SIZE characters as raw bytes. The hex text always has 32 characters, so
// the key is the ASCII codes of its first eight digits.
std::array<std::uint8_t, DES_KEY_SIZE> DesKey(std::string_view passphrase)
{
    const std::string keyText = PasswordKeyText(passphrase);
    std::array<std::uint8_t, DES_KEY_SIZE> key{};
    for (std::size_t i = 0; i < key.size() && i < keyText.size(); ++i)
        key[i] = static_cast<std::uint8_t>(keyText[i]);
    return key;
}

des_ctx DesContext(std::string_view passphrase)
{
    const auto key = DesKey(passphrase);
    des_ctx context;
    // The answer only reports weak keys; the key is set either way, as DES itself would use it.
    static_cast<void>(des_set_key(&context, key.data()));
    return context;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

}  // namespace

std::string PasswordKeyText(std::string_view passphrase)
{
    const std::string utf16 = Utf8ToUtf16(passphrase, false);
    // Only half of the UTF-16 bytes are hashed: for "abc" the encoding has 6 bytes and only the
    // first 3 go in. Changing this changes every key.
    const std::size_t hashedBytes = utf16.size() / 2;   // as many bytes as the text has characters
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, hashedBytes, reinterpret_cast<const std::uint8_t*>(utf16.data()));
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
    md5_digest(&context, digest.size(), digest.data());
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

std::string EncryptPassword(std::string_view plainText)
{
    return EncryptPassword(plainText, AppConfig().passwordPassphrase);
}

std::string EncryptPassword(std::string_view plainText, std::string_view passphrase)
{
    const std::vector<char32_t> points = Utf8CodePoints(plainText);
    if (points.empty())
        return "";
    // Trailing NULs are both the padding and what decryption strips, so a final NUL could not come
    // back.
    if (points.back() == 0)
        throw EConvertError("Error: the last char is NULL char.");
    std::vector<std::uint8_t> bytes;
    for (const char32_t point : points) {
        // A character that one byte cannot hold would be saved as another password.
        if (point > kHighestByteChar)
            throw EConvertError("Error: the password holds a character that can not be saved.");
        bytes.push_back(static_cast<std::uint8_t>(point));
    }
    // Rounds up to whole DES blocks with NUL bytes: 3 characters become 8 bytes and 16 hex digits,
    // and 9 characters become 16 bytes and 32 digits.
    bytes.resize((bytes.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0);

    des_ctx context = DesContext(passphrase);
    std::vector<std::uint8_t> cipher(bytes.size());
    des_encrypt(&context, bytes.size(), cipher.data(), bytes.data());
    std::string hex;
    for (const std::uint8_t byte : cipher) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

std::string DecryptPassword(std::string_view hexText)
{
    return DecryptPassword(hexText, AppConfig().passwordPassphrase);
}

std::string DecryptPassword(std::string_view hexText, std::string_view passphrase)
{
    std::vector<std::uint8_t> bytes;
    // Reads whole pairs only, so an odd final digit is skipped without being checked.
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2) {
        const int high = HexValue(hexText[i]);
        const int low = HexValue(hexText[i + 1]);
        if (high < 0 || low < 0)
            throw EConvertError("Error: not a Hex String");
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // Drops a partial trailing block: 20 digits give 10 bytes, cut to 8, and fewer than 16 digits
    // give "".
    bytes.resize(bytes.size() / kBlockSize * kBlockSize);
    if (bytes.empty())
        return "";

    des_ctx context = DesContext(passphrase);
    std::vector<std::uint8_t> plain(bytes.size());
    des_decrypt(&context, bytes.size(), plain.data(), bytes.data());
    // Removes the NUL padding added at encryption.
    while (!plain.empty() && plain.back() == 0)
        plain.pop_back();
    std::string text;
    // Each byte becomes the code point of the same value, so byte 0xE9 comes back as the two-byte
    // UTF-8 form of U+00E9.
    for (const std::uint8_t byte : plain)
        AppendUtf8(text, byte);
    return text;
}

}  // namespace corvantis
