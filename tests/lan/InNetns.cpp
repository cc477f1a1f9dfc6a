// Linked into every LAN test executable: before anything else runs, the process starts itself
// again inside a private network namespace through scripts/netns-run.sh, so its fixed ports and
// broadcasts meet no other test and no host network. When the namespace cannot be made, the
// script says so and the test fails.
#include "BuildPaths.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

__attribute__((constructor)) void enterNetworkNamespace(int argc, char** argv, char** envp)
{
    if (std::getenv("BV_NETNS_INSIDE"))
        return;
    static const char kScript[] = BV_SOURCE_DIR "/scripts/netns-run.sh";
    std::vector<char*> args;
    args.push_back(const_cast<char*>(kScript));
    static char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "cannot find this test's own executable\n");
        std::_Exit(1);
    }
    self[n] = 0;
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execve(kScript, args.data(), envp);
    std::fprintf(stderr, "cannot run %s: the LAN tests need a private network namespace\n", kScript);
    std::_Exit(1);
}

}  // namespace
