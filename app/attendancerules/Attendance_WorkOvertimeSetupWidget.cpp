#include "attendancerules/Attendance_WorkOvertimeSetupWidget.h"

#include "attendancerules/bvAttendanceScheduleFrame.h"
#include "attendancerules/AttendancePageKit.h"
#include "settings/BvAppSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using attendancekit::label;

namespace {

QIcon square(const QColor &c)
{
    QPixmap pm(20, 20);
    pm.fill(c);
    return QIcon(pm);
}

}  // namespace

Attendance_WorkOvertimeSetupWidget::Attendance_WorkOvertimeSetupWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Attendance_WorkOvertimeSetupWidget"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The grid's background colour, or the grey of the two editions that restyle it.
    QColor background(214, 226, 236);
    if (const BvAppSettings *settings = BvAppSettings::instance()) {
        if (settings->isEdition(81))
            background = QColor(119, 119, 119);
        else if (settings->isEdition(65))
            background = QColor(185, 185, 185);
    }
    pal.setColor(QPalette::Window, background);
    setPalette(pal);

    auto *top = new QVBoxLayout(this);
    top->addWidget(label(1748, "m_labGradeTitle", this));
    auto *grades = new QHBoxLayout;
    grades->addWidget(label(1724, "m_labGrade", this));
    for (int g = 0; g < 3; ++g) {
        m_chkGrade[g] = new QCheckBox(LoadStringFromID(1724 + g), this);
        m_chkGrade[g]->setObjectName(QStringLiteral("m_chkGrade%1").arg(g + 1));
        m_chkGrade[g]->setIcon(square(bvAttendanceScheduleFrame::gradeColor(g + 1)));
        grades->addWidget(m_chkGrade[g]);
    }
    grades->addStretch();
    top->addLayout(grades);

    m_grid = new bvAttendanceScheduleFrame(this);
    m_grid->setObjectName(QStringLiteral("scheduleFrame"));
    m_grid->setMinimumSize(600, 310);
    m_grid->setMaximumSize(800, 310);
    top->addWidget(m_grid);

    top->addWidget(label(1749, "m_labMagnification", this));
    auto *ratios = new QGridLayout;
    for (int g = 0; g < 3; ++g) {
        QLabel *l = label(1724 + g, "", this);
        l->setObjectName(QStringLiteral("m_labGrade%1").arg(g + 1));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sBoxGrade[g] = new QDoubleSpinBox(this);
        m_sBoxGrade[g]->setObjectName(QStringLiteral("m_sBoxGrade%1").arg(g + 1));
        m_sBoxGrade[g]->setDecimals(1);
        m_sBoxGrade[g]->setRange(1.0, 99999999.9);
        m_sBoxGrade[g]->setSingleStep(0.1);
        m_sBoxGrade[g]->setValue(1.0);
        ratios->addWidget(l, 0, 2 * g);
        ratios->addWidget(m_sBoxGrade[g], 0, 2 * g + 1);
    }
    top->addLayout(ratios);

    top->addWidget(label(1750, "m_labWeekTitle", this));
    auto *methods = new QHBoxLayout;
    methods->addWidget(label(1751, "m_labCalculation", this));
    m_methods = new QButtonGroup(this);
    static const char *const names[4] = {"m_rBtnNormal", "m_rBtnGrade1", "m_rBtnGrade2", "m_rBtnGrade3"};
    static const int texts[4] = {1727, 1724, 1725, 1726};
    for (int i = 0; i < 4; ++i) {
        m_rBtn[i] = new QRadioButton(LoadStringFromID(texts[i]), this);
        m_rBtn[i]->setObjectName(QString::fromLatin1(names[i]));
        m_methods->addButton(m_rBtn[i], i);
        methods->addWidget(m_rBtn[i]);
    }
    m_rBtn[0]->setChecked(true);
    methods->addStretch();
    top->addLayout(methods);

    auto *save = new QHBoxLayout;
    m_btnSave = new QPushButton(LoadStringFromID(224), this);
    m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
    m_btnSave->setMinimumSize(60, 30);
    save->addStretch(2);
    save->addWidget(m_btnSave);
    save->addStretch(4);
    top->addLayout(save);
    top->addStretch();

    for (int g = 0; g < 3; ++g)
        connect(m_chkGrade[g], &QCheckBox::toggled, this, [this, g](bool on) { m_grid->initGradeData(g + 1, on); });
    connect(m_btnSave, &QPushButton::clicked, this, &Attendance_WorkOvertimeSetupWidget::saveDataReq);
}

void Attendance_WorkOvertimeSetupWidget::setGradeState(int grade, bool enabled)
{
    if (grade >= 1 && grade <= 3) {
        const QSignalBlocker block(m_chkGrade[grade - 1]);
        m_chkGrade[grade - 1]->setChecked(enabled);
    }
    m_grid->setGradeState(grade, enabled);
}

bool Attendance_WorkOvertimeSetupWidget::getGradeState(int grade) const
{
    return grade >= 1 && grade <= 3 && m_chkGrade[grade - 1]->isChecked();
}

void Attendance_WorkOvertimeSetupWidget::setScheduleData(int grade, int day, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return;
    m_grid->setData(grade, day, parts.at(0).toDouble(), parts.at(1).toDouble());
}

QString Attendance_WorkOvertimeSetupWidget::getScheduleData(int grade, int day) const
{
    double s = 0, e = 0;
    m_grid->getData(grade, day, s, e);
    return QStringLiteral("%1-%2").arg(QString::number(s, 'g', 6), QString::number(e, 'g', 6));
}

void Attendance_WorkOvertimeSetupWidget::setGradeMagnification(int grade, double ratio)
{
    if (grade >= 1 && grade <= 3)
        m_sBoxGrade[grade - 1]->setValue(ratio);
}

double Attendance_WorkOvertimeSetupWidget::getGradeMagnification(int grade) const
{
    return grade >= 1 && grade <= 3 ? m_sBoxGrade[grade - 1]->value() : 0;
}

void Attendance_WorkOvertimeSetupWidget::setCalculationMethod(int method)
{
    if (method >= 0 && method <= 3)
        m_rBtn[method]->setChecked(true);
}

int Attendance_WorkOvertimeSetupWidget::getCalculationMethod() const
{
    return m_methods->checkedId();
}

void Attendance_WorkOvertimeSetupWidget::forward(QMouseEvent *event)
{
    QMouseEvent copy(event->type(), event->localPos() - QPointF(m_grid->pos()), event->windowPos(), event->screenPos(),
                     event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(m_grid, &copy);
}

void Attendance_WorkOvertimeSetupWidget::mousePressEvent(QMouseEvent *event)
{
    forward(event);
}

void Attendance_WorkOvertimeSetupWidget::mouseReleaseEvent(QMouseEvent *event)
{
    forward(event);
}

void Attendance_WorkOvertimeSetupWidget::mouseMoveEvent(QMouseEvent *event)
{
    forward(event);
}
