// homeward: the game program.
#include <cstdio>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"

int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "homeward: %s\n%s", error.c_str(), UsageLine());
        return 2;
    }
    // Help is tested before version, so with both given only the usage text is printed; neither
    // creates a Program.
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("homeward %s\n", HOMEWARD_VERSION);
        return 0;
    }
    Program::HandleSignals();
    int status = 0;
    std::unique_ptr<Program> program =
        Program::Create(*options, ProgramFolders::FromEnvironment(), status, error);
    // Without a program, the exit code is the one Create left in status and the reason is in
    // error.
    if (!program) {
        std::fprintf(stderr, "homeward: %s\n", error.c_str());
        return status;
    }
    return program->Run();
}
