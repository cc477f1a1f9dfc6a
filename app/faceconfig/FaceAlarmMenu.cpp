#include "faceconfig/FaceAlarmMenu.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/PreViewFaceList.h"
#include "faceui/AddFaceToGrpWidget.h"
#include "faceui/FaceItemInfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QDateTime>

namespace FaceAlarmMenu {

namespace {

void toast(int textId) { FaceItemInfo::toastHook() ? FaceItemInfo::toastHook()(textId) : PlaybackEnv::toast(textId); }

void modify(DeviceIteminfo *dev, const QJsonObject &alarm)
{
    auto *dlg = new FaceItemInfo(FaceItemInfo::Modify, dev, alarm);
    dlg->InitModifyWidget();
    if (FaceItemInfo::runFrame()(dlg, LoadStringFromID(768)) == 1)
        toast(1013);
}

void showInfo(DeviceIteminfo *dev, const QJsonObject &alarm, int mode, bool matched)
{
    auto *dlg = new FaceItemInfo(mode, dev, alarm);
    dlg->InitShowInfoWidget(matched);
    FaceItemInfo::runFrame()(dlg, LoadStringFromID(1011));
}

void addToGroup(DeviceIteminfo *dev, const QJsonObject &alarm)
{
    auto *chooser = new AddFaceToGrpWidget(dev);
    int group = -1;
    QObject::connect(chooser, &AddFaceToGrpWidget::doneRequest, chooser, [chooser, &group](int r, QObject *) {
        if (r == 1)
            group = chooser->getGrpId();
    });
    if (FaceItemInfo::runFrame()(chooser, LoadStringFromID(767)) != 1 || group < 0)
        return;
    auto *dlg = new FaceItemInfo(FaceItemInfo::AddTo, dev, alarm);
    dlg->InitAddToWidget(group);
    if (FaceItemInfo::runFrame()(dlg, QString()) == 1)
        toast(1014);
}

void playback(DeviceIteminfo *dev, const QJsonObject &alarm)
{
    QList<bvChannelData *> channels;
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->getChsForDev(quint64(dev->ID), channels, alarm.value(QStringLiteral("Chn")).toInt(), 2);
    bvChannelData *channel = channels.value(0);
    if (!channel) {
        toast(154);
        return;
    }
    // The right is checked at each press: it may have been taken since the alarm came.
    if (!PlaybackEnv::mayPlay(channel)) {
        toast(255);
        return;
    }
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(
        qint64(alarm.value(QStringLiteral("StartTime")).toVariant().toULongLong()), Qt::UTC);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(
        qint64(alarm.value(QStringLiteral("EndTime")).toVariant().toULongLong()), Qt::UTC);
    auto *player = new Widget_Playback_Fisheye(nullptr, 1);
    player->setObjectName(QStringLiteral("faceAlarmPlayer"));
    player->setFixedSize(1027, 768);
    QObject::connect(player, &Widget_Playback_Fisheye::getRecSuccess, player, [player](bool found) {
        if (!found) {
            player->deleteLater();
            return;
        }
        auto *frame = new Dialog_Base(player, LoadStringFromID(427), nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        frame->activateWindow();
        frame->raise();
    });
    // The list resumes its feed at once; the search goes on by itself.
    player->searchRecFile(channel, 0, begin, end);
}

bool mayChangeFaces()
{
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionFaceOP();
}

}  // namespace

void install()
{
    PreViewFaceList::MenuActions &a = PreViewFaceList::menuActions();
    a.modify = &modify;
    a.showInfo = &showInfo;
    a.addToGroup = &addToGroup;
    a.playback = &playback;
    a.mayChangeFaces = &mayChangeFaces;
}

}  // namespace FaceAlarmMenu
