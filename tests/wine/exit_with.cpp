// Ends with the exit code given as its argument, after a line on each output stream: a probe
// for the Wine runner, which must hand back the program's code and output unchanged.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::puts("exit_with: standard output");
    std::fputs("exit_with: standard error\n", stderr);
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
