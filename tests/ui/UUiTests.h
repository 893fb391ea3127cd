// Registration of the widget test classes that tests/ui/main.cpp runs one after another.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace corvantis::test {

using TUiTestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<TUiTestFactory>& UiTestRegistry()
{
    static std::vector<TUiTestFactory> registry;
    return registry;
}

template <class T>
struct TUiTestRegistration {
    TUiTestRegistration() { UiTestRegistry().push_back([] { return std::make_unique<T>(); }); }
};

}  // namespace corvantis::test

#define CORVANTIS_UI_TEST(Class) static const ::corvantis::test::TUiTestRegistration<Class> kUiTest_##Class
