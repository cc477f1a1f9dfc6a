/*
 * Turns generated or prebuilt media into in-memory records and passes them through the record-file
 * classes and the ffmpeg tools, so tests can compare what went in with what comes out. A record is
 * a 40-byte header followed by its payload. Clips, the tone and the temporary folders are held in
 * function-local statics, so they last until the process ends. Failures show up as empty results,
 * false or -1 rather than assertions, which leaves the checking to the calling test.
 */
#include "RecordFileTestSupport.h"
#include "common/TestMedia.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rectest {

namespace {
QTemporaryDir &mediaDir()
{
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

std::string tempDir()
{
    // QTemporaryDir deletes its folder when destroyed, so the objects are kept here while tests
    // still use the paths.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.emplace_back(new QTemporaryDir);
    return dirs.back()->path().toStdString();
}

int writeInChildUnderFileLimit(const std::string &path, uint64_t limit,
                               const std::function<int(CBaseRecordFile &)> &write, bool batched)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The default action of SIGXFSZ would kill the child at the limit; ignored, the write
        // returns an error that the record file can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(2);
        auto file = CreateRecordFileByName(path.c_str());
        if (file)
            file->SetBatchedWrites(batched);
        if (!file || file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
            _exit(2);
        // _exit skips static destructors, which would delete temporary folders the parent still
        // uses. It also skips the destructor of `file`, so `write` must close the file itself
        // where that matters.
        _exit(write(*file));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const Clip &videoClip(const std::string &codec)
{
    // Map nodes do not move, so returned references stay valid as other codecs are added. A clip
    // that could not be made is cached too, with no frames.
    static std::map<std::string, Clip> cache;
    auto it = cache.find(codec);
    if (it != cache.end())
        return it->second;
    Clip c;
    c.format = codec;
    c.rawPath = bvtest::prebuiltMedia(bvtest::clipName(codec, 320, 240, 25, 60, "testsrc"));
    bool ok = !c.rawPath.empty();
    if (!ok) {
        c.rawPath = mediaDir().path().toStdString() + "/" + codec + ".bin";
        ok = bvclip::makeClip(c.rawPath, codec, 320, 240, 25, 60);
    }
    if (ok) {
        for (const auto &f : bvclip::readClip(c.rawPath))
            c.frames.push_back(f.record);
    }
    return cache.emplace(codec, std::move(c)).first->second;
}

std::vector<Record> alawFrames(int count, bool blockHeader, uint64_t base)
{
    static Record pcm;
    if (pcm.empty()) {
        QString path = QString::fromStdString(bvtest::prebuiltMedia("tone.al"));
        if (path.isEmpty()) {
            path = mediaDir().path() + "/tone.al";
            runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000",
                               "-t", "10", "-c:a", "pcm_alaw", "-f", "alaw", path});
        }
        FILE *f = std::fopen(path.toLocal8Bit().constData(), "rb");
        if (f) {
            uint8_t buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                pcm.insert(pcm.end(), buf, buf + n);
            std::fclose(f);
        }
    }
    std::vector<Record> out;
    const uint32_t block = blockHeader ? 164 : 160;
    // Stops early when the tone runs out: the 10 s generated here are 80000 bytes, enough for 500
    // frames.
    for (int i = 0; i < count && size_t(i + 1) * 160 <= pcm.size(); ++i) {
        Record r(40 + block, 0);
        std::memcpy(r.data(), "BvFm", 4);
        r[4] = 'A';
        r[5] = 1;
        // Only the low byte is set, so the number wraps to 0 at frame 256.
        r[8] = uint8_t(i);
        r[12] = uint8_t(block);
        const uint64_t t = base + uint64_t(i) * 20000;
        // Both times are little-endian microseconds, absolute at 16 and relative to `base` at 24.
        // Frame 3 is 60000 (0xEA60) after `base`, so bytes 24 and 25 are 0x60 and 0xEA.
        for (int k = 0; k < 8; ++k) {
            r[16 + k] = uint8_t(t >> (8 * k));
            r[24 + k] = uint8_t((t - base) >> (8 * k));
        }
        r[32] = 0x40;  // 8000 Hz
        r[33] = 0x1F;
        r[36] = 1;
        r[37] = 16;
        r[38] = uint8_t(block);
        uint8_t *p = r.data() + 40;
        if (blockHeader) {
            p[0] = 0;
            p[1] = 1;
            p[2] = 0x50;
            p[3] = 0;
            p += 4;
        }
        std::memcpy(p, pcm.data() + size_t(i) * 160, 160);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Record> interleave(const std::vector<Record> &a, const std::vector<Record> &b)
{
    std::vector<Record> out;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // On equal times the record from `a` goes first: times 0, 40000 in `a` and 0, 20000 in `b`
        // give a0, b0, b20000, a40000.
        if (j >= b.size() || (i < a.size() && timeOf(a[i]) <= timeOf(b[j])))
            out.push_back(a[i++]);
        else
            out.push_back(b[j++]);
    }
    return out;
}

bool writeFile(const std::string &path, const std::vector<Record> &frames, bool batched)
{
    auto file = CreateRecordFileByName(path.c_str());
    if (file)
        file->SetBatchedWrites(batched);
    if (!file || file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
        return false;
    bool ok = true;
    for (const Record &r : frames) {
        int size = int(r.size());
        if (write_standard_frame(file.get(), r.data(), size) < 0)
            ok = false;
    }
    // Close comes first in the condition so that it runs even after a failed write.
    return file->Close() == 0 && ok;
}

std::vector<Record> readAll(CBaseRecordFile &file)
{
    std::vector<Record> out;
    Record buf(2 * 1024 * 1024 + 40);
    for (;;) {
        // ReadFrame takes the capacity in `size` and leaves the record's length there, so it is
        // reset before each call.
        int size = int(buf.size());
        if (file.ReadFrame(buf.data(), size) != 0)
            break;
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

int runTool(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    // A program that reads standard input sees its end at once instead of waiting until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList frameMd5s(const QString &path, const QString &inputFormat)
{
    QStringList args = {"-nostdin", "-loglevel", "error"};
    if (!inputFormat.isEmpty())
        args << "-f" << inputFormat;
    // The input format has to stand before -i, or ffmpeg would apply it to the output.
    args << "-i" << path << "-map" << "0:v" << "-f" << "framemd5" << "-";
    QByteArray out;
    if (runTool("ffmpeg", args, &out) != 0)
        return {};
    QStringList md5s;
    for (const QByteArray &line : out.split('\n')) {
        // Skips the muxer's header lines and the empty piece after the last newline; the hash is
        // the last comma-separated field of the others.
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        md5s << QString::fromLatin1(line.split(',').last().trimmed());
    }
    return md5s;
}

}  // namespace rectest
