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
        TCorvantis& app = TCorvantis::Instance(argv[0], ProgramArguments(argc, argv));
        app.SetGuiRunner([&argc, argv](TApp& self) { return RunMainWindow(self, argc, argv); });
        exitCode = app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvantis: %s\n", e.what());
        exitCode = 2;
    }
    TCorvantis::Destroy();
    return exitCode;
}
