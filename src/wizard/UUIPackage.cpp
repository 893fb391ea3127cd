#include "wizard/UUIPackage.h"

#include "options/UDataConvertModel.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPartUIPackage, TPartUIPackage);

std::string PackageCastErrorText(const TUIPackage& package, std::string_view expectedClassName)
{
    return "Cast Error: TPartUIPackage to " + std::string(expectedClassName) + ", Real type: " +
           ClassNameOf(package);
}

}  // namespace corvantis
