/*
 * Keeps a local map of the device's pictures in step with it by posting requests and acting on the
 * replies. A fetch is a chain: getImage asks for the names, analysisGetNameList queues them, and
 * analysisGetImage stores one picture and has getSingleImage ask for the next until the queue is
 * empty. Adding and deleting take one request and one reply, and the map changes only after the
 * device has answered. The fetch queue also holds the names being deleted, so the two must not
 * overlap.
 */
#include "aiscene/bvSceneImageStore.h"

#include "aiscene/bvSceneImageWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>

namespace {
// A missing or non-string result reads as an empty string and so counts as a failure.
bool success(const QJsonObject &reply) { return reply.value(QLatin1String("result")).toString() == QLatin1String("success"); }
QString reason(const QJsonObject &reply) { return reply.value(QLatin1String("reason")).toString(); }
}  // namespace

bvSceneImageStore::bvSceneImageStore(Host host, QObject *parent) : QObject(parent), m_host(std::move(host)) {}

QJsonObject bvSceneImageStore::body(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

bool bvSceneImageStore::readyOrSay()
{
    if (m_host.ready && m_host.ready())
        return true;
    Msg() << LoadStringFromID(1310);
    return false;
}

void bvSceneImageStore::handOver()
{
    // The QPointer turns null if the image manager is destroyed during a request; the cast then
    // gives null and the map just stays here.
    if (auto *w = qobject_cast<bvSceneImageWidget *>(m_imageWidget.data()))
        w->getImageMap(m_imageMap);
}

void bvSceneImageStore::finishFetch()
{
    // A silent fetch ends here too, though it opened no dialog, so closeWait has to accept that.
    m_host.closeWait();
    Msg() << LoadStringFromID(1793);
}

void bvSceneImageStore::fail(const QJsonObject &reply)
{
    m_host.closeWait();
    Msg() << reason(reply);
}

void bvSceneImageStore::getImage(QWidget *widget)
{
    if (!readyOrSay())
        return;
    m_imageWidget = widget;
    m_imageMap.clear();
    // Posted before openWait, because that call is modal and the replies are to arrive while it
    // runs.
    m_host.post(kListIndex, body(QJsonObject{{QStringLiteral("operate"), QStringLiteral("GetImageList")}}));
    if (widget)
        m_host.openWait(widget);
}

void bvSceneImageStore::analysisGetNameList(const QJsonObject &reply)
{
    if (!success(reply)) {
        fail(reply);
        return;
    }
    m_imageNameList.clear();
    const QJsonArray list = reply.value(QLatin1String("data")).toObject().value(QLatin1String("image_list")).toArray();
    for (const QJsonValue &v : list) {
        // With 64 names kept, a 65th entry stops the loop with a warning; a list of exactly 64
        // ends without one.
        if (m_imageNameList.size() >= kMaxListNames) {
            qWarning() << "scene image list cut at" << kMaxListNames << "of" << list.size() << "names";
            break;
        }
        if (v.isString() && !v.toString().isEmpty())
            m_imageNameList << v.toString();
    }
    if (m_imageNameList.isEmpty()) {
        finishFetch();
        return;
    }
    getSingleImage();
}

void bvSceneImageStore::getSingleImage()
{
    if (!readyOrSay())
        return;
    if (m_imageNameList.isEmpty())
        return;
    const QString name = m_imageNameList.takeFirst();
    m_host.post(kImageIndex, body(QJsonObject{{QStringLiteral("operate"), QStringLiteral("GetImageData")},
                                              {QStringLiteral("image_name"), name}}));
}

void bvSceneImageStore::analysisGetImage(const QJsonObject &reply)
{
    const QString result = reply.value(QLatin1String("result")).toString();
    // A picture the device no longer has is skipped and the chain goes on; other failures end the
    // fetch but keep the pictures that have arrived.
    const bool missing = result == QLatin1String("failed") && reason(reply) == QLatin1String("Image not exist!");
    if (result == QLatin1String("success")) {
        const QJsonObject data = reply.value(QLatin1String("data")).toObject();
        const QString name = data.value(QLatin1String("image_name")).toString();
        const QString text = data.value(QLatin1String("image_data")).toString();
        // A picture larger than any the manager lets in is not kept (nor shown).
        if (name.isEmpty() || text.size() > kMaxBase64) {
            qWarning() << "scene image refused:" << name.left(64) << text.size() << "bytes";
        } else {
            m_imageMap.insert(name, text.toLatin1());
            handOver();
        }
    } else if (!missing) {
        fail(reply);
        return;
    }
    // With three names, the first two replies each ask for the next one, and the third finds the
    // queue empty and ends the fetch. A refused or missing picture takes this path too.
    if (m_imageNameList.isEmpty())
        finishFetch();
    else
        getSingleImage();
}

void bvSceneImageStore::addImage(const QString &name, const QString &data, QWidget *widget)
{
    if (name.isEmpty() || data.isEmpty() || !widget)
        return;
    if (!readyOrSay())
        return;
    // Kept until the reply, since analysisAddImage fills the map from these two members and not
    // from the reply.
    m_addImageName = name;
    m_addImageData = data.toLatin1();
    m_imageWidget = widget;
    m_host.post(kAddIndex, body(QJsonObject{{QStringLiteral("operate"), QStringLiteral("AddImage")},
                                            {QStringLiteral("image_name"), name},
                                            {QStringLiteral("image_data"), data}}));
    m_host.openWait(widget);
}

void bvSceneImageStore::analysisAddImage(const QJsonObject &reply)
{
    m_host.closeWait();
    if (!success(reply)) {
        Msg() << LoadStringFromID(1283);
        return;
    }
    m_imageMap.insert(m_addImageName, m_addImageData);
    handOver();
    Msg() << LoadStringFromID(1282);
}

void bvSceneImageStore::deleteImages(const QStringList &names, QWidget *widget)
{
    if (!widget || names.isEmpty())
        return;
    if (!readyOrSay())
        return;
    m_imageNameList = names;
    m_imageWidget = widget;
    m_host.post(kDeleteIndex, body(QJsonObject{{QStringLiteral("operate"), QStringLiteral("DeleteImage")},
                                               {QStringLiteral("image_list"), QJsonArray::fromStringList(names)}}));
    m_host.openWait(widget);
}

void bvSceneImageStore::analysisDeleteImage(const QJsonObject &reply)
{
    m_host.closeWait();
    if (!success(reply)) {
        Msg() << LoadStringFromID(1427);
        return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    QString message;
    // The reply holds a result text under each name. For a.jpg and b.jpg the message becomes two
    // lines, such as a.jpg:Delete success! and b.jpg:File not exist!, and both pictures leave the
    // map.
    for (const QString &name : m_imageNameList) {
        const QString text = data.value(name).toString();
        message += name + QLatin1Char(':') + text + QLatin1Char('\n');
        // A file the device does not have counts as deleted; with other texts the picture stays in
        // the map.
        if (text == QLatin1String("Delete success!") || text == QLatin1String("File not exist!"))
            m_imageMap.remove(name);
    }
    m_imageNameList.clear();
    message.chop(1);
    Msg() << message;
    handOver();
}
