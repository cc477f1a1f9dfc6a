#include "localplayback/LocalRecordExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalRecordExport {

QString freeSpaceText(quint64 mib)
{
    if (mib <= 1000)
        return QString::asprintf("%02dM", int(mib));
    return QString::asprintf("%0.2fG", double(mib) / 1024.0);
}

QString selectedSizeText(double mib)
{
    if (mib > 900)
        return QString::asprintf("%0.2fG", mib / 1024.0);
    return QString::asprintf("%0.2fM", mib);
}

int refusal(int chosen, bool allCopied, const QString &folder, quint64 freeMib, double chosenMib)
{
    if (chosen < 1)
        return 994;
    if (allCopied)
        return 995;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 1168;
    if (double(freeMib) <= chosenMib + 10.0)
        return 1169;
    return 0;
}

namespace {

// The kernel copies (copy_file_range, as cp does); where it cannot, 1-MiB reads and writes.
// QFile::copy moved 4 KiB a call, half the speed of cp.
bool copyWhole(const QString &source, const QString &target, const std::function<void(int)> &progress,
               const std::function<bool()> &stopped, bool *wasStopped)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    const qint64 total = ::fstat(in, &st) == 0 ? qint64(st.st_size) : 0;
    qint64 copied = 0;
    int shown = -1;
    // The percent reaches the caller when it changes: a large file's copy shows it moving.
    const auto advance = [&](qint64 n) {
        copied += n;
        const int percent = total > 0 ? int(qMin<qint64>(100, copied * 100 / total)) : 100;
        if (progress && percent != shown) {
            shown = percent;
            progress(percent);
        }
    };
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    bool kernel = true;
    std::vector<char> buffer;
    for (;;) {
        // A stop ends a large file's copy where it is, not after its last byte.
        if (stopped && stopped()) {
            *wasStopped = true;
            ok = false;
            break;
        }
        if (kernel) {
            // 16 MiB a call: small enough for the progress to move, large enough for the speed.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 24, 0);
            if (n > 0) {
                advance(n);
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                ok = false;
                break;
            }
            kernel = false;  // go on from where the kernel stopped
            buffer.resize(size_t(1) << 20);
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
        advance(n);
    }
    ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

}  // namespace

CopyResult copyInto(const QString &source, const QString &folder, QString *destination,
                    const std::function<void(int)> &progress, const std::function<bool()> &stopped)
{
    const QFileInfo src(source);
    const QString dest = QDir(folder).filePath(src.fileName());
    if (destination)
        *destination = dest;
    if (!src.exists())
        return CopyResult::Failed;
    if (QFileInfo(dest).exists() && QFileInfo(dest).canonicalFilePath() == src.canonicalFilePath())
        return CopyResult::SkippedOwnFolder;
    const QString part = dest + QStringLiteral(".part");
    QFile::remove(part);
    bool wasStopped = false;
    if (!copyWhole(source, part, progress, stopped, &wasStopped)) {
        QFile::remove(part);
        return wasStopped ? CopyResult::Stopped : CopyResult::Failed;
    }
    // Only a whole copy replaces an earlier file of that name.
    if (QFileInfo::exists(dest) && !QFile::remove(dest)) {
        QFile::remove(part);
        return CopyResult::Failed;
    }
    if (!QFile::rename(part, dest)) {
        QFile::remove(part);
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

}  // namespace LocalRecordExport
