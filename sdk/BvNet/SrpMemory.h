#pragma once
// The devices that have logged in with SRP-6a, by the address (or device ID) and
// port they are reached at. Such a device that later answers the login probe as
// an older device would is refused instead of being sent the password without
// SRP. The list is a small text file, one "<address>:<port> <MAC>" line per device;
// deleting a line makes the client accept that address as a new device again.
// The file is read on every check, so an edit takes effect at the next login.
// A second list of the same form, `Https()`, holds the devices whose HTTP API
// answered over TLS: their login never falls back to plain HTTP.
#include <mutex>
#include <string>

namespace bvnet {

class SrpMemory
{
public:
    static SrpMemory& Instance();
    static SrpMemory& Https();
    // Empty: remembered for this process only.
    void SetPath(const std::string& path);
    std::string Path() const;
    bool Known(const std::string& address, int port);
    // False when the entry could not be written (it is still kept for this process).
    bool Remember(const std::string& address, int port, const std::string& deviceId);
    // Drops every entry of this process (tests); the file is left alone.
    void ForgetAllInMemory();

    static std::string Key(const std::string& address, int port);

private:
    explicit SrpMemory(const char* fileHead) : m_fileHead(fileHead) {}
    bool LoadLocked(std::string* content) const;
    mutable std::mutex m_mutex;
    std::string m_path;
    std::string m_memory;  // lines of this process when no file is set
    const char* m_fileHead;
};

}  // namespace bvnet
