#include <iostream>

#include "app/commands.h"

#if defined(__SANITIZE_ADDRESS__)
#define FR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FR_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef FR_ADDRESS_SANITIZER
// Leak reports of outside libraries only, as tests/lsan-outside-libraries.supp: the system's D-Bus
// library, reached through SDL's video start-up, keeps its connection data until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv, std::cout, std::cerr); }
