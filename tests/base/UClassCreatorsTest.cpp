/*
 * Tests the registry that creates objects by class name through a creator of a given signature,
 * and CheckedCast's error message. TCreatorOverride registers a creator only for its own scope,
 * and the name is unregistered again once that scope ends.
 */
#include "base/UClassCreators.h"

#include "app/UFactoryTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

using TNameCreator = std::function<std::unique_ptr<TObject>(const std::string&)>;
using TCountCreator = std::function<std::unique_ptr<TObject>(int)>;

TEST(ClassCreators, CreatesWithArgumentsAndRefusesUnknownNamesAndOtherSignatures)
{
    // The name is registered only inside the block below, so this first create fails.
    const std::string name = "UClassCreatorsProbe.TClassCreatorsProbe";
    EXPECT_THAT([&] { (void)TClassCreators::Create<TNameCreator>(name, std::string("x")); },
                ThrowsMessage<EConvertError>(StrEq("Can not find class type: " + name)));
    {
        const TCreatorOverride probe(name, TNameCreator([](const std::string& text) {
                                         return std::make_unique<TProbe>(text);
                                     }));
        // Outcome is expected to return the text the probe was built with.
        EXPECT_EQ(Outcome([&] { return TClassCreators::Create<TNameCreator>(name, std::string("x")); }), "x");
        // A registered name requested with another creator signature is refused instead of being
        // called.
        EXPECT_THAT([&] { (void)TClassCreators::Create<TCountCreator>(name, 1); },
                    ThrowsMessage<EConvertError>(StrEq("Wrong constructor arguments for class type: " + name)));
    }
    EXPECT_FALSE(TClassCreators::IsRegistered(name));
}

TEST(ClassCreators, CheckedCastNamesTheExpectedAndTheRealClass)
{
    auto object = std::unique_ptr<TObject>(std::make_unique<TProbe>("p"));
    // The message names TObject as the static type and TProbe as the real one. The class name
    // passed as the second argument does not appear in it.
    EXPECT_THAT([&] { (void)CheckedCast<TDataConvertModel>(std::move(object), "UProbe.TProbe", "TDataConvertModel"); },
                ThrowsMessage<EConvertError>(StrEq("Cast Error: TObject to TDataConvertModel, Real type: TProbe")));
}

}  // namespace
}  // namespace corvantis::test
