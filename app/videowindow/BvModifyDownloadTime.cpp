#include "videowindow/BvModifyDownloadTime.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

QString clockText(const QTime &t) { return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

QLabel *named(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

BvModifyDownloadTime::BvModifyDownloadTime(const QString &startText, const QString &endText, const QTime &lowerLimit,
                                           const QTime &upperLimit, bool editingStart, QWidget *parent)
    : Widget_DialogBase(parent), m_editingStart(editingStart), m_startText(startText), m_endText(endText),
      m_lower(lowerLimit), m_upper(upperLimit)
{
    setObjectName(QStringLiteral("BvModifyDownloadTime"));
    setWindowTitle(QStringLiteral("Form"));
    resize(305, 227);
    const QString lower = clockText(lowerLimit), upper = clockText(upperLimit);
    if (m_endText.isEmpty())
        m_endText = upper;
    m_start = QTime::fromString(m_startText, QStringLiteral("hh:mm:ss"));
    m_end = QTime::fromString(m_endText, QStringLiteral("hh:mm:ss"));

    auto *grid = new QGridLayout(this);
    auto *clip = new QHBoxLayout;
    clip->addWidget(named(LoadStringFromID(798), "label_3", this));
    clip->addWidget(named(m_startText, "label_StartTime", this));
    clip->addWidget(named(QStringLiteral("~"), "label_2", this));
    clip->addWidget(named(LoadStringFromID(799), "label_4", this));
    clip->addWidget(named(m_endText, "label_EndTime", this));
    grid->addLayout(clip, 0, 0);
    auto *edit = new QHBoxLayout;
    QLabel *which = named(LoadStringFromID(editingStart ? 798 : 799), "Timelabel", this);
    which->setMinimumSize(75, 25);
    m_edit = new QTimeEdit(this);
    m_edit->setObjectName(QStringLiteral("m_ptimeEdit"));
    m_edit->setMinimumSize(75, 25);
    m_edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_edit->setTime(editingStart ? m_start : m_end);
    m_range = named(editingStart ? QStringLiteral("%1~%2").arg(lower, m_endText)
                                 : QStringLiteral("%1~%2").arg(m_startText, upper),
                    "label", this);
    edit->addWidget(which);
    edit->addWidget(m_edit);
    edit->addWidget(m_range);
    grid->addLayout(edit, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {m_ok, cancel}) {
        b->setMinimumSize(75, 25);
        b->setObjectName(QStringLiteral("tablebtn"));
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const int id = refusal();
        if (id != 0) {
            Msg() << LoadStringFromID(id);
            return;
        }
        emit doneRequest(1, nullptr);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

QString BvModifyDownloadTime::getTime() const { return m_edit->time().toString(QStringLiteral("hh:mm:ss")); }

void BvModifyDownloadTime::SetTime(const QTime &t) { m_edit->setTime(t); }

int BvModifyDownloadTime::refusal() const
{
    const QTime t = m_edit->time();
    if (m_editingStart) {
        if (t < m_lower)
            return 1247;
        return t < m_end ? 0 : 1250;
    }
    if (t > m_start)
        return t <= m_upper ? 0 : 1248;
    return 1249;
}
