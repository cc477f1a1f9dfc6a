#pragma once
// The device objects of the face tests on the simulator: one over the face-parameter channel
// (web mode 2), one over the HTTP API (web mode 0), each with its own face client, the shared
// client and the failure texts recorded.
#include "common/WebLogin.h"
#include "devices/DeviceObjectFixture.h"

#include "devices/DeviceObjectServices.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>

namespace face_client_sim_test {

using device_object_test::DeviceObjectTest;


inline QString hourAgo(int secs) { return QDateTime::currentDateTimeUtc().addSecs(secs).toString("yyyy-MM-dd hh:mm:ss"); }

inline QJsonObject envelope(const char *type, QJsonObject data) { return QJsonObject{{"msgType", type}, {"data", data}}; }

class FaceClientSimTest : public DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        bvtest::deviceServices().sendHumanFaceParamFn = [](DeviceIteminfo *dev, const char *text, int length) {
            return dev->conn()->sendHumanFaceParam(dev->faceParamSession(), text, length);
        };
        FaceOperateObj::installDeviceHooks();
        FaceOperateObj::toastHook() = [this](int id) { toasts.append(id); };
        shared = std::make_unique<FaceOperateObj>(QString(), nullptr);
        FaceOperateObj::setShared(shared.get());
    }
    void TearDown() override
    {
        DeviceObjectTest::TearDown();
        FaceOperateObj::setShared(nullptr);
        FaceOperateObj::toastHook() = nullptr;
        DeviceObjectServices::install(static_cast<DeviceFacePort *>(nullptr));
    }
    // A device over the face-parameter channel (web mode 2).
    DeviceIteminfo *channelDevice(bvtest::DevSim &sim, QStringList args)
    {
        DeviceIteminfo *d = loggedIn(sim, args << "--face-ops" << "--control");
        if (!d || !waitFor([&] { return d->faceParamSession() && d->m_faceLinkStatus.value("status") == "success"; }))
            return nullptr;
        return d;
    }
    // A device over the HTTP API (web mode 0): a web session, its own face client.
    DeviceIteminfo *webDevice(bvtest::DevSim &sim, QStringList args)
    {
        if (!sim.start(args << "--http-api" << "on" << "--http-port" << "0" << "--control"))
            return nullptr;
        auto *d = device(sim.port(), "123456");
        d->ID = 8;
        d->Name = QStringLiteral("side");
        d->m_HttpPort = httpPort(sim);
        d->m_strHttpIp = d->Address = "127.0.0.1";
        d->m_IsHttps = 0;
        d->DevType = 3;
        d->CreateConnection();
        d->m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(d);
        return bvtest::webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken) ? d : nullptr;
    }
    // Sends one request the way the pages do and waits for its answer or its failure.
    QJsonObject ask(DeviceIteminfo *d, const QString &path, const QJsonObject &request, bool *failed = nullptr)
    {
        FaceOperateObj *client = FaceOperateObj::ofDevice(d);
        QSignalSpy answers(client, &FaceOperateObj::FaceID_Req);
        QSignalSpy failures(client, &FaceOperateObj::Req_Failed);
        EXPECT_TRUE(FaceOperateObj::sendRequest(d, path, request, FaceOperateObj::kFaceSearchIndex));
        waitFor([&] { return answers.count() + failures.count() > 0; }, 30000);
        if (failed)
            *failed = failures.count() > 0;
        return answers.isEmpty() ? QJsonObject() : answers.at(0).at(0).toJsonObject().value("data").toObject();
    }
    // A face search of the last hour on channels 0 and 1, its whole list and the last 30 by id.
    struct Found
    {
        int count = -1;
        QList<qint64> ids;
        QList<qint64> pageIds;
        int pictures = 0;
    };
    // The hour before `end` (now by default); a caller that searches the same hour again passes
    // its own end, since captures keep coming and old ones leave a moving hour.
    Found searchLastHour(DeviceIteminfo *d, const QDateTime &end = QDateTime::currentDateTimeUtc())
    {
        Found f;
        const auto text = [](const QDateTime &t) { return t.toUTC().toString("yyyy-MM-dd hh:mm:ss"); };
        const QJsonObject count = ask(d, "/API/AI/SnapedFaces/Search",
                                      envelope("AI_searchSnapedFaces", {{"MsgId", "FaceID_searchSnapedFaces_VMS"},
                                                                        {"StartTime", text(end.addSecs(-3600))},
                                                                        {"EndTime", text(end)},
                                                                        {"Chn", QJsonArray{0, 1}},
                                                                        {"Similarity", -1}}));
        f.count = count.value("Count").toInt(-1);
        const QJsonObject list = ask(d, "/API/AI/SnapedFaces/GetByIndex",
                                     envelope("AI_getSnapedFaces", {{"MsgId", "FaceID_getSnapedFaces_VMS"},
                                                                    {"StartIndex", 0},
                                                                    {"Count", f.count},
                                                                    {"SimpleInfo", 1}}));
        QJsonArray pageIds;
        const QJsonArray all = list.value("SnapedFaceInfo").toArray();
        for (int i = 0; i < all.size(); ++i) {
            f.ids << all.at(i).toObject().value("UUId").toVariant().toLongLong();
            if (i >= all.size() - 30)
                pageIds.append(all.at(i).toObject().value("UUId"));
        }
        const QJsonObject page = ask(d, "/API/AI/SnapedFaces/GetById",
                                     envelope("AI_getSnapedFacesById", {{"MsgId", "FaceID_getSnapedFacesById_VMS"},
                                                                        {"UUIds", pageIds},
                                                                        {"WithFaceImage", 1}}));
        for (const QJsonValue &v : page.value("SnapedFaceInfo").toArray()) {
            f.pageIds << v.toObject().value("UUId").toVariant().toLongLong();
            const QImage pic = QImage::fromData(QByteArray::fromBase64(v.toObject().value("FaceImage").toString().toLatin1()));
            f.pictures += pic.isNull() ? 0 : 1;
        }
        return f;
    }

    std::unique_ptr<FaceOperateObj> shared;
    QList<int> toasts;
};

}  // namespace face_client_sim_test
