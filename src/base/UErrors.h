// The exceptions of this system: every error carries one message text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvantis {

constexpr std::string_view kCrLf = "\r\n";

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EDatabaseError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
class EInOutError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

}  // namespace corvantis
