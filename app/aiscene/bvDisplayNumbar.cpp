/*
 * Paints a dark strip with four count columns and turns a press on it into a signal. The
 * constructor builds eight labels once, and setLayout moves those same labels in and out of one
 * inner grid, so a change of layout creates nothing new. setNumber writes a record into the labels
 * and also keeps it, because a press hands on that record and not the label texts.
 */
#include "aiscene/bvDisplayNumbar.h"

#include "base/XmlLanguage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Caption texts of the four columns: available, entered, left, staying.
constexpr int kCaptions[4] = {1653, 1649, 1685, 1650};
// Label i belongs to column i / 2, with the count at even i and its caption at odd i: place 5 is
// the caption of column 2.
const char *const kNames[8] = {"m_IntAvailableCnt", "m_LabAvailableCnt", "m_IntEnterCnt", "m_LabEnterCnt",
                               "m_IntExitCnt",      "m_LabExitCnt",      "m_IntStayCnt",  "m_LabStayCnt"};
}  // namespace

bvDisplayNumbar::bvDisplayNumbar(QWidget *parent) : QWidget(parent)
{
    SceneCounts::registerTypes();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvDisplayNumbar"));
    setWindowTitle(QStringLiteral("Form"));
    resize(546, 54);
    setMaximumHeight(70);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addStretch();
    m_grid = new QGridLayout;
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    row->addLayout(m_grid);
    row->addStretch();
    outer->addLayout(row, 0, 0);

    QFont countFont(QStringLiteral("Agency FB"));
    countFont.setPointSize(9);
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, Qt::white);
    for (int i = 0; i < 8; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(kNames[i]));
        l->setAlignment(Qt::AlignCenter);
        l->setPalette(pal);
        if (i % 2 == 0) {
            l->setFont(countFont);
            l->setText(QStringLiteral("0"));
        } else {
            l->setMinimumWidth(56);
            l->setMaximumHeight(23);
            l->setText(LoadStringFromID(kCaptions[i / 2]));
        }
        m_labels[i] = l;
    }
    setLayout(0);
    // The dialog flag makes the strip a top-level window even when it has a parent, so it is
    // placed in screen coordinates.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMouseTracking(true);
    setAcceptDrops(true);
}

void bvDisplayNumbar::setNumber(displayNumbar number)
{
    m_number = number;
    m_labels[0]->setText(QString::number(number.availableCnt));
    m_labels[2]->setText(QString::number(number.enterCnt));
    m_labels[4]->setText(QString::number(number.exitCnt));
    m_labels[6]->setText(QString::number(number.stayCnt));
}

void bvDisplayNumbar::setLayout(int layout)
{
    // removeWidget neither hides nor deletes a label, which is why hideSome has to deal with the
    // columns left out of the compact grid.
    for (QLabel *l : m_labels)
        m_grid->removeWidget(l);
    if (layout == 0) {
        for (int c = 0; c < 4; ++c) {
            m_grid->addWidget(m_labels[2 * c], 0, c);
            m_grid->addWidget(m_labels[2 * c + 1], 1, c);
        }
        hideSome(true);
    } else if (layout == 1) {
        // Columns 1 and 2 move to grid columns 0 and 1: counts 2 and 4 land in row 0, captions 3
        // and 5 below them.
        for (int c = 1; c < 3; ++c) {
            m_grid->addWidget(m_labels[2 * c], 0, c - 1);
            m_grid->addWidget(m_labels[2 * c + 1], 1, c - 1);
        }
        hideSome(false);
    } else {
        // m_layout keeps the last value applied, though the grid is now empty.
        return;
    }
    m_layout = layout;
}

void bvDisplayNumbar::hideSome(bool show)
{
    for (int i : {0, 1, 6, 7})
        m_labels[i]->setVisible(show);
}

void bvDisplayNumbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(43, 44, 46));
}

void bvDisplayNumbar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        emit sendTonumber(m_number);
        return;
    }
    event->ignore();
}
