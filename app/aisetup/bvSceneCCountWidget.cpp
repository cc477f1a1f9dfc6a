/*
 * Sets up the counting rule of one channel over a live picture. The constructor asks the device
 * for the allowed ranges; that reply triggers the request for the current values, and their reply
 * fills the form and starts the stream. Edits are gathered in m_valueMap under the channel's key,
 * and Save sends them back. Pictures take a path of their own: pictureCb thins, decodes and scales
 * them off the GUI thread, then posts them to the page, where recvPixmap swaps them in for the
 * next paint.
 */
#include "aisetup/bvSceneCCountWidget.h"

#include "aisetup/AiPageSupport.h"

#include "aisetup/LivePicture.h"
#include "aisetup/bvSetupWidget.h"
#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "rulegeom/RuleGeometry.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimeEdit>

#include <chrono>

namespace {

// Used twice: the stream is asked to keep this gap, and pictureCb checks it again.
constexpr int kScenePictureGapMs = 201;
const QEvent::Type kScenePictureEvent = QEvent::Type(QEvent::registerEventType());

// The steady clock does not jump when the system time is changed, so the picture gap stays right.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void toastFailure(const QString &text) { Msg().setMsg(text, 0, false); }
void toastSuccess(const QString &text) { Msg().setMsg(text, 1, false); }

}  // namespace

// Static like pictureCb, which can so read both values without touching a page that belongs to the
// GUI thread. They are atomic because two threads use them.
std::atomic<qint64> bvSceneCCountWidget::s_oldtime{0};
// Width in the upper 16 bits, height in the lower: 640 x 360 is 640 * 65536 + 360 = 41943400. A
// single value means that a reader never pairs a new width with an old height.
std::atomic<quint32> bvSceneCCountWidget::s_pictureSize{0};

// The order matters: init and createConnect use the widgets that buildForm makes, and the replies
// must be connected before the first request goes out.
bvSceneCCountWidget::bvSceneCCountWidget(DeviceIteminfo *device, int channel, QWidget *parent, BvEquipmentModel *registry)
    : BvCountingRulePage(parent), ui(std::make_unique<Ui>()), m_channel(channel), m_curDev(device), m_registry(registry)
{
    // The channel is counted from 0 but the key from 1: channel 0 is "CH1". Both m_rangeMap and
    // m_valueMap are looked up with this key.
    m_curChannel = QStringLiteral("CH%1").arg(m_channel + 1);
    m_pixmap = QPixmap();  // sized by the first paint
    buildForm();
    init();
    createConnect();
    sendHttpReq(kRangeCode);
}

bvSceneCCountWidget::~bvSceneCCountWidget()
{
    // Cut first, so that no reply reaches the page while it is being taken apart.
    if (m_replies)
        disconnect(m_replies);
    stopStream();
    stopWaitDialog();
}

void bvSceneCCountWidget::buildForm()
{
    Ui &f = *ui;
    setObjectName(QStringLiteral("bvSceneCCountWidget"));
    resize(1300, 700);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont small = font();
    small.setPointSize(9);
    setFont(small);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(5, 0, 0, 0);
    auto combo = [this](const char *name) {
        BvXPComboBox *c = formCombo(name);
        c->setMinimumSize(120, 35);
        return c;
    };
    auto timeEdit = [this](const char *name) {
        auto *t = new QTimeEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setMinimumSize(120, 35);
        t->setButtonSymbols(QAbstractSpinBox::NoButtons);
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return t;
    };
    f.m_LabCCenable = formLabel("m_LabCCenable");
    f.m_BtnCCenable = formSwitch("m_BtnCCenable");
    f.m_BtnCCenable->setFrameShape(QFrame::StyledPanel);
    f.m_BtnCCenable->setFrameShadow(QFrame::Raised);
    auto *switchRow = new QHBoxLayout;
    switchRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    switchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    switchRow->addWidget(f.m_BtnCCenable);
    switchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addWidget(f.m_LabCCenable, 0, 0);
    grid->addLayout(switchRow, 0, 1);
    f.m_LabCCtype = formLabel("m_LabCCtype");
    f.m_CombCCtype = combo("m_CombCCtype");
    f.m_LabCCsensitivity = formLabel("m_LabCCsensitivity");
    f.m_CombCCsensitivity = combo("m_CombCCsensitivity");
    f.m_LabCCruleType = formLabel("m_LabCCruleType");
    f.m_CombCCruleType = combo("m_CombCCruleType");
    f.m_LabCCstartTime = formLabel("m_LabCCstartTime");
    f.m_TimeCCstartTime = timeEdit("m_TimeCCstartTime");
    f.m_TimeCCstartTime->setMinimumTime(QTime(0, 0, 0));
    f.m_LabCCendTime = formLabel("m_LabCCendTime");
    f.m_TimeCCendTime = timeEdit("m_TimeCCendTime");
    f.m_LabCCdynamic = formLabel("m_LabCCdynamic");
    f.m_CombCCdynamic = combo("m_CombCCdynamic");
    const std::pair<QLabel *, QWidget *> rows[] = {{f.m_LabCCtype, f.m_CombCCtype},         {f.m_LabCCsensitivity, f.m_CombCCsensitivity},
                                                   {f.m_LabCCruleType, f.m_CombCCruleType}, {f.m_LabCCstartTime, f.m_TimeCCstartTime},
                                                   {f.m_LabCCendTime, f.m_TimeCCendTime},   {f.m_LabCCdynamic, f.m_CombCCdynamic}};
    // Row 0 holds the switch, so the six pairs take rows 1 to 6 and the buttons follow in row 8.
    int r = 1;
    for (const auto &row : rows) {
        grid->addWidget(row.first, r, 0);
        grid->addWidget(row.second, r, 1);
        ++r;
    }
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    f.m_BtnCCRemove = formButton("m_BtnCCRemove", QSize(85, 35));
    f.m_BtnCCsave = formButton("m_BtnCCsave", QSize(85, 35));
    for (QPushButton *b : {f.m_BtnCCRemove, f.m_BtnCCsave}) {
        // Both buttons end up with the same object name, so a lookup by name cannot tell them
        // apart; use the ui pointers.
        b->setObjectName(QStringLiteral("tablebtn"));  // the style sheet's class of table buttons
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 8, 1);

    f.m_labHint = formLabel("m_labHint");
    f.m_labHint->setFont(small);
    f.m_labHint->setAlignment(Qt::AlignCenter);
    outer->addItem(new QSpacerItem(20, 70, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    outer->addLayout(grid, 1, 0);
    outer->addItem(new QSpacerItem(761, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    outer->addWidget(f.m_labHint, 3, 0);
    outer->addItem(new QSpacerItem(20, 239, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    // Spare height is shared 1 to 4 between the rows above and below the form, and column 1 takes
    // the spare width, which keeps the form at the left.
    outer->setRowStretch(0, 1);
    outer->setRowStretch(4, 4);
    outer->setColumnStretch(1, 1);
}

void bvSceneCCountWidget::init()
{
    const Ui &f = *ui;
    setTexts({{f.m_LabCCenable, 75},     {f.m_LabCCtype, 1629},   {f.m_LabCCsensitivity, 1625}, {f.m_LabCCruleType, 1610},
              {f.m_LabCCstartTime, 267}, {f.m_LabCCendTime, 77},  {f.m_LabCCdynamic, 1594},     {f.m_BtnCCRemove, 1047},
              {f.m_BtnCCsave, 224}});
    f.m_labHint->hide();
    f.m_labHint->setStyleSheet(QStringLiteral("QLabel{font-size:15px;}"));
    f.m_labHint->setWordWrap(true);
    // Nothing can be edited until updateCCInterface has filled in the device's values.
    setWidgetEnable(false);
}

void bvSceneCCountWidget::createConnect()
{
    const Ui &f = *ui;
    if (m_curDev)
        m_replies = connect(m_curDev.data(), &DeviceIteminfo::sendHttpObjSigSceneCountWidget, this, &bvSceneCCountWidget::HttpRespSlot);
    if (m_registry)
        connect(m_registry.data(), &BvEquipmentModel::delDevForVMSOpReq, this, QOverload<quint64>::of(&bvSceneCCountWidget::stopStream));
    // activated fires only for a choice made by the user, so filling the list in updateCCInterface
    // does not write a rule type into m_valueMap.
    connect(f.m_CombCCruleType, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ruleTypeChange(ui->m_CombCCruleType->itemText(index)); });
    connect(f.m_BtnCCRemove, &QPushButton::clicked, this, [this] {
        if (m_bSelected) {
            deleteRect();
            update();
        }
    });
    connect(f.m_BtnCCsave, &QPushButton::clicked, this, [this] {
        // A window that ends before it starts is not taken, but what is already stored (the line,
        // its zone and direction) still goes out.
        saveCCountChannelConfig();
        sendHttpReq(kSetCode);
    });
    // Queued, so recvPixmap runs from the event loop and not inside the emit.
    connect(this, &bvSceneCCountWidget::sendPicture, this, &bvSceneCCountWidget::recvPixmap, Qt::QueuedConnection);
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setInterval(90000);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        // With the dialog gone the wait is already over, and no failure must be shown.
        if (!m_waitDialog)
            return;
        stopWaitDialog();
        toastFailure(LoadStringFromID(378));
    });
}

void bvSceneCCountWidget::setWidgetEnable(bool enable)
{
    const Ui &f = *ui;
    f.m_BtnCCenable->setEnable(enable);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombCCtype, f.m_CombCCsensitivity, f.m_CombCCruleType, f.m_TimeCCstartTime,
                                                        f.m_TimeCCendTime, f.m_CombCCdynamic, f.m_BtnCCRemove, f.m_BtnCCsave})
        w->setEnabled(enable);
}

// The code picks the last part of the path and is also what HttpRespSlot tells replies apart by.
// Without a device or its http object nothing is sent, and no wait dialog opens that no reply
// would close.
void bvSceneCCountWidget::sendHttpReq(int code)
{
    if (!m_curDev || !m_curDev->http())
        return;
    const char *kind = code == kRangeCode ? "Range" : code == kGetCode ? "Get" : code == kSetCode ? "Set" : nullptr;
    if (!kind)
        return;
    qDebug() << "sendHttpReq:" << code << m_curDev->Name;
    // Only a save carries the edited values; the two reading requests send the plain request body.
    m_curDev->http()->postAPI(QStringLiteral("/API/AI/Setup/CrossCount/%1").arg(QLatin1String(kind)),
                              code == kSetCode ? getJsonObject() : requestBody(), code, 20, -1);
    if (code == kSetCode)
        startWaitDialog();
}

void bvSceneCCountWidget::HttpRespSlot(int index, QJsonObject obj, int res)
{
    // The signal belongs to the device and not to this page, so foreign codes are dropped. The
    // test relies on kRangeCode being the lowest and kSetCode the highest of the three.
    if (index < kRangeCode || index > kSetCode)
        return;
    if (res != 0 || obj.isEmpty()) {
        // A failed load replaces the form with a hint, as there is nothing to edit. A failed save
        // keeps the form, so the user's entries are not lost and can be sent again.
        if (index != kSetCode)
            refreshTimeOut();
        stopWaitDialog();
        toastFailure(LoadStringFromID(378));
        return;
    }
    if (index == kRangeCode) {
        analysisCCRange(obj);
        // The values are asked for only now, because updateCCInterface walks the ranges and looks
        // up a value for each.
        sendHttpReq(kGetCode);
    } else if (index == kGetCode) {
        analysisCCData(obj);
        updateCCInterface();
        startStream();
    } else {
        stopWaitDialog();
        if (obj.value(QStringLiteral("result")).toString() == QLatin1String("success"))
            toastSuccess(LoadStringFromID(225));
        else
            toastFailure(analysisRes(obj));
    }
}

QString bvSceneCCountWidget::analysisRes(const QJsonObject &reply)
{
    // A refusal without a list still says that the save failed.
    return bvSetupWidget::analysisRes(reply);
}

void bvSceneCCountWidget::analysisCCRange(const QJsonObject &reply)
{
    readRange(reply);
}

void bvSceneCCountWidget::analysisCCData(const QJsonObject &reply)
{
    readValues(reply, &BvCountingRulePage::countingValue);
}

// Leaves out m_labHint, which the callers show in place of the form.
void bvSceneCCountWidget::hideWidget()
{
    Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_LabCCenable, f.m_LabCCtype, f.m_LabCCsensitivity, f.m_LabCCruleType,
                                                        f.m_LabCCstartTime, f.m_LabCCendTime, f.m_LabCCdynamic, f.m_BtnCCenable,
                                                        f.m_CombCCtype, f.m_CombCCsensitivity, f.m_CombCCruleType, f.m_TimeCCstartTime,
                                                        f.m_TimeCCendTime, f.m_CombCCdynamic, f.m_BtnCCRemove, f.m_BtnCCsave})
        w->hide();
}

void bvSceneCCountWidget::refreshTimeOut()
{
    hideWidget();
    ui->m_labHint->setText(LoadStringFromID(378));
    ui->m_labHint->show();
    update();
}

// Fills the form from the range entry's keys, so a value without a range is not shown. The lists
// are appended to and never cleared: a second run on the same page would double their items.
void bvSceneCCountWidget::updateCCInterface()
{
    Ui &f = *ui;
    if (!m_rangeMap.contains(m_curChannel)) {
        hideWidget();
        f.m_labHint->setText(LoadStringFromID(1147));
        f.m_labHint->show();
        update();
        return;
    }
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    // A channel without values gives an empty entry here. The switch then shows off and the type
    // list its first item.
    const ValueEntry value = m_valueMap.value(m_curChannel);
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QVariant v = value.value(k);
        if (k == QLatin1String("switch")) {
            f.m_BtnCCenable->setBtnStatus(v.toBool());
        } else if (k == QLatin1String("iva_lines")) {
            // The order is fixed: index 0 stands for false and 1 for true, and
            // saveCCountChannelConfig reads the index back that way.
            f.m_CombCCdynamic->addItems({LoadStringFromID(70), LoadStringFromID(75)});
            f.m_CombCCdynamic->setCurrentIndex(v.toBool() ? 1 : 0);
        } else if (k == QLatin1String("type")) {
            // The count before an item is added is that item's index: if the second of three
            // matches, the count is 1 and pick becomes 1. Without a match the first item is
            // chosen, and an empty list gets -1.
            int pick = 0;
            for (const QJsonValue &item : it->value(QStringLiteral("items")).toArray()) {
                if (item.toString() == v.toString())
                    pick = f.m_CombCCtype->count();
                f.m_CombCCtype->addItem(countedText(item.toString()));
            }
            f.m_CombCCtype->setCurrentIndex(f.m_CombCCtype->count() ? pick : -1);
        } else if (k == QLatin1String("sensitivity")) {
            for (const QJsonValue &item : it->value(QStringLiteral("items")).toArray())
                f.m_CombCCsensitivity->addItem(QString::number(item.toInt()));
            // The list holds numbers as text, so the stored value is also compared as text; an
            // unknown one falls back to the first item.
            const int at = f.m_CombCCsensitivity->findText(v.toString(), Qt::MatchExactly);
            f.m_CombCCsensitivity->setCurrentIndex(at >= 0 ? at : 0);
        } else if (k == QLatin1String("rule_info")) {
            const QJsonObject rule = v.toJsonObject();
            const QJsonObject zone = rule.value(QStringLiteral("rule_rect")).toObject();
            bool full = true;
            // A missing member reads as 0, so a 0 in one of the eight coordinates marks the zone
            // as incomplete and m_midRect keeps what it had.
            for (int n = 1; n <= 4 && full; ++n)
                full = zone.value(QStringLiteral("x%1").arg(n)).toInt() != 0 && zone.value(QStringLiteral("y%1").arg(n)).toInt() != 0;
            if (full) {
                const QJsonObject line = rule.value(QStringLiteral("rule_line")).toObject();
                const QPoint a(line.value(QStringLiteral("x1")).toInt(), line.value(QStringLiteral("y1")).toInt());
                const QPoint b(line.value(QStringLiteral("x2")).toInt(), line.value(QStringLiteral("y2")).toInt());
                // The corners are kept relative to the line a-b, numbered from 0 here but from 1
                // in the JSON.
                for (int i = 0; i < 4; ++i)
                    RuleGeometry::toMidLineCoordinate(
                        a, b,
                        QPoint(zone.value(QStringLiteral("x%1").arg(i + 1)).toInt(), zone.value(QStringLiteral("y%1").arg(i + 1)).toInt()),
                        m_midRect[std::size_t(i)]);
            }
            for (const QJsonValue &item : it->value(QStringLiteral("rule_type")).toObject().value(QStringLiteral("items")).toArray())
                f.m_CombCCruleType->addItem(item.toString());
            f.m_CombCCruleType->setCurrentText(rule.value(QStringLiteral("rule_type")).toString());
        } else if (k == QLatin1String("start_time")) {
            f.m_TimeCCstartTime->show();
            f.m_TimeCCstartTime->setTime(QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss")));
        } else if (k == QLatin1String("end_time")) {
            f.m_TimeCCendTime->show();
            f.m_TimeCCendTime->setTime(QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss")));
        }
    }
    setWidgetEnable(true);
    update();
}

void bvSceneCCountWidget::ruleTypeChange(const QString &curType)
{
    // A channel the device did not serve gets an entry holding only its rule.
    auto entry = m_valueMap.find(m_curChannel);
    if (entry == m_valueMap.end())
        entry = m_valueMap.insert(m_curChannel, {});
    // toJsonObject returns a copy. It is changed and put back whole, so the other members of the
    // rule, such as its line and zone, survive.
    QJsonObject rule = entry->value(QStringLiteral("rule_info")).toJsonObject();
    rule.insert(QStringLiteral("rule_type"), curType);
    entry->insert(QStringLiteral("rule_info"), rule);
    update();
}

// Copies the form into the channel's entry; false means that the times were refused. A channel
// without an entry has nothing to copy and counts as done.
bool bvSceneCCountWidget::saveCCountChannelConfig()
{
    auto entry = m_valueMap.find(m_curChannel);
    if (entry == m_valueMap.end())
        return true;
    const Ui &f = *ui;
    // Checked before the first write, so a refusal leaves the entry as it was. 18:00:00 to
    // 08:00:00 is refused, while equal times pass.
    if (f.m_TimeCCstartTime->time() > f.m_TimeCCendTime->time()) {
        toastFailure(LoadStringFromID(484));
        return false;
    }
    // Only keys the entry already has are overwritten; none are added. rule_info is passed over
    // because ruleTypeChange has already stored the chosen type there.
    for (auto it = entry->begin(); it != entry->end(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("sensitivity"))
            *it = f.m_CombCCsensitivity->currentText();
        else if (k == QLatin1String("type"))
            *it = countedWord(f.m_CombCCtype->currentText());
        else if (k == QLatin1String("switch"))
            *it = f.m_BtnCCenable->getBtnStatus();
        else if (k == QLatin1String("iva_lines"))
            *it = f.m_CombCCdynamic->currentIndex() != 0;
        else if (k == QLatin1String("start_time"))
            *it = f.m_TimeCCstartTime->text();
        else if (k == QLatin1String("end_time"))
            *it = f.m_TimeCCendTime->text();
    }
    return true;
}

QJsonObject bvSceneCCountWidget::getJsonObject() const
{
    return writeValues(&BvCountingRulePage::countingSent);
}

void bvSceneCCountWidget::startWaitDialog() { aisetup::startModalWait(m_waitDialog, m_waitTimer, this); }

void bvSceneCCountWidget::stopWaitDialog() { aisetup::stopModalWait(m_waitDialog, m_waitTimer); }

void bvSceneCCountWidget::startStream()
{
    // Counting from the start makes the first picture wait a full gap too: one that comes 50 ms
    // later is dropped.
    if (m_stream.start(m_curDev, m_channel, this, &bvSceneCCountWidget::pictureCb, kScenePictureGapMs))
        s_oldtime = monotonicMs();
}

void bvSceneCCountWidget::stopStream() { m_stream.stop(m_curDev); }

// Takes the id of the device concerned; the id of another device leaves this page's stream
// running.
void bvSceneCCountWidget::stopStream(quint64 id)
{
    if (m_curDev && quint64(m_curDev->ID) == id)
        stopStream();
}

// Gets the page only as the opaque user pointer that startStream handed over, and uses it to look
// up the owner's id without reading through it. Each test that fails drops the picture, and the
// next one gets its own chance.
void bvSceneCCountWidget::pictureCb(const BvPlayPictureRecord *picture, void *user)
{
    if (!picture || !picture->bmp || picture->length <= 0)
        return;
    const qint64 now = monotonicMs();
    qint64 last = s_oldtime.load();
    // With the last picture at 1000 ms, one at 1150 is dropped and one at 1201 goes on. If two
    // calls read the same last time, the exchange lets just one of them through.
    if (now - last < kScenePictureGapMs || !s_oldtime.compare_exchange_strong(last, now))
        return;
    const BvDelivery::ReceiverId owner = devBase::sessionOwner(user);
    const quint32 size = s_pictureSize.load();
    const int w = int(size >> 16), h = int(size & 0xffff);
    // Before the first paint the picture area has no size: the picture shows nothing.
    if (!owner || w <= 0 || h <= 0)
        return;
    // Decoded and scaled here, off the GUI thread, so that painting only copies it.
    QImage image = LivePicture::fromBmp(picture->bmp, picture->length);
    if (image.isNull())
        return;
    // Stretched to the area without keeping its proportions; a picture that already fits skips the
    // costly scaling.
    if (image.size() != QSize(w, h))
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The picture travels as a QImage and becomes a QPixmap only in the posted function, since
    // pixmaps belong to the GUI thread. The cast holds because startStream names this page as the
    // owner.
    BvDelivery::post(owner, new QEvent(kScenePictureEvent), [image](QObject *page) {
        emit static_cast<bvSceneCCountWidget *>(page)->sendPicture(QPixmap::fromImage(image));
    });
}

// When several pictures are waiting, each replaces the one before, and Qt merges the update calls,
// so the paint shows the newest.
void bvSceneCCountWidget::recvPixmap(QPixmap pix)
{
    // A picture of another size (one from before a resize) is not taken: the area keeps its size.
    if (m_bFirstPaint || pix.size() != m_pixmap.size())
        return;
    m_pixmap = pix;
    update();
}
