#include "engine/UDataWriter.h"

#include "app/UErrors.h"

namespace corvantis {

std::string TDataWriter::Describe() const
{
    return "DataWriter class " + ClassName() + std::string(kCrLf) + " Desc: " + TargetText();
}

}  // namespace corvantis
