// Known answers of the password cipher, checked against an independent DES (openssl enc -des-ecb).
#include "db/UPasswordCipher.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(PasswordCipher, KeyTextIsTheDigestOfTheFirstBytesOfTheUtf16Passphrase)
{
    EXPECT_EQ(PasswordKeyText("80716"), "18F7A3C834F92FD1111E1E649EB0DF9D");
    EXPECT_EQ(PasswordKeyText("s3cret!"), "10D991E7AC876F99750E77018BB60ECB");
}

struct TCipherCase {
    std::string_view plain;
    std::string_view hex;
};

// Expected texts computed with openssl on the NUL-padded bytes and the key "18F7A3C8".
constexpr TCipherCase kCipherCases[] = {
    {"password", "B01C000CB84FEB3A"},
    {"secret", "C671E83E638CBF48"},
    {"a", "F2C64731F0BE79AC"},
    {"12345678", "6614E5A4F9D10142"},                    // 8 characters: one block
    {"123456789", "6614E5A4F9D10142AE7E66022DE41F00"},   // 9 characters: two blocks
    {"Tr0ub4dor&3", "14876F7B680C2A5BE67903F0820BD658"},
    {"p\xC3\xA4ss\xC3\xA9", "C3E9819B9ABC5569"},         // U+00E4 and U+00E9 become one byte each
    {"", ""},
};

TEST(PasswordCipher, EncryptsAndDecryptsKnownAnswers)
{
    for (const auto& c : kCipherCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptPassword(c.plain, "80716"), c.hex);
        EXPECT_EQ(DecryptPassword(c.hex, "80716"), c.plain);
    }
}

TEST(PasswordCipher, UsesThePassphraseOfTheConfiguration)
{
    const TAppConfig saved = AppConfig();
    TAppConfig config = saved;
    config.passwordPassphrase = "s3cret!";
    SetAppConfig(config);
    const std::string encrypted = EncryptPassword("password");
    const std::string decrypted = DecryptPassword("A0BDCAF73DBB5ACC");
    SetAppConfig(saved);
    EXPECT_EQ(encrypted, "A0BDCAF73DBB5ACC");
    EXPECT_EQ(decrypted, "password");
    EXPECT_EQ(EncryptPassword("password"), "B01C000CB84FEB3A");
}

struct TDecryptCase {
    std::string_view hex;
    std::string_view plain;
};

constexpr TDecryptCase kDecryptCases[] = {
    {"b01c000cb84feb3a", "password"},                    // lower-case digits
    {"B01C000CB84FEB3A7", "password"},                   // a single trailing digit is ignored
    {"B01C000CB84FEB3AAE7E", "password"},                // an incomplete last block is ignored
    {"B01C000C", ""},                                    // no complete block
    {"", ""},
};

TEST(PasswordCipher, DecryptsLenientlyShapedHex)
{
    for (const auto& c : kDecryptCases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(DecryptPassword(c.hex, "80716"), c.plain);
    }
}

TEST(PasswordCipher, RefusesBadInput)
{
    for (const std::string_view hex : {"B01C000CB84FEB3G", "password", "B01C 000CB84FEB3A", "0x1C000CB84FEB3A"}) {
        SCOPED_TRACE(hex);
        EXPECT_THAT([&] { DecryptPassword(hex, "80716"); },
                    ThrowsMessage<EConvertError>(StrEq("Error: not a Hex String")));
    }
    EXPECT_THAT([] { EncryptPassword(std::string("abc\0", 4), "80716"); },
                ThrowsMessage<EConvertError>(StrEq("Error: the last char is NULL char.")));
    // A character above U+00FF would lose its high byte and be saved as another password.
    EXPECT_THAT([] { EncryptPassword("pa\xE2\x82\xAC", "80716"); },
                ThrowsMessage<EConvertError>(StrEq("Error: the password holds a character that can not be saved.")));
}

TEST(PasswordCipher, KeepsEmbeddedNulButDropsTrailingNul)
{
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(DecryptPassword(EncryptPassword(withNul, "80716"), "80716"), withNul);
}

}  // namespace
}  // namespace corvantis
