/*
 * Passes the arguments after the program name to runContentgen and returns its result.
 */
#include <iostream>

#include "Cli.h"

int main(int argc, char** argv) {
    return contentgen::runContentgen(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                     std::cerr);
}
