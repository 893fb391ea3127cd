// Entry point: any argument runs headless without Qt; no argument opens the main window.
#include "app/UApp.h"
#include "mainui/UGuiRunner.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace corvantis;
    int exitCode = 0;
    try {
        std::vector<std::string> arguments = ProgramArguments(argc, argv);
        BlankPasswordArguments(argc, argv);
        TCorvantis& app = TCorvantis::Instance(argv[0], std::move(arguments));
        app.SetGuiRunner([&argc, argv](TApp& self) { return RunMainWindow(self, argc, argv); });
        exitCode = app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvantis: %s\n", e.what());
        exitCode = 2;
    }
    TCorvantis::Destroy();
    return exitCode;
}
