#include <iostream>

#include "app/commands.h"

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv, std::cout, std::cerr); }
