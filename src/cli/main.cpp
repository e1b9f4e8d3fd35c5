// telimctl: the configuration engine from the command line.
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "telimctl " << TELIM_VERSION << "\n";
        return 0;
    }
    std::cerr << "usage: telimctl --version\n";
    return 2;
}
