// quarrant_resgen ROOT [--only NAME]: writes the default "Quarrant Resources" folder at ROOT.
// quarrant_resgen --icons DIR NAME SIZE...: writes the desktop's icons DIR/SxS/apps/NAME.png.
#include "resgen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace resgen {
namespace {
struct Entry {
    const char* name;
    int order;
    GenFn fn;
};
// A function-local static is built on the first call, so generators that register from other
// source files during static initialisation find the list ready, whatever order those files are
// initialised in.
std::vector<Entry>& registry() {
    static std::vector<Entry> r;
    return r;
}
}  // namespace

int register_generator(const char* name, int order, GenFn fn) {
    registry().push_back({name, order, fn});
    // The count gives the static in RESGEN_REGISTER a value to be initialised from, which is what
    // makes the call run.
    return int(registry().size());
}
}  // namespace resgen

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s ROOT [--only NAME] | --icons DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    if (strcmp(argv[1], "--icons") == 0) {
        std::vector<int> sizes;
        // Sizes start at argument 4, so a non-empty list also proves that DIR and NAME were given.
        for (int k = 4; k < argc; ++k) sizes.push_back(atoi(argv[k]));
        if (sizes.empty()) {
            fprintf(stderr, "usage: %s --icons DIR NAME SIZE...\n", argv[0]);
            return 2;
        }
        try {
            resgen::write_icons(argv[2], argv[3], sizes);
        } catch (const std::exception& ex) {
            fprintf(stderr, "resgen: the icons failed: %s\n", ex.what());
            return 1;
        }
        return 0;
    }
    std::string root = argv[1];
    while (!root.empty() && root.back() == '/') root.pop_back();
    const char* only = (argc >= 4 && strcmp(argv[2], "--only") == 0) ? argv[3] : nullptr;

    auto entries = resgen::registry();
    // The stable sort keeps generators of equal order in the sequence they registered.
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.order < b.order; });
    int failures = 0;
    resgen::make_dirs(root);
    for (auto& e : entries) {
        if (only && strcmp(only, e.name) != 0) continue;
        // One failed generator is reported and counted, and the rest still run; the count then
        // sets the exit code.
        try {
            e.fn(root);
            printf("resgen: %s done\n", e.name);
        } catch (const std::exception& ex) {
            fprintf(stderr, "resgen: %s failed: %s\n", e.name, ex.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
