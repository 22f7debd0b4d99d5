#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovanta-frame %s\n", OVANTA_VERSION);
        return 0;
    }
    std::fprintf(stderr, "ovanta-frame: framing is not available in this build yet\n");
    return 2;
}
