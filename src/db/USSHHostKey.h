// What the tunnel shows about an SSH server's host key: its fingerprint, its length and the question
// a user answers before an unknown key is trusted.
#pragma once

#include <string>

struct ssh_key_struct;

namespace corvantis {

struct TSSHHostKeyInfo {
    std::string fingerprint;   // "SHA256:" + base64, as OpenSSH prints it
    int bits = 0;              // key length; 0 when the key type is not known
};

// Raises ESSHError when the library cannot hash the key.
TSSHHostKeyInfo DescribeHostKey(ssh_key_struct* key);

// Length in bits of a public key given as its base64 wire blob (as in a known_hosts line);
// 0 for a blob that cannot be read.
int PublicKeyBits(const std::string& base64Blob);

// The confirmation text shown before a key that is not stored yet is trusted.
std::string HostKeyQuestion(const TSSHHostKeyInfo& key);

}  // namespace corvantis
