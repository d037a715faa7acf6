// The program of the engine parts' link checks (CMakeLists.txt): it only has to link.
int main() { return 0; }
