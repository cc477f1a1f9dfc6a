#pragma once
// The channel parameter files of the recorder's cameras: an export asks the device for each
// channel's parameter block (message 429, "getIpcParam") and writes it byte for byte into a
// file; an import sends a file's bytes to the chosen channels ("setIpcParam"). The work runs
// on a thread of its own; results reach the window as sendResultSig on the GUI thread.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class bvDiskWorkThreadWrap;
class devBase;

class webWriteFile : public QObject
{
    Q_OBJECT
public:
    // The largest parameter block a file or an answer may hold.
    static constexpr int kMaxBlock = 0x60000;
    static constexpr int kReplySize = 2 * 1024 * 1024;
    static constexpr int kImportAnswerEvent = 1046;

    explicit webWriteFile(QObject *parent = nullptr);
    ~webWriteFile() override;

    // request: the page's "Data" ({"data": {...}}). Both return at once.
    void webWrite(const QJsonObject &request, int msgID, int message, int vendor, void *sdkDevice);
    void webRead(const QJsonObject &request, int msgID, int message, devBase *device);
    void stopWriteFile();

    // Writes the block of a device answer into the file; false (the file left empty) when the
    // answer holds none.
    static bool writeChFile(const QByteArray &reply, const QString &path);
    // The "Info" array of a file's bytes, each read as a signed byte.
    static QJsonArray infoOfBytes(const QByteArray &bytes);

signals:
    void sendResultSig(int msgID, const QJsonObject &data);
    void fileFishSig(int msgID, const QJsonObject &data);
    void chFileFishSig(int channel);

protected:
    void customEvent(QEvent *event) override;

private:
    void fileFishSlot(int msgID, const QJsonObject &data);
    void chFileFishSlot(int channel);
    void stopImport();

    bvDiskWorkThreadWrap *m_worker = nullptr;
    devBase *m_device = nullptr;
    unsigned m_asyncId = 0;
    void *m_asyncToken = nullptr;
    QJsonObject m_importResult;
};
