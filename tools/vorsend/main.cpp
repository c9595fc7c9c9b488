/*
 * Hands the command-line arguments to vorsend::Run and exits with its result.
 */
#include "tools/vorsend/VorsendMail.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return vorsend::Run(arguments);
}
