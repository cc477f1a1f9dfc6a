#pragma once
// The advertising pictures of the bound scenario device: listed, fetched one after another
// into a local map (name -> the Base64 text as the device sent it, never decoded here), added
// and deleted. The scenario host owns the store, tells it how to reach the device and how to
// show and end its waiting dialog, and hands it the replies of the image requests (118 to 121)
// that passed its failure gate. After every change the store gives the asking image manager a
// copy of its map.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class bvSceneImageStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kListIndex = 118;
    static constexpr int kImageIndex = 119;
    static constexpr int kAddIndex = 120;
    static constexpr int kDeleteIndex = 121;
    static constexpr int kTimeoutSec = 30;
    // What the device may send: names in one list, and the Base64 text of one picture (a
    // picture file of at most 2 MiB, as the image manager lets one in).
    static constexpr int kMaxListNames = 64;
    static constexpr int kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kMaxBase64 = (kMaxPictureBytes + 2) / 3 * 4;

    // ready: the device is bound, logged in and online; post: sends one ImageManage request
    // (false when the device has no HTTP client); openWait / closeWait: the host's one waiting
    // dialog (openWait runs it modally).
    struct Host
    {
        std::function<bool()> ready;
        std::function<bool(int index, const QJsonObject &body)> post;
        std::function<void(QWidget *parent)> openWait;
        std::function<void()> closeWait;
    };
    explicit bvSceneImageStore(Host host, QObject *parent = nullptr);

    static QString path() { return QStringLiteral("/API/AI/Scenario/CC/Config/ImageManage"); }

    QMap<QString, QByteArray> images() const { return m_imageMap; }
    QStringList pending() const { return m_imageNameList; }

    // A request from the set-up page (widget: the image manager, null for a silent fetch).
    void getImage(QWidget *widget);
    void addImage(const QString &name, const QString &data, QWidget *widget);
    void deleteImages(const QStringList &names, QWidget *widget);
    void getSingleImage();

    // The replies, after the host's failure gate.
    void analysisGetNameList(const QJsonObject &reply);
    void analysisGetImage(const QJsonObject &reply);
    void analysisAddImage(const QJsonObject &reply);
    void analysisDeleteImage(const QJsonObject &reply);

private:
    static QJsonObject body(const QJsonObject &data);
    bool readyOrSay();
    void handOver();
    void finishFetch();
    void fail(const QJsonObject &reply);

    Host m_host;
    QMap<QString, QByteArray> m_imageMap;
    QStringList m_imageNameList;
    QPointer<QWidget> m_imageWidget;
    QString m_addImageName;
    QByteArray m_addImageData;
};
