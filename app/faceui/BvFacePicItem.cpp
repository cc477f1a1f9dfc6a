/*
 * Lays out one record as a small tile and answers clicks with the record's id. The constructor
 * reads the record once, through the same text methods that callers can use, and fills the labels;
 * nothing refreshes them later, so another record needs another tile. Selection lives in the
 * "selected" property alone, while the number and the check mark have setters of their own.
 */
#include "faceui/BvFacePicItem.h"

#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"
#include "face/PreViewFaceListItem.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// m_record is filled in the initialiser list because the text methods called below read from it.
BvFacePicItem::BvFacePicItem(const QJsonObject &record, int kind, QWidget *parent)
    : QFrame(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("facePicItem"));
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(132, 196);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(3, 3, 3, 3);
    lay->setSpacing(2);
    auto *top = new QHBoxLayout;
    m_check = new QCheckBox(this);
    top->addWidget(m_check);
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("facePicNumber"));
    top->addWidget(m_numberLabel);
    top->addStretch();
    // For other kinds m_compare stays null.
    if (kind == 0) {
        m_compare = new QToolButton(this);
        m_compare->setText(LoadStringFromID(800));
        m_compare->setToolTip(LoadStringFromID(800));
        top->addWidget(m_compare);
        connect(m_compare, &QToolButton::clicked, this, [this] { emit quickCompare(id()); });
    }
    lay->addLayout(top);
    m_pic = new BvFacePicWidget(this);
    m_pic->setMinimumSize(96, 112);
    m_pic->setPicture(FaceRecords::pictureBytes(FaceRecords::pictureText(record)));
    lay->addWidget(m_pic, 1);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    QStringList lines;
    // A kind 0 record with Chn 2 and Similarity 87 gives three lines: the time, CH3 and 87%. Kind
    // 2 has neither time nor channel.
    if (kind == 3)
        lines << record.value(QLatin1String("VisitorName")).toString() << record.value(QLatin1String("VisitorCount")).toString();
    else if (kind != 2)
        lines << timeText() << channelText();
    if (kind == 2 && record.value(QLatin1String("Name")).isString()) {
        // A long name is cut to the tile with "…"; the whole name is the tile's tool tip.
        const QString name = record.value(QLatin1String("Name")).toString();
        // The tile is 132 wide and its two margins of 3 leave 126, so a name cut at 120 has room.
        lines << QFontMetrics(m_text->font()).elidedText(name, Qt::ElideRight, 120);
        setToolTip(name);
    }
    if (!similarityText().isEmpty())
        lines << similarityText();
    m_text->setText(lines.join(QLatin1Char('\n')));
    lay->addWidget(m_text);
    connect(m_check, &QCheckBox::toggled, this, &BvFacePicItem::checkChanged);
}

QVariant BvFacePicItem::id() const { return m_record.value(QLatin1String("UUId")).toVariant(); }

bool BvFacePicItem::isChecked() const { return m_check->isChecked(); }

void BvFacePicItem::setChecked(bool on) { m_check->setChecked(on); }

// The style is polished again because Qt matches property selectors at that moment and not when
// the property changes.
void BvFacePicItem::setSelected(bool on)
{
    setProperty("selected", on);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

// Zero or less clears the label, though number() still returns the value given.
void BvFacePicItem::setNumber(int number)
{
    m_number = number;
    m_numberLabel->setText(number > 0 ? QString::number(number) : QString());
}

void BvFacePicItem::setChkVisible(bool visible) { m_check->setVisible(visible); }

// Reads seconds since 1970 as an unsigned 32-bit number: 86400 gives 1970-01-02 00:00:00. A record
// without StartTime counts as 0 and gives 1970-01-01 00:00:00.
QString BvFacePicItem::timeText() const
{
    const qint64 secs = m_record.value(QLatin1String("StartTime")).toVariant().toLongLong();
    return QDateTime::fromSecsSinceEpoch(quint32(secs), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Chn counts from 0, so 0 shows CH1; a record without Chn shows the same.
QString BvFacePicItem::channelText() const
{
    return QStringLiteral("CH%1").arg(m_record.value(QLatin1String("Chn")).toInt() + 1);
}

// Empty when the record has no number here, which keeps the constructor from adding a blank line.
QString BvFacePicItem::similarityText() const
{
    const QJsonValue s = m_record.value(QLatin1String("Similarity"));
    return s.isDouble() ? QStringLiteral("%1%").arg(s.toInt()) : QString();
}

// Qt's default handler calls mousePressEvent, so a double click sends clicked, doubleClicked and
// clicked again.
void BvFacePicItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(id());
    QFrame::mouseDoubleClickEvent(event);
}

void BvFacePicItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(id());
    QFrame::mousePressEvent(event);
}
