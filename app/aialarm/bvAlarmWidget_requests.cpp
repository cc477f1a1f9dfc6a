// The AI alarm tab's device exchanges: request codes 9 to 40, their bodies, the reply routing,
// the waiting dialog and the copy of every setting to other devices.
#include "aialarm/bvAlarmWidget.h"

#include "aisetup/AiPageSupport.h"

#include "aialarm/AlarmDialogs.h"
#include "aialarm/bvalarmFDmodel.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "base/XmlLanguage.h"
#include "devices/httpObj.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace {

// Code -> function index of the linkage maps (codes 9..23 and 29..40), or -1.
int linkageFunction(int code)
{
    if (code >= 9 && code <= 23)
        return 1 + (code - 9) / 3;  // attribute, PVD, PID, LCD, cross counting
    if (code >= 29 && code <= 40)
        return 7 + (code - 29) / 3;  // CD, QD, LPD, RSD
    return -1;
}

int linkageKind(int code) { return code >= 29 ? (code - 29) % 3 : (code - 9) % 3; }

const char *const kLinkagePaths[] = {nullptr,        "AI/Alarm/AttributeDetect",
                                     "AI/Setup/PVD", "AI/Setup/PID",
                                     "AI/Setup/LCD", "AI/Setup/CrossCount",
                                     nullptr,        "AI/Setup/CD",
                                     "AI/Setup/QD",  "AI/Setup/LPD",
                                     "AI/Setup/RSD"};

QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

void failed(const QString &text) { Msg().setMsg(text, 0, false); }
void succeeded(const QString &text) { Msg().setMsg(text, 1, false); }

}  // namespace

QString bvAlarmWidget::requestPath(int code)
{
    static const char *const kinds[] = {"Range", "Get", "Set"};
    const int f = linkageFunction(code);
    if (f > 0)
        return QStringLiteral("/API/%1/%2")
            .arg(QLatin1String(kLinkagePaths[f]), QLatin1String(kinds[linkageKind(code)]));
    switch (code) {
    case 24:
        return QStringLiteral("/API/AI/FDAttendance/Range");
    case 25:
        return QStringLiteral("/API/AI/FDAttendance/Get");
    case 26:
        return QStringLiteral("/API/AI/FDAttendance/Set");
    case 27:
        return QStringLiteral("/API/AI/FDGroup/Get");
    case 28:
        return QStringLiteral("/API/AI/FDGroup/Modify");
    default:
        return QString();
    }
}

QJsonObject bvAlarmWidget::requestBody(int code) const
{
    const int f = linkageFunction(code);
    if (f > 0)
        return linkageKind(code) == 2
                   ? getJsonObject(f)
                   : envelope(QJsonObject{{QStringLiteral("page_type"), QStringLiteral("AlarmConfig")}});
    switch (code) {
    case 24:
    case 25:
        return envelope(QJsonObject());
    case 26:
        return getJsonObject(FaceAttendance);
    case 27:
        return envelope(QJsonObject{{QStringLiteral("TypeFlags"), 1},
                                    {QStringLiteral("DefaultVal"), 0},
                                    {QStringLiteral("WithInternal"), 0},
                                    {QStringLiteral("SimpleInfo"), 0}});
    case 28:
        return getJsonObject(FaceDetection);
    default:
        return QJsonObject();
    }
}

QJsonObject bvAlarmWidget::getJsonObject(int kind) const
{
    if (kind == FaceDetection)
        return aialarm::groupModifyBody(m_bCopying ? m_fdGroupValue : m_pFDModel->rows());
    if (kind == FaceAttendance)
        return aialarm::attendanceSetBody(m_faValue);
    return aialarm::linkageSetBody(valueMap(kind), LoadStringFromID(1573));
}

bool bvAlarmWidget::sendHttpReq(int code)
{
    if (!m_curDev || !m_curDev->http())
        return false;
    if (!m_curDev->m_bLogined || !m_curDev->isOnlineDev()) {
        failed(LoadStringFromID(1310));
        // No reply will come: a flag left set would turn the next unrelated reply into this one.
        m_bRefreshing = m_bSaving = false;
        return false;
    }
    const QString path = requestPath(code);
    if (path.isEmpty())
        return false;
    qDebug() << "bvAlarmWidget request" << code << "device" << m_curDev->ID;
    m_curDev->http()->postAPI(path, requestBody(code), code, kRequestTimeoutSec, -1);
    startWaitDialog();
    return true;
}

void bvAlarmWidget::startWaitDialog() { aisetup::startModalWait(m_waitDlg, *m_waitTimer, this); }

void bvAlarmWidget::stopWaitDialog() { aisetup::stopModalWait(m_waitDlg, *m_waitTimer); }

void bvAlarmWidget::refreshTimeOut()
{
    m_bRefreshing = false;
    stopWaitDialog();
    hideWidget();
    failed(LoadStringFromID(211));
    if (m_curType == FaceDetection) {
        m_pLaNopermission->setText(LoadStringFromID(378));
        m_pLaNopermission->show();
        m_stack->setCurrentIndex(0);
    } else if (m_curType == FaceAttendance) {
        // The attendance page says so itself rather than the linkage page.
        clearAttendancePage();
        m_pLaFAResHint->setText(LoadStringFromID(378));
        m_pLaFAResHint->show();
        m_stack->setCurrentIndex(2);
    } else if (m_curType >= 1 && m_curType < kFunctions) {
        showHintRow(378);
        m_stack->setCurrentIndex(1);
    }
}

void bvAlarmWidget::HttpRespSlot(int type, QJsonObject data, int res)
{
    qDebug() << "bvAlarmWidget reply" << type << "result" << res;
    if (res != 0 || data.isEmpty()) {
        if (m_bRefreshing)
            refreshTimeOut();
        if (m_bSaving) {
            m_bSaving = false;
            stopWaitDialog();
            failed(LoadStringFromID(378));
        }
        if (m_bCopying)
            copyDevRes(false);
        return;
    }
    if (type < 9 || type > 40)
        return;
    const int f = linkageFunction(type);
    const bool isRange = (f > 0 && linkageKind(type) == 0) || type == 24;
    const bool isGet = (f > 0 && linkageKind(type) == 1) || type == 25 || type == 27;
    if (isRange) {
        if (type == 24)
            aialarm::readAttendanceRange(m_faRange, data);
        else
            aialarm::readRange(m_ranges[f], data, LoadStringFromID(1573));
        sendHttpReq(type + 1);
        return;
    }
    if (isGet) {
        int page = 1;
        if (type == 25) {
            aialarm::readAttendance(m_faValue, data);
            page = 2;
        } else if (type == 27) {
            aialarm::readGroups(m_fdGroupValue, data);
            page = 0;
        } else {
            aialarm::readValues(m_values[f], data, LoadStringFromID(1573));
        }
        if (m_bCopying) {
            getNextHttp();
            return;
        }
        m_bRefreshing = false;
        if (page == 1)
            updateSharedInterface(m_curType, QString());
        else if (page == 2)
            updateFAInterface();
        else
            updateInterfacedetection(m_curType);
        m_stack->setCurrentIndex(page);
        stopWaitDialog();
        succeeded(LoadStringFromID(1348));
        return;
    }
    const bool ok = type == 28 ? aialarm::modifySucceeded(data) : aialarm::setSucceeded(data);
    if (m_bCopying) {
        if (ok)
            getNextHttp();
        else
            copyDevRes(false);
        return;
    }
    m_bSaving = false;
    stopWaitDialog();
    if (ok)
        succeeded(LoadStringFromID(225));
    else
        failed(LoadStringFromID(1171));
}

void bvAlarmWidget::copyDevToDevs()
{
    QListWidgetItem *current = m_pListGroup->currentItem() ? m_pListGroup->currentItem() : m_pListGroup->item(0);
    const QString source = current ? current->text() : QString();
    // The source is the device of the current row (by its ID), not the first row of its name.
    m_copySourceId = current ? quint64(current->type()) : 0;
    QStringList names;
    for (int r = 0; r < m_pListGroup->count(); ++r)
        names << m_pListGroup->item(r)->text();
    if (source.isEmpty() || names.size() < 2)
        return;
    std::unique_ptr<bvAlarmCopyWidget> content(new bvAlarmCopyWidget(nullptr));
    content->setItems(names, source, LoadStringFromID(1440));
    QString from;
    QStringList to;
    connect(content.get(), &bvAlarmCopyWidget::copyRequest, this, [&](const QString &f, const QStringList &t) {
        from = f;
        to = t;
    });
    runDialog(content.get(), LoadStringFromID(1577));
    content.reset();
    if (!from.isEmpty() && !to.isEmpty())
        startCopy(from, to);
    m_copySourceId = 0;
}

void bvAlarmWidget::startCopy(const QString &source, const QStringList &targets)
{
    // Devices are taken by the IDs their list rows carry: two devices of one name are two rows,
    // and only the ticked rows' devices are written; the source is never its own target. An
    // offline row carries no ID: it stays a target (ID 0), so the copy stops there and says so
    // instead of reporting a success it did not have.
    DeviceIteminfo *sourceDev = nullptr;
    m_copyDevIds.clear();
    m_copyDevNames.clear();
    // The row the copy was opened on names its device by ID; without one, the first row of the name.
    int sourceRow = -1;
    for (int r = 0; r < m_pListGroup->count() && sourceRow < 0; ++r) {
        const QListWidgetItem *item = m_pListGroup->item(r);
        if (item->text() == source && (!m_copySourceId || quint64(item->type()) == m_copySourceId))
            sourceRow = r;
    }
    for (int r = 0; r < m_pListGroup->count(); ++r) {
        const QListWidgetItem *item = m_pListGroup->item(r);
        DeviceIteminfo *d = item->type() ? deviceById(quint64(item->type())) : nullptr;
        if (r == sourceRow) {
            sourceDev = d;
        } else if (targets.contains(item->text()) && item->text() != source) {
            m_copyDevIds << (d ? quint64(d->ID) : 0);
            m_copyDevNames << item->text();
        }
    }
    if (!sourceDev || m_copyDevIds.isEmpty()) {
        failed(LoadStringFromID(1565));
        return;
    }
    m_bCopying = true;
    m_copyTarget.clear();
    m_restoreDev = m_curDev;
    attachDevice(sourceDev);
    m_reqQueue = {9, 12, 18, 15, 21, 29, 32, 35, 38, 24, 27};
    for (int i = 0; i < m_copyDevIds.size(); ++i)
        m_reqQueue << QList<int>{11, 14, 17, 20, 23, 31, 34, 37, 40, 26, 28};
    m_reqQueue << -1;
    getNextHttp();
}

void bvAlarmWidget::getNextHttp()
{
    if (m_reqQueue.isEmpty())
        return;
    const int code = m_reqQueue.takeFirst();
    if (code == -1) {
        copyDevRes(true);
        return;
    }
    if (code == 11) {
        const quint64 id = m_copyDevIds.isEmpty() ? 0 : m_copyDevIds.takeFirst();
        m_copyTarget = m_copyDevNames.isEmpty() ? QString() : m_copyDevNames.takeFirst();
        attachDevice(id ? deviceById(id) : nullptr);
    }
    // A request that cannot go out gets no reply: the copy ends as failed rather than waiting.
    if (!sendHttpReq(code))
        copyDevRes(false);
}

void bvAlarmWidget::copyDevRes(bool ok)
{
    // A failed copy names the device it stopped at: the targets before it hold the new settings,
    // those after it were not touched.
    const QString stoppedAt = ok ? QString() : m_curDev ? m_curDev->Name : m_copyTarget;
    m_copyTarget.clear();
    m_bCopying = false;
    m_reqQueue.clear();
    stopWaitDialog();
    attachDevice(nullptr);
    if (m_restoreDev) {
        const int row = aisetup::rowOfDevice(m_pListGroup, quint64(m_restoreDev->ID));
        m_restoreDev = nullptr;
        QListWidgetItem *found = row >= 0 ? m_pListGroup->item(row) : nullptr;
        if (found) {
            m_pListGroup->setCurrentItem(found);
            OnSingleClicked(found);
        } else {
            m_curType = 0;
            hideWidget();
            changeBtnState();
            m_pBtnFDRefresh->hide();
            m_stack->setCurrentIndex(0);
        }
    }
    if (ok)
        succeeded(LoadStringFromID(1564));
    else
        failed(stoppedAt.isEmpty() ? LoadStringFromID(1565)
                                   : LoadStringFromID(1565) + QStringLiteral(": ") + stoppedAt);
}
