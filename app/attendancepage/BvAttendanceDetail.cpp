#include "attendancepage/BvAttendanceDetail.h"

#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendance.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include "base/ResFun.h"
#include "face/PreViewFaceListItem.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSToolButton.h"
#include "faceui/BvFaceDevBtn.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QTableView>

namespace {

// The calendar speaks the UI language (its id a single bit of the settings' language list).
QLocale::Language calendarLanguage()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    switch (settings ? settings->languageCurrent.value() : 1u) {
    case 2: case 65536: return QLocale::Chinese;
    case 4: return QLocale::Russian;
    case 8: return QLocale::German;
    case 16: return QLocale::Ukrainian;
    case 32: return QLocale::Italian;
    case 64: return QLocale::Greek;
    case 128: case 1024: return QLocale::Polish;
    case 256: return QLocale::French;
    case 512: return QLocale::Spanish;
    case 2048: return QLocale::Korean;
    case 4096: return QLocale::Turkish;
    case 8192: case 16384: return QLocale::Portuguese;
    case 32768: return QLocale::Dutch;
    case 131072: return QLocale::Japanese;
    default: return QLocale::English;
    }
}

int stateText(BvAttendanceDetail::State s)
{
    switch (s) {
    case BvAttendanceDetail::Normal: return 159;
    case BvAttendanceDetail::Late: return 1337;
    case BvAttendanceDetail::LeaveEarly: return 1338;
    default: return 1339;
    }
}

}  // namespace

BvAttendanceDetail::BvAttendanceDetail(BvAttendance *page, BvAttendanceTableModel *model, QWidget *parent)
    : QWidget(parent), m_page(page), m_model(model)
{
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("m_pDateTime"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->calendarWidget()->setLocale(QLocale(calendarLanguage(), QLocale::AnyCountry));
    auto tool = [this](const char *name, const char *picture, int tip) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMaximumSize(36, 36);
        b->setToolTip(LoadStringFromID(tip));
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 0, 0, 0, 0);
        return b;
    };
    m_prev = tool("m_pBtnPrevDay", "faceID/left", 1366);
    m_next = tool("m_pBtnNextDay", "faceID/right", 1365);
    auto *download = new SSToolButton(this);
    download->setObjectName(QStringLiteral("m_pBtnDownLoad"));
    download->setToolTip(LoadStringFromID(833));
    download->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/Download"), true), 3, 48, 6, 0);
    download->hide();  // downloading a capture is not offered
    connect(download, &QToolButton::clicked, this, [] { qDebug() << "ready download"; });
    auto *dateLabel = new QLabel(LoadStringFromID(1345), this);
    dateLabel->setObjectName(QStringLiteral("m_pLabDate"));
    m_name = new QLabel(this);
    const auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMinimumWidth(80);
        return e;
    };
    m_onTime = readOnly("m_pLineTimeOn");
    m_offTime = readOnly("m_pLineTimeOff");
    m_onStateLabel = readOnly("m_pLineStateOn");
    m_offStateLabel = readOnly("m_pLineStateOff");
    for (QLabel **l : {&m_pStateOn, &m_pStateOff}) {
        *l = new QLabel(this);
        (*l)->setMinimumWidth(54);
        (*l)->setMaximumHeight(22);
    }
    m_pStateOn->setObjectName(QStringLiteral("m_pStateOn"));
    m_pStateOff->setObjectName(QStringLiteral("m_pStateOff"));
    m_detailModel = BvAttendanceDetailTableModel::shared();
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);  // the play button's hover look
    m_table->setModel(m_detailModel);
    auto *delegate = new BvAttendanceDetailDelegate(m_table);
    m_table->setItemDelegate(delegate);
    int column = 0;
    for (int width : {100, 100, 160, 160, 80})
        m_table->setColumnWidth(column++, width);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // A tristate box over the first column's title checks every row or none.
    m_headerCheck = new QCheckBox(m_table->horizontalHeader()->viewport());
    m_headerCheck->setTristate(true);
    m_headerCheck->setMinimumSize(20, 20);
    m_headerCheck->setGeometry(6, 6, 20, 20);
    connect(delegate, &BvAttendanceDetailDelegate::playVideo, this, &BvAttendanceDetail::OnPlayVideo);
    connect(m_headerCheck, &QCheckBox::clicked, this, &BvAttendanceDetail::headerCheckBoxRsp);
    if (m_detailModel) {
        connect(this, &BvAttendanceDetail::headerViewStateChange, m_detailModel,
                &BvAttendanceDetailTableModel::headerViewStateToTable);
        connect(m_detailModel, &BvAttendanceDetailTableModel::checkStateToHeaderView, this,
                &BvAttendanceDetail::tableItemChangedRsp);
    }

    setFixedSize(700, 570);
    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    auto *infoTab = new BvFaceDevBtn(LoadStringFromID(1367), this);
    infoTab->setObjectName(QStringLiteral("m_pWidInfo"));
    auto *dutyTab = new BvFaceDevBtn(LoadStringFromID(1368), this);
    dutyTab->setObjectName(QStringLiteral("m_pWidDuty"));
    for (BvFaceDevBtn *t : {infoTab, dutyTab}) {
        t->setMinimumWidth(50);
        t->setCloseVisible(false);
        tabs->addWidget(t);
    }
    tabs->addStretch();
    outer->addLayout(tabs);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack, 1);
    connect(infoTab, &BvFaceDevBtn::btnClicked, this, &BvAttendanceDetail::openInfo);
    connect(dutyTab, &BvFaceDevBtn::btnClicked, this, &BvAttendanceDetail::openDuty);

    // The information page: the registered picture and the person's data, read only.
    auto *info = new QWidget(m_stack);
    info->setObjectName(QStringLiteral("m_Page1"));
    auto *infoRow = new QHBoxLayout(info);
    auto *middle = new QVBoxLayout;
    infoRow->addStretch(1);
    infoRow->addLayout(middle, 5);
    infoRow->addStretch(1);
    auto *upperRow = new QHBoxLayout;
    m_pFacePic = new BvFacePicWidget(info);
    m_pFacePic->setObjectName(QStringLiteral("m_pFacePic"));
    m_pFacePic->setMinimumSize(180, 200);
    upperRow->addWidget(m_pFacePic);
    auto field = [this, info](QGridLayout *grid, int row, const char *label, int text, const char *edit) {
        auto *l = new QLabel(LoadStringFromID(text), info);
        l->setObjectName(QLatin1String(label));
        auto *e = new QLineEdit(info);
        e->setObjectName(QLatin1String(edit));
        e->setReadOnly(true);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        m_info.insert(QLatin1String(edit), e);
        return e;
    };
    auto *upperGrid = new QGridLayout;
    upperGrid->setColumnStretch(0, 1);
    upperGrid->setColumnStretch(1, 3);
    field(upperGrid, 0, "m_pLabGroup", 1034, "m_pLineGroup");
    field(upperGrid, 1, "m_pLabName", 761, "m_pLineName");
    field(upperGrid, 2, "m_pLabAge", 1036, "m_pLineAge");
    field(upperGrid, 3, "m_pLabSex", 1035, "m_pLineSex");
    field(upperGrid, 4, "m_pLabCountry", 1037, "m_pLineCountry");
    field(upperGrid, 5, "m_pLabNationlity", 1038, "m_pLineNationality");
    upperRow->addLayout(upperGrid);
    middle->addLayout(upperRow, 1);
    auto *lowerGrid = new QGridLayout;
    lowerGrid->setVerticalSpacing(12);
    lowerGrid->setColumnStretch(0, 1);
    lowerGrid->setColumnStretch(1, 4);
    field(lowerGrid, 0, "m_pLabNativePlace", 1039, "m_pLineNative");
    field(lowerGrid, 1, "m_pLabIDCode", 1041, "m_pLineIDCode");
    field(lowerGrid, 2, "m_pLabOccupation", 1042, "m_pLineOccupa");
    field(lowerGrid, 3, "m_pLabPhoneNum", 1040, "m_pLinePhoneNum");
    field(lowerGrid, 4, "m_pLabEmail", 907, "m_pLineEmail");
    field(lowerGrid, 5, "m_pLabResidence", 1346, "m_pLineResidence")->setMaximumHeight(40);
    field(lowerGrid, 6, "m_pLabRemark", 1044, "m_pLineRemark")->setMaximumHeight(50);
    middle->addLayout(lowerGrid, 2);
    m_stack->addWidget(info);

    auto *duty = new QWidget(m_stack);
    duty->setObjectName(QStringLiteral("m_Page2"));
    m_stack->addWidget(duty);
    m_pFacePicOn = new BvFacePicWidget(duty);
    m_pFacePicOn->setObjectName(QStringLiteral("m_pFacePicOn"));
    m_pFacePicOff = new BvFacePicWidget(duty);
    m_pFacePicOff->setObjectName(QStringLiteral("m_pFacePicOff"));
    for (BvFacePicWidget *w : {m_pFacePicOn, m_pFacePicOff})
        w->setMinimumSize(120, 150);
    auto *columns = new QHBoxLayout(duty);
    auto *left = new QVBoxLayout;
    // One pane for the start of the day, one for its end: title and state picture, state, time,
    // the captured picture.
    const auto pane = [this, duty, left](const char *title, int text, QLabel *picture, QLineEdit *state, QLineEdit *time,
                                         BvFacePicWidget *face) {
        auto *grid = new QGridLayout;
        auto *head = new QLabel(LoadStringFromID(text), duty);
        head->setObjectName(QString::fromLatin1(title));
        grid->addWidget(head, 0, 0, 1, 2);
        grid->addWidget(picture, 0, 2);
        grid->addWidget(new QLabel(LoadStringFromID(1343), duty), 1, 0);
        grid->addWidget(state, 1, 1, 1, 2);
        grid->addWidget(new QLabel(LoadStringFromID(1344), duty), 2, 0);
        grid->addWidget(time, 2, 1, 1, 2);
        grid->addWidget(face, 3, 0, 1, 3);
        left->addLayout(grid);
    };
    pane("m_pLabOnDuty", 1340, m_pStateOn, m_onStateLabel, m_onTime, m_pFacePicOn);
    pane("m_pLabOffDuty", 1341, m_pStateOff, m_offStateLabel, m_offTime, m_pFacePicOff);
    columns->addLayout(left, 2);
    auto *g = new QGridLayout;
    columns->addLayout(g, 7);
    auto *dateBar = new QHBoxLayout;
    dateBar->addWidget(dateLabel);
    dateBar->addWidget(m_date);
    dateBar->addWidget(m_prev);
    dateBar->addWidget(m_next);
    dateBar->addStretch();
    dateBar->addWidget(download);
    g->addLayout(dateBar, 0, 0, 1, 3);
    g->addWidget(m_name, 1, 0, 1, 3);
    g->addWidget(m_table, 2, 0, 1, 3);

    m_stack->setCurrentIndex(0);  // opens on the information page
    connect(m_prev, &QToolButton::clicked, this, &BvAttendanceDetail::OnPrevious);
    connect(m_next, &QToolButton::clicked, this, &BvAttendanceDetail::OnNext);
    connect(m_date, &QDateEdit::dateChanged, this, &BvAttendanceDetail::OnDateChanged);

}

void BvAttendanceDetail::setRecords(const QList<QJsonObject> &chosen, const QList<QJsonObject> &stripPictures,
                                    const QList<QJsonObject> &snapped)
{
    m_chosen = chosen;
    m_stripPictures = stripPictures;
    m_snapped = snapped;
}

QJsonObject BvAttendanceDetail::getObject(const QList<QJsonObject> &list, qint64 id)
{
    for (const QJsonObject &o : list)
        if (o.value(QLatin1String("Id")).toVariant().toLongLong() == id)
            return o;
    return QJsonObject();
}

QJsonObject BvAttendanceDetail::getPicObj(const QList<QJsonObject> &list, const QVariant &value)
{
    for (const QJsonObject &o : list)
        if (o.value(QLatin1String("UUId")).toVariant() == value)
            return o;
    return QJsonObject();
}

void BvAttendanceDetail::openInfo() { m_stack->setCurrentIndex(0); }
void BvAttendanceDetail::openDuty() { m_stack->setCurrentIndex(1); }
int BvAttendanceDetail::shownPage() const { return m_stack->currentIndex(); }

QString BvAttendanceDetail::infoText(const char *field) const
{
    QLineEdit *e = m_info.value(QLatin1String(field));
    return e ? e->text() : QString();
}

bool BvAttendanceDetail::hasRegisteredPicture() const { return m_pFacePic->hasPicture(); }
bool BvAttendanceDetail::hasOnDutyPicture() const { return m_pFacePicOn->hasPicture(); }
bool BvAttendanceDetail::hasOffDutyPicture() const { return m_pFacePicOff->hasPicture(); }

void BvAttendanceDetail::setInputs(const QList<QDate> &days, long long personId, int dayIndex)
{
    m_days = days;
    m_personId = personId;
    m_index = qBound(0, dayIndex, qMax(0, days.size() - 1));
}

QString BvAttendanceDetail::onDutyTimeText() const { return m_onTime->text(); }
QString BvAttendanceDetail::offDutyTimeText() const { return m_offTime->text(); }

void BvAttendanceDetail::showState(QLineEdit *field, State s)
{
    static const char *const pictures[] = {"faceID/attendance_normal", "faceID/attendance_late", "faceID/attendance_leaveearly",
                                           "faceID/attendance_absence"};
    field->setText(LoadStringFromID(stateText(s)));
    QLabel *picture = field == m_onStateLabel ? m_pStateOn : m_pStateOff;
    picture->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(pictures[s]), true)));
    picture->setProperty("statePicture", QLatin1String(pictures[s]));
}

void BvAttendanceDetail::cleanWid()
{
    m_onTime->clear();
    m_offTime->clear();
    m_pFacePicOn->setPicture(QByteArray());
    m_pFacePicOff->setPicture(QByteArray());
    const bool rest = m_model && m_model->restWeekdays.contains(shownDay().dayOfWeek());
    m_onState = m_offState = rest ? Normal : Absent;
    showState(m_onStateLabel, m_onState);
    showState(m_offStateLabel, m_offState);
}

void BvAttendanceDetail::updateData()
{
    if (m_days.isEmpty())
        return;
    const QDate day = shownDay();
    {
        const QSignalBlocker block(m_date);
        m_date->setDate(day);
    }
    m_rows.clear();
    const BvAttendanceObj *rec = m_model ? m_model->getAttendanceForId(m_personId) : nullptr;
    m_name->setText(rec ? rec->name + QStringLiteral(" / ") + rec->groupName : QString());
    // A person no longer among the chosen ones, or without a picture in the strip, keeps the
    // window as it was: only the date moves.
    const QJsonObject person = getObject(m_chosen, m_personId);
    if (person.isEmpty())
        return;
    {
        auto set = [this](const char *field, const QString &text) { m_info.value(QLatin1String(field))->setText(text); };
        set("m_pLineGroup", rec ? rec->groupName : QString());
        set("m_pLineName", rec ? rec->name : QString());
        set("m_pLineAge", QString::number(person.value(QLatin1String("Age")).toInt()));
        const QJsonValue sex = person.value(QLatin1String("Sex"));
        if (sex.isDouble() && sex.toInt() == 0)
            set("m_pLineSex", LoadStringFromID(1017));
        else if (sex.isDouble() && sex.toInt() == 1)
            set("m_pLineSex", LoadStringFromID(1018));
        const struct { const char *field, *key; } texts[] = {
            {"m_pLineCountry", "Country"}, {"m_pLineNationality", "Nation"}, {"m_pLineNative", "NativePlace"},
            {"m_pLineIDCode", "IdCode"},   {"m_pLineOccupa", "Job"},         {"m_pLinePhoneNum", "Phone"},
            {"m_pLineEmail", "Email"},     {"m_pLineResidence", "Domicile"}, {"m_pLineRemark", "Remark"}};
        for (const auto &t : texts)
            set(t.field, person.value(QLatin1String(t.key)).toString());
    }
    const QJsonObject picture = getObject(m_stripPictures, m_personId);
    if (picture.isEmpty())
        return;
    m_pFacePic->setPicture(QByteArray::fromBase64(picture.value(QLatin1String("Image1")).toString().toLatin1()));
    if (m_detailModel) {
        m_detailModel->setInfo(m_personId, day, m_device, m_model);
        for (int r = 0; r < m_detailModel->rowCount(); ++r)
            m_rows.append(*m_detailModel->row(r));
    }
    cleanWid();
    if (m_rows.isEmpty() || !m_model)
        return;
    const BvAttendanceDetailObj &first = m_rows.first();
    m_onTime->setText(first.startTime.toString(QStringLiteral("hh:mm:ss")));
    auto background = [this](const QVariant &uuid) {
        return QByteArray::fromBase64(getPicObj(m_snapped, uuid).value(QLatin1String("Background")).toString().toLatin1());
    };
    m_pFacePicOn->setPicture(background(first.uuid));
    m_onState = first.startTime.time() > m_model->onDutyTime ? Late : Normal;
    if (m_rows.size() == 1) {
        m_offState = Absent;
    } else {
        const BvAttendanceDetailObj &last = m_rows.last();
        m_offTime->setText(last.endTime.toString(QStringLiteral("hh:mm:ss")));
        m_pFacePicOff->setPicture(background(last.uuid));
        m_offState = last.endTime.time() < m_model->offDutyTime ? LeaveEarly : Normal;
    }
    showState(m_onStateLabel, m_onState);
    showState(m_offStateLabel, m_offState);
}

void BvAttendanceDetail::OnPrevious()
{
    if (m_index <= 0)
        return;
    --m_index;
    updateData();
}

void BvAttendanceDetail::OnNext()
{
    if (m_index + 1 >= m_days.size())
        return;
    ++m_index;
    updateData();
}

void BvAttendanceDetail::OnDateChanged(const QDate &d)
{
    const int i = m_days.indexOf(d);
    if (i >= 0)
        m_index = i;
    else
        Msg() << LoadStringFromID(1349);
    updateData();
}

void BvAttendanceDetail::headerCheckBoxRsp()
{
    if (m_headerCheck->checkState() == Qt::PartiallyChecked)
        m_headerCheck->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_headerCheck->checkState() == Qt::Checked ? 2 : 0);
}

void BvAttendanceDetail::tableItemChangedRsp(int state)
{
    const QSignalBlocker block(m_headerCheck);
    m_headerCheck->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void BvAttendanceDetail::OnPlayVideo(int row)
{
    if (m_page && row >= 0 && row < m_rows.size())
        m_page->playVideo(m_rows.at(row));
}
