// telim-modem-sim: a simulated local radio modem on a pseudo-terminal.
#include "SimProgram.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return telim::SimProgram::main(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
}
