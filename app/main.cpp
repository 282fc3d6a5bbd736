// nodra: two-dimensional heat transfer in building cross-sections.
#include <cstdio>

#include "core/Problem.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    nodra::Problem& P = nodra::TheProblem();
    std::printf("NODRA: %s\n", P.CurrentFileName.c_str());
    return 0;
}
