// Backing up a 30 MiB face database, offscreen: the dialog's handling of the device's chunk
// answers (Base64 decoded, written to the local file, hashed as they pass) against a plain
// QCryptographicHash::Md5 over the same bytes plus one Base64 decode of each chunk. The device's
// side (making each answer) is not timed. Counters: ratio (dialog / plain), dialog_ms, plain_ms,
// held_MiB (the most the heap grew over its size before the backup while chunks passed, the
// answer in hand included).
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "face/FaceDatabaseChunks.h"
#include "faceui/BvFaceConfigBackupDataBaseDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QToolButton>

#include <malloc.h>

namespace {

constexpr int kSize = 30 * 1024 * 1024;
using Dialog = BvFaceConfigBackupDataBaseDialog;

double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

class OneDevice : public DeviceServicesNeutral
{
public:
    QList<DeviceIteminfo *> allDevices() override { return {&device}; }
    DeviceIteminfo device;
};

struct Fixture
{
    Fixture()
    {
        database.resize(kSize);
        quint32 x = 12345;
        for (int i = 0; i < kSize; ++i) {
            x = x * 1103515245u + 12345u;
            database[i] = char(x >> 24);
        }
        md5 = QString::fromLatin1(QCryptographicHash::hash(database, QCryptographicHash::Md5).toHex().toUpper());
        services.device.ID = 1;
        services.device.m_bLogined = true;
        DeviceObjectServices::install(static_cast<DeviceRegistryPort *>(&services));
        Dialog::seams().toast = [](int) {};
        Dialog::seams().send = [this](DeviceIteminfo *, const QJsonObject &msg) {
            request = msg.value("data").toObject();
            return true;
        };
    }
    QByteArray database;
    QString md5;
    OneDevice services;
    QJsonObject request;
    QTemporaryDir dir;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

QJsonObject answerOf(const QJsonObject &request, const Fixture &f)
{
    QJsonObject data{{"MsgId", request.value("MsgId")}};
    if (request.value("OpType").toInt() == 0) {
        data.insert("MD5", f.md5);
        data.insert("FileSize", kSize);
    } else {
        const int pos = request.value("Pos").toInt();
        const int size = request.value("Size").toInt();
        data.insert("Data", QString::fromLatin1(f.database.mid(pos, size).toBase64()));
        data.insert("Result", QJsonArray{0});
    }
    return QJsonObject{{"data", data}};
}

void BM_FaceDatabaseBackup(benchmark::State &state)
{
    Fixture &f = fixture();
    double dialogNs = 0, plainNs = 0, held = 0;
    for (auto _ : state) {
        const QString path = f.dir.filePath("backup.db");
        const double before = heapMiB();
        {
            Dialog dlg(&f.services.device);
            dlg.setOperateModel(Dialog::Backup);
            Dialog::seams().pickSavePath = [path] { return path; };
            QElapsedTimer t;
            t.start();
            dlg.selectButton()->click();
            dialogNs += t.nsecsElapsed();
            while (dlg.stage() != Dialog::Done && dlg.stage() != Dialog::Failed) {
                const QJsonObject answer = answerOf(f.request, f);
                t.restart();
                dlg.OnDBOperatRespondProcess(answer);
                dialogNs += t.nsecsElapsed();
                held = std::max(held, heapMiB() - before);
            }
            if (dlg.stage() != Dialog::Done)
                state.SkipWithError("backup failed");
        }
        // The plain work over the same chunks.
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (int pos = 0; pos < kSize; pos += FaceDatabaseChunks::kChunk) {
            const QByteArray text = f.database.mid(pos, FaceDatabaseChunks::kChunk).toBase64();
            QElapsedTimer t;
            t.start();
            const QByteArray bytes = QByteArray::fromBase64(text);
            hash.addData(bytes);
            plainNs += t.nsecsElapsed();
        }
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(hash.result());
        plainNs += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["dialog_ms"] = dialogNs / n / 1e6;
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["ratio"] = dialogNs / plainNs;
    state.counters["held_MiB"] = held;
}

}  // namespace

BENCHMARK(BM_FaceDatabaseBackup)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
