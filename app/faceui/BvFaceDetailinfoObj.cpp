#include "faceui/BvFaceDetailinfoObj.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "attendance/BvPersonData.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(25);
    return l;
}

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

BvFaceDetailinfoObj::BvFaceDetailinfoObj(const BvPersonData *person, QWidget *parent) : Widget_DialogBase(parent)
{
    setupUi();
    if (person)
        fill(*person);
}

BvFaceDetailinfoObj::~BvFaceDetailinfoObj() = default;

void BvFaceDetailinfoObj::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFaceDetailinfoObj"));
    resize(425, 493);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    auto *column = new QVBoxLayout;
    auto *upper = new QGridLayout;
    auto *lower = new QGridLayout;
    lower->setVerticalSpacing(5);
    column->addLayout(upper);
    column->addLayout(lower);
    outer->addLayout(column, 0, 0);

    m_labMname = label(this, "m_labMname");
    m_labGroupName = label(this, "m_labGroupName");
    m_labGroupName->setMinimumSize(0, 0);
    m_labMsex = label(this, "m_labMsex");
    m_labMage = label(this, "m_labMage");
    m_labMcountry = label(this, "m_labMcountry");
    m_labMnation = label(this, "m_labMnation");
    m_labMnative = label(this, "m_labMnative");
    m_labMnative->setMinimumSize(100, 25);
    m_labMidcode = label(this, "m_labMidcode");
    m_labMidcode->setMinimumSize(100, 25);
    m_labMoccupation = label(this, "m_labMoccupation");
    m_labMphone = label(this, "m_labMphone");
    m_labMemail = label(this, "m_labMemail");
    m_labMresidence = label(this, "m_labMresidence");
    m_labMremark = label(this, "m_labMremark");
    m_labMremark->setMinimumSize(0, 0);

    m_pLineName = field(this, "m_pLineName");
    m_pLineGroupName = field(this, "m_pLineGroupName");
    m_pComboSexEditPage = field(this, "m_pComboSexEditPage");
    m_pLineAge = field(this, "m_pLineAge");
    m_pLineCountry = field(this, "m_pLineCountry");
    m_pLineNation = field(this, "m_pLineNation");
    m_pLineNative = field(this, "m_pLineNative");
    m_pLineIDcode = field(this, "m_pLineIDcode");
    m_pLineOccupation = field(this, "m_pLineOccupation");
    m_pLinePhone = field(this, "m_pLinePhone");
    m_pLineEmail = field(this, "m_pLineEmail");
    m_pLineResidence = field(this, "m_pLineResidence");
    m_pTextRemark = field(this, "m_pTextRemark");

    const struct {
        QGridLayout *grid;
        QLabel *label;
        QLineEdit *field;
        int textId;
    } rows[] = {
        {upper, m_labMname, m_pLineName, 761},
        {upper, m_labGroupName, m_pLineGroupName, 489},
        {upper, m_labMsex, m_pComboSexEditPage, 1035},
        {upper, m_labMage, m_pLineAge, 1036},
        {upper, m_labMcountry, m_pLineCountry, 1037},
        {upper, m_labMnation, m_pLineNation, 1038},
        {upper, m_labMnative, m_pLineNative, 1039},
        {lower, m_labMidcode, m_pLineIDcode, 1041},
        {lower, m_labMoccupation, m_pLineOccupation, 1042},
        {lower, m_labMphone, m_pLinePhone, 1040},
        {lower, m_labMemail, m_pLineEmail, 907},
        {lower, m_labMresidence, m_pLineResidence, 1346},
        {lower, m_labMremark, m_pTextRemark, 1044},
    };
    for (const auto &r : rows) {
        const int row = r.grid->rowCount() == 1 && !r.grid->itemAtPosition(0, 0) ? 0 : r.grid->rowCount();
        r.grid->addWidget(r.label, row, 0);
        r.grid->addWidget(r.field, row, 1);
        r.label->setText(LoadStringFromID(r.textId));
        // Nothing is ever read back from the form, so every field, the age too, is for reading.
        r.field->setReadOnly(true);
    }
}

QString BvFaceDetailinfoObj::groupName(quint64 deviceId, int groupId)
{
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices()) {
        if (!d || quint64(d->ID) != deviceId)
            continue;
        const auto it = d->m_faceGroupMap.constFind(groupId);
        return it == d->m_faceGroupMap.constEnd() ? QString() : it.value().value(QStringLiteral("Name")).toString();
    }
    return QString();
}

void BvFaceDetailinfoObj::fill(const BvPersonData &p)
{
    m_pLineName->setText(p.Name);
    m_pLineGroupName->setText(groupName(quint64(p.DeviceID), p.GrpId));
    m_pComboSexEditPage->setText(LoadStringFromID(p.Sex == 1 ? 1018 : 1017));
    m_pLineAge->setText(QString::number(p.Age, 10));
    m_pLineCountry->setText(p.Country);
    m_pLineNation->setText(p.Nation);
    m_pLineNative->setText(p.NativePlace);
    m_pLineIDcode->setText(p.IdCode);
    m_pLineOccupation->setText(p.Job);
    m_pLinePhone->setText(p.Phone);
    m_pLineEmail->setText(p.Email);
    m_pLineResidence->setText(p.Domicile);
    m_pTextRemark->setText(p.Remark);
}
