#include "sdkwrapper/brevanto/DeviceManager/ChosenFiles.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kKept = 32;

std::mutex g_mutex;
std::deque<std::string>& chosen()
{
    static std::deque<std::string> paths;
    return paths;
}

bool wasChosen(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto& paths = chosen();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

void choose_local_file(const std::string& path)
{
    if (path.empty())
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& paths = chosen();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.push_back(path);
    while (paths.size() > kKept)
        paths.pop_front();
}

void forget_chosen_files()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    chosen().clear();
}

int open_chosen_file(const std::string& path, uint64_t* size)
{
    *size = 0;
    if (!wasChosen(path))
        return -1;
    // Non-blocking, so that a FIFO put in the file's place does not hold the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    *size = uint64_t(st.st_size);
    return fd;
}

size_t read_chosen_file(int fd, uint8_t* to, size_t room)
{
    size_t got = 0;
    while (got < room) {
        const ssize_t n = ::read(fd, to + got, room - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    return got;
}
