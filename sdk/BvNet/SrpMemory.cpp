/*
 * Keeps two lists of devices, each a text file plus lines held in memory, behind one mutex per
 * list. Remember adds a device by rewriting the file, and falls back to memory when the file can't
 * be opened or written; Known looks through both. The two exported functions at the end set the
 * file paths; until a path is set, entries last as long as the process.
 */
#include "SrpMemory.h"

#include "BvNet.h"
#include "NetTesting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

namespace bvnet {

namespace {
constexpr size_t kMaxFile = 1024 * 1024;

// Keys and IDs become one word of a line: nothing that could split or break it.
bool IsWord(const std::string& s)
{
    if (s.empty() || s.size() > 300)
        return false;
    // Unsigned, so bytes of 128 and above pass; as signed chars they would be negative and count
    // as control characters.
    for (unsigned char c : s)
        if (c <= ' ' || c == 127 || c == '#')
            return false;
    return true;
}

bool HasKey(const std::string& content, const std::string& key)
{
    // Only the first word of a line is compared, so "cam1:80" doesn't match "cam1:8000", and the
    // head line, whose first word is "#", matches no key.
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string k;
        if (ls >> k && k == key)
            return true;
    }
    return false;
}

bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}
}  // namespace

SrpMemory& SrpMemory::Instance()
{
    static SrpMemory memory(
        "# Devices seen with SRP login: <address>:<port> <MAC>. Delete a line when that device was replaced.\n");
    return memory;
}

SrpMemory& SrpMemory::Https()
{
    static SrpMemory memory("# Devices whose HTTP API answered over TLS: <address>:<port> <MAC>. Delete a line when "
                            "that device was replaced by one without HTTPS.\n");
    return memory;
}

std::string SrpMemory::Key(const std::string& address, int port)
{
    return address + ":" + std::to_string(port);
}

void SrpMemory::SetPath(const std::string& path)
{
    // Entries already in memory stay there and are still found by Known; they aren't copied to the
    // new file.
    std::lock_guard<std::mutex> lk(m_mutex);
    m_path = path;
}

std::string SrpMemory::Path() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_path;
}

void SrpMemory::ForgetAllInMemory()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_memory.clear();
}

bool SrpMemory::LoadLocked(std::string* content) const
{
    // The caller holds m_mutex. Memory lines end in a newline, so the file's first line starts on
    // a line of its own.
    content->assign(m_memory);
    if (m_path.empty())
        return true;
    FILE* f = std::fopen(m_path.c_str(), "rb");
    // A file that doesn't exist yet is an empty list, not an error.
    if (!f)
        return errno == ENOENT;
    char buf[4096];
    size_t n;
    std::string file;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && file.size() < kMaxFile)
        file.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    content->append(file);
    return ok;
}

bool SrpMemory::Known(const std::string& address, int port)
{
    const std::string key = Key(address, port);
    std::lock_guard<std::mutex> lk(m_mutex);
    std::string content;
    LoadLocked(&content);
    return HasKey(content, key);
}

bool SrpMemory::Remember(const std::string& address, int port, const std::string& deviceId)
{
    const std::string key = Key(address, port);
    if (!IsWord(key))
        return false;
    const std::string line = key + " " + (IsWord(deviceId) ? deviceId : std::string("-")) + "\n";
    std::lock_guard<std::mutex> lk(m_mutex);
    if (m_path.empty()) {
        if (!HasKey(m_memory, key))
            m_memory += line;
        return true;
    }
    std::string file;
    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (f) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && file.size() < kMaxFile)
            file.append(buf, n);
        std::fclose(f);
    } else if (errno != ENOENT) {
        m_memory += line;
        return false;
    }
    // A known device keeps its first line, even when deviceId differs now.
    if (HasKey(file, key))
        return true;
    // An edited file may lack its last newline; the new entry would then run on from the last
    // line.
    if (!file.empty() && file.back() != '\n')
        file += '\n';
    if (file.empty())
        file = m_fileHead;
    file += line;
    // Written beside the list and renamed over it, readable by this user only.
    const std::string tmp = m_path + ".tmp";
    // The mode given to open applies just to a file it creates, so fchmod sets it on a leftover
    // one too. The fsync comes before the rename so that the new name doesn't point at unwritten
    // data.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_memory += line;
        return false;
    }
    ::fchmod(fd, 0600);
    const bool written = WriteAll(fd, file) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        m_memory += line;
        return false;
    }
    return true;
}

namespace testing {
void ForgetSrpDevicesInMemory()
{
    SrpMemory::Instance().ForgetAllInMemory();
    SrpMemory::Https().ForgetAllInMemory();
}
}  // namespace testing

}  // namespace bvnet

extern "C" void BvNetSetSrpMemoryFile(const char* path)
{
    try {
        // A null path means memory only, and no exception may cross into C callers.
        bvnet::SrpMemory::Instance().SetPath(path ? path : "");
    } catch (...) {
    }
}

extern "C" void BvNetSetHttpsMemoryFile(const char* path)
{
    try {
        bvnet::SrpMemory::Https().SetPath(path ? path : "");
    } catch (...) {
    }
}
