#include "sdkwrapper/brevanto/parampages/ConfigBackupPage.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"
#include "Common/JsonRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace parampages {

namespace {

constexpr char kBackupDefaultName[] = "/ipcParamPage";
constexpr size_t kBackupNameWidth = 32;

struct BackupBlockHeld : HeldState
{
    Record block;  // the last block exported, imported or given; kBlockSize bytes
};

struct BackupExportSink
{
    Record* block = nullptr;
    size_t received = 0;

    static void onData(const void* data, uint32_t length, void* user, uint32_t)
    {
        auto* s = static_cast<BackupExportSink*>(user);
        // A block the buffer cannot hold, or none, is ignored.
        if (!s || !data || length == 0 || length > CGetSetParam::kBlockSize)
            return;
        std::fill(s->block->begin(), s->block->end(), 0);
        std::memcpy(s->block->data(), data, length);
        s->received = length;
    }
};

struct BackupFileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using BackupFile = std::unique_ptr<std::FILE, BackupFileCloser>;

std::string backupText(const Json::Value& root, const char* key)
{
    const Json::Value& v = root.isObject() ? root[key] : Json::Value::nullSingleton();
    return v.isString() ? v.asString() : std::string();
}

// The file holds all of the data or is not there: the data goes into a file beside it that
// replaces it only once written and flushed, so a failed write or an ended process leaves the
// earlier file (or none) and never a part of a backup.
bool writeWhole(const std::string& path, const uint8_t* data, size_t length)
{
    std::string part = path + ".XXXXXX";
    const int fd = mkstemp(&part[0]);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool written = done == length && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

CGetSetParam::CGetSetParam() : ParamPage(161121) {}

Record CGetSetParam::buffer() const
{
    const BackupBlockHeld* h = held<BackupBlockHeld>();
    return h ? h->block : Record();
}

int CGetSetParam::ExpParam(const void* data, unsigned length)
{
    if (length > kBlockSize || (length && !data))
        return 0;
    BackupBlockHeld* h = held<BackupBlockHeld>();
    if (!h)
        h = &hold(std::make_unique<BackupBlockHeld>());
    h->block.assign(kBlockSize, 0);
    if (length)
        std::memcpy(h->block.data(), data, length);
    return 1;
}

std::string CGetSetParam::QueryAll(std::string data)
{
    Json::Value root;
    if (!bvcommon::json::parse(data, &root) || !root.isObject())
        return "err";
    const std::string name = backupText(root, "fileName");
    const std::string folder = backupText(root, "filePath");
    if (folder.empty())
        return "err";
    BackupBlockHeld* h = held<BackupBlockHeld>();
    if (!h)
        h = &hold(std::make_unique<BackupBlockHeld>());
    h->block.assign(kBlockSize, 0);
    BackupExportSink sink;
    sink.block = &h->block;
    BvNetExportParam p {};
    p.callback = &BackupExportSink::onData;
    p.userData = &sink;
    const int r = BvNetExportBackupNew(handle(), &p);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";
    // The data the head says, which must all have come after it: a block that is short of its
    // own head or length is an incomplete backup, not one to keep.
    size_t length = 0;
    if (!exportedLength(h->block.data(), sink.received, &length))
        return "err";
    const std::string path = folder + "/" + (name.empty() ? std::string(kBackupDefaultName) : name);
    return writeWhole(path, h->block.data() + kHeadSize, length) ? "suc" : "err";
}

bool CGetSetParam::exportedLength(const uint8_t* block, size_t received, size_t* length)
{
    if (!block || !length || received < kHeadSize || received > kBlockSize)
        return false;
    const int32_t said = int32_t(getU32(block + 4));
    if (said < 0 || size_t(said) > received - kHeadSize)
        return false;
    *length = size_t(said);
    return true;
}

int CGetSetParam::SaveAll(std::string data)
{
    Json::Value root;
    if (!parseSave(data, &root) || !root.isObject())
        return 0;
    const std::string path = backupText(root, "filePath");
    const std::string name = backupText(root, "fileName");
    // Only a file of this request is sent: never a block left by another request.
    if (path.empty() || name.empty())
        return 0;
    BackupFile in(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    if (!in || fstat(fileno(in.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    if (st.st_size < 0 || uint64_t(st.st_size) > kMaxData)
        return 0;
    const size_t size = size_t(st.st_size);
    Record block(kBlockSize, 0);
    std::memcpy(block.data() + 8, name.data(), std::min(name.size(), kBackupNameWidth - 1));
    size_t got = 0;
    while (got < size) {
        const size_t n = std::fread(block.data() + kHeadSize + got, 1, size - got, in.get());
        if (n == 0)
            break;
        got += n;
    }
    if (got != size)
        return 0;  // a file that changed or failed while read is not sent half
    putU32(block.data() + 4, uint32_t(size));
    putU32(block.data(), uint32_t(size) + uint32_t(kHeadSize));
    BackupBlockHeld* h = held<BackupBlockHeld>();
    if (!h)
        h = &hold(std::make_unique<BackupBlockHeld>());
    h->block = block;
    return saveAnswer(BvNetRemoteParamImportNew(handle(), block.data()));
}

}  // namespace parampages
