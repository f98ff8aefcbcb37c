#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: quizbolt-pack CONTENT_DIR BUNDLE_MAP OUT_DIR [--platform Win|Android|IOS]");
        return 0;
    }
    std::fputs("quizbolt-pack: not built yet in this version\n", stderr);
    return 2;
}
