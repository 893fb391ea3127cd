// The password cipher: saved passwords are kept as DES-encrypted upper-case hexadecimal text.
#pragma once

#include <string>
#include <string_view>

namespace corvantis {

// The DES key: the first eight characters of the upper-case hexadecimal MD5 digest of the
// passphrase's UTF-16LE encoding, of which only as many bytes as the passphrase has characters
// are hashed (stored files depend on exactly this).
std::string PasswordKeyText(std::string_view passphrase);

// Encrypts with the passphrase of config.ini. Every character of the UTF-8 text becomes one
// byte (so characters up to U+00FF are kept), the bytes are padded with NUL to whole blocks,
// encrypted with single DES in ECB mode and written as upper-case hex, 16 digits per block.
// "" gives ""; a text ending in NUL fails with "Error: the last char is NULL char.".
std::string EncryptPassword(std::string_view plainText);
std::string EncryptPassword(std::string_view plainText, std::string_view passphrase);

// The reverse: hex digits in pairs (a single trailing digit is ignored, upper or lower case),
// complete blocks decrypted, every byte one character, trailing NULs removed. Any character
// that is not a hex digit fails with "Error: not a Hex String".
std::string DecryptPassword(std::string_view hexText);
std::string DecryptPassword(std::string_view hexText, std::string_view passphrase);

}  // namespace corvantis
