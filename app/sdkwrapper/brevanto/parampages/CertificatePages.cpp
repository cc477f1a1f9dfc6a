// The HTTPS pages that send certificate and key files: page 823 one file at a time, page 827
// a certificate and its key together. The files are read only when the operator chose them.
#include "sdkwrapper/brevanto/parampages/CertificatePages.h"

#include "sdkwrapper/brevanto/DeviceManager/ChosenFiles.h"

#include <cstring>
#include <unistd.h>

namespace parampages {

using namespace shapes;

namespace {

constexpr size_t kCertificateSize = 5144;
constexpr size_t kCertificateRoom = 5120;
constexpr size_t kHttpsFileSize = 10296;
constexpr size_t kHttpsFileRoom = 10240;

// The device's description of its installed files is shown as the device sent it.
constexpr Field kHttpsFile[] = {
    u8("HttpsEnable", 4), u8("FileType", 5), u8("FileExist", 6).present(), text("FileSize", 16, 40).kept(),
    text("Filebuff", 56, 10240).kept(),
};

struct File
{
    int fd = -1;
    uint64_t size = 0;
    explicit File(const std::string& path) { fd = open_chosen_file(path, &size); }
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return fd >= 0; }
};

}  // namespace

const FieldTable& SXHTTPS::fields()
{
    static const FieldTable t = table(kHttpsFile, kHttpsFileSize);
    return t;
}

SXHTTPS::SXHTTPS() : HeadPage(827, fields(), kCallbackCurrent) {}

int SXHTTPS::SaveAll(std::string data)
{
    HeadHeld* h = held<HeadHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record record = h->record;
    std::string bad;
    if (!apply(root, record, &bad))
        return refuse(bad);
    std::memset(record.data() + 16, 0, kHttpsFileSize - 16);
    const Json::Value cer = root.get("CerFile", Json::Value());
    const Json::Value key = root.get("KeyFile", Json::Value());
    if (!cer.isNull() && !key.isNull()) {
        std::string cerPath;
        std::string keyPath;
        if (!readText(cer, &cerPath) || !readText(key, &keyPath)) {
            refuse(cer.isString() ? "KeyFile" : "CerFile");
            return kNoFile;
        }
        const File c(cerPath);
        const File k(keyPath);
        if (!c.ok() || !k.ok()) {
            refuse(c.ok() ? "KeyFile" : "CerFile");
            return kNoFile;
        }
        if (c.size + k.size > kHttpsFileRoom)
            return kTooLong;
        putU32(record.data() + 16, uint32_t(c.size));
        putU32(record.data() + 20, uint32_t(k.size));
        // Never more than measured: a file that grew since is cut, one that shrank leaves zeros.
        const size_t first = read_chosen_file(c.fd, record.data() + 56, size_t(c.size));
        read_chosen_file(k.fd, record.data() + 56 + first, size_t(c.size + k.size) - first);
    }
    const int sdk = send(paramType(), &record, nullptr);
    return saveAnswer(sdk);
}

SendCertificate::SendCertificate() : ParamPage(823) {}

std::vector<FieldTable> SendCertificate::tables() const
{
    return {};
}

int SendCertificate::SaveAll(std::string data)
{
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isObject())
        return refuse("(root)");
    uint64_t kind = 0;
    uint64_t install = 0;
    std::string path;
    if (!readInteger(root.get("CerType", Json::Value()), &kind))
        return refuse("CerType");
    if (!readInteger(root.get("bInstall", Json::Value()), &install))
        return refuse("bInstall");
    Record record(kCertificateSize, 0);
    putU32(record.data(), uint32_t(kCertificateSize));
    putU32(record.data() + 4, uint32_t(kind));
    if (install) {
        if (!readText(root.get("filePath", Json::Value()), &path))
            return refuse("filePath");
        const File f(path);
        if (!f.ok())
            return refuse("filePath");
        if (f.size > kCertificateRoom)
            return 0;
        putU32(record.data() + 5128, uint32_t(f.size));
        read_chosen_file(f.fd, record.data() + 8, size_t(f.size));
    }
    return saveAnswer(send(823, &record, nullptr));
}

}  // namespace parampages
