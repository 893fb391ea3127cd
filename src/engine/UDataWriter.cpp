/*
 * Builds a writer's description from its class name and target text.
 */
#include "engine/UDataWriter.h"

#include "base/UErrors.h"

namespace corvantis {

std::string TDataWriter::Describe() const
{
    return "DataWriter class " + ClassName() + std::string(kCrLf) + " Desc: " + TargetText();
}

}  // namespace corvantis
