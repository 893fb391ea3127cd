#include "db/UPasswordCipher.h"

#include "app/UAppConfig.h"
#include "app/UErrors.h"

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

// Code points of a UTF-8 text; a byte that does not start a valid sequence stands for itself.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            points.push_back(lead);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

void AppendUtf8(std::string& text, char32_t point)
{
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// UTF-16LE bytes of the text, one or two code units per code point.
std::vector<std::uint8_t> Utf16LeBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    auto addUnit = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
    };
    for (const char32_t point : CodePoints(text)) {
        if (point < 0x10000) {
            addUnit(point);
        } else {
            addUnit(0xD800 + ((point - 0x10000) >> 10));
            addUnit(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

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
    const std::vector<std::uint8_t> utf16 = Utf16LeBytes(passphrase);
    const std::size_t hashedBytes = utf16.size() / 2;   // as many bytes as the text has characters
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, hashedBytes, utf16.data());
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
    const std::vector<char32_t> points = CodePoints(plainText);
    if (points.empty())
        return "";
    if (points.back() == 0)
        throw EConvertError("Error: the last char is NULL char.");
    std::vector<std::uint8_t> bytes;
    for (const char32_t point : points) {
        // A character that one byte cannot hold would be saved as another password.
        if (point > kHighestByteChar)
            throw EConvertError("Error: the password holds a character that can not be saved.");
        bytes.push_back(static_cast<std::uint8_t>(point));
    }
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
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2) {
        const int high = HexValue(hexText[i]);
        const int low = HexValue(hexText[i + 1]);
        if (high < 0 || low < 0)
            throw EConvertError("Error: not a Hex String");
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    bytes.resize(bytes.size() / kBlockSize * kBlockSize);
    if (bytes.empty())
        return "";

    des_ctx context = DesContext(passphrase);
    std::vector<std::uint8_t> plain(bytes.size());
    des_decrypt(&context, bytes.size(), plain.data(), bytes.data());
    while (!plain.empty() && plain.back() == 0)
        plain.pop_back();
    std::string text;
    for (const std::uint8_t byte : plain)
        AppendUtf8(text, byte);
    return text;
}

}  // namespace corvantis
