#pragma once
// The ONVIF camera simulator beside a benchmark: Debian's python3 runs tools/onvifsim with the
// given options; the call returns once it says where it listens.
#include "BuildPaths.h"

#include <spawn.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bvbench {

struct OnvifSimStart
{
    pid_t pid = -1;
    int out = -1;      // the read end of its standard output, left open for the caller
    std::string seen;  // what it printed up to its listening line
};

inline OnvifSimStart spawnOnvifSim(const std::vector<std::string>& options)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string script = std::string(BV_SOURCE_DIR) + "/tools/onvifsim/onvifsim.py";
    std::vector<const char*> argv {"/usr/bin/python3", script.c_str()};
    for (const std::string& o : options)
        argv.push_back(o.c_str());
    argv.push_back(nullptr);
    OnvifSimStart s;
    if (posix_spawn(&s.pid, argv[0], &fa, nullptr, const_cast<char**>(argv.data()), environ) != 0)
        throw std::runtime_error("cannot start onvifsim");
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    s.out = out[0];
    char buf[4096];
    while (s.seen.find("listening on") == std::string::npos) {
        const ssize_t n = ::read(s.out, buf, sizeof buf);
        if (n <= 0)
            throw std::runtime_error("onvifsim ended");
        s.seen.append(buf, size_t(n));
    }
    return s;
}

}  // namespace bvbench
