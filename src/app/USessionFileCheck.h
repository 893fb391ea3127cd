// What can be told wrong about a session file before any logon: damaged files and bad values.
#pragma once

#include "base/UErrors.h"

#include <string>

namespace corvantis {

class TConvertSessionObjectFactory;

// "invalid session file: <path>: <reason>", the reason naming the key and its value.
class EInvalidSessionFile : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Checks a session file of this program (.uld, .ulq, .uls, .ula) as a headless run is about to use
// it: readable text with the kind's section, the keys its kind cannot do without, and every value
// the run would otherwise read as something else in silence (a load type, a row count, a limit, a
// port, an encrypted password). Raises EInvalidSessionFile; a file that does not exist is the
// caller's business.
void CheckSessionFile(const std::string& fileName, const TConvertSessionObjectFactory& factory);

}  // namespace corvantis
