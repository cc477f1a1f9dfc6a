/*
 * Draws a map of values as pie slices with a legend, and switches between a kept total and
 * averages computed elsewhere. Two maps are held: the one being drawn, which setData replaces, and
 * the total, which the buttons return to or hand out through getAverage. Whoever receives that
 * signal supplies the averages by calling setData with keepAsTotal false. Painting recomputes
 * slices, legend lines and colours from the drawn map, matching them by position in key order, and
 * finishes by placing the title and the buttons.
 */
#include "charts/bvHollowPieChart.h"

#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kEmptyDisc(102, 102, 153);
const QColor kBeyondColours(66, 233, 125);

// False as long as there is no settings instance, so the constructor then keeps the light
// background.
bool edition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

// Values far outside int count as nothing rather than wrap.
int truncated(double v) { return v > -2147483648.0 && v < 2147483648.0 ? int(v) : 0; }

}  // namespace

bvHollowPieChart::bvHollowPieChart(QWidget *parent) : QWidget(parent)
{
    // Owners may take the average request across a queued connection.
    qRegisterMetaType<QMap<quint64, double>>("QMap<quint64,double>");
    setObjectName(QStringLiteral("bvHollowPieChart"));
    setWindowTitle(QStringLiteral("Form"));
    resize(449, 305);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pPieChart = new QWidget(this);
    m_pPieChart->setObjectName(QStringLiteral("m_pPieChart"));
    grid->addWidget(m_pPieChart, 0, 0);
    m_widget = new QWidget(m_pPieChart);
    m_widget->setObjectName(QStringLiteral("m_widget"));
    m_widget->setGeometry(90, 100, 101, 52);
    auto *grid2 = new QGridLayout(m_widget);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    grid2->setHorizontalSpacing(0);
    grid2->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    m_pBtnTotal = new QRadioButton(m_widget);
    m_pBtnTotal->setObjectName(QStringLiteral("m_pBtnTotal"));
    m_pBtnAverage = new QRadioButton(m_widget);
    m_pBtnAverage->setObjectName(QStringLiteral("m_pBtnAverage"));
    buttons->addWidget(m_pBtnTotal);
    buttons->addWidget(m_pBtnAverage);
    grid2->addLayout(buttons, 0, 0);
    m_pLabTitle = new QLabel(m_pPieChart);
    m_pLabTitle->setObjectName(QStringLiteral("m_pLabTitle"));
    m_pLabTitle->setGeometry(0, 0, 90, 41);
    m_pLabTitle->setMinimumSize(90, 0);
    m_pLabTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setAutoFillBackground(true);
    QColor background(245, 247, 248);
    // The first flag wins when both are set.
    if (edition(EditionFlag::kFirstGrey))
        background = QColor(119, 119, 119);
    else if (edition(EditionFlag::kSecondGrey))
        background = QColor(185, 185, 185);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(background, Qt::SolidPattern));
    setPalette(pal);
    m_pBtnAverage->setText(LoadStringFromID(1684));
    m_pBtnTotal->setText(LoadStringFromID(1683));
    m_pBtnTotal->setChecked(true);
    m_pLabTitle->setStyleSheet(QStringLiteral("font-size: 25px;"));
    // The pie is painted on this widget, under the two plain containers that hold the title and
    // the total/average buttons: an application sheet that gives every widget a background (the
    // theme's does) would cover it with theirs.
    setStyleSheet(QStringLiteral("QWidget#m_pPieChart, QWidget#m_widget { background: transparent; }"));
    // clicked comes from a click, not from setChecked, so checking a button in code neither
    // redraws the chart nor asks for averages.
    connect(m_pBtnTotal, &QRadioButton::clicked, this, &bvHollowPieChart::onTotalClicked);
    connect(m_pBtnAverage, &QRadioButton::clicked, this, &bvHollowPieChart::onAverageClicked);
}

bvHollowPieChart::~bvHollowPieChart() = default;

// An empty map is ignored altogether: the drawn data stays, and so does the kept total even with
// keepAsTotal true. Pressing the total button before a total exists therefore changes nothing.
void bvHollowPieChart::setData(QMap<quint64, double> values, double total, bool keepAsTotal)
{
    if (values.isEmpty())
        return;
    // Summed from the same truncated values that spans() divides, so 2.9 and 1.5 give 3 and shares
    // of 2 and 1. The 64-bit sum lets the range check below see a total beyond int.
    qint64 sum = 0;
    for (double v : qAsConst(values))
        sum += truncated(v);
    // A sum beyond int (or negative shares) cannot be divided into a circle: nothing is sliced.
    m_nSum = sum > 0 && sum <= 2147483647 ? int(sum) : 0;
    m_mapData = values;
    update();
    if (keepAsTotal) {
        m_mapTotal = values;
        m_dTotal = total;
        // With the average button checked the new total is not what should stay on view, so the
        // averages are requested again. A reply that passed keepAsTotal true would come back here
        // and repeat the request.
        if (m_pBtnAverage->isChecked())
            onAverageClicked();
    }
}

// Replaces the kept total without touching the drawn map; unlike setData it accepts an empty one.
void bvHollowPieChart::setTotalNum(QMap<quint64, double> values, double total)
{
    m_mapTotal = values;
    m_dTotal = total;
    if (m_pBtnAverage->isChecked())
        onAverageClicked();
}

void bvHollowPieChart::setTitle(const QString &title)
{
    m_pLabTitle->setText(title);
    // 90 px holds a short title only: a longer one ("Entered" at 25 px) widens the label.
    m_pLabTitle->ensurePolished();
    // The hint is read after polishing so that it includes the style sheet's font size.
    m_pLabTitle->resize(qMax(90, m_pLabTitle->sizeHint().width()), m_pLabTitle->height());
}

void bvHollowPieChart::hideTotal()
{
    m_pBtnTotal->hide();
    m_pBtnAverage->setChecked(true);
}

void bvHollowPieChart::hideAllChoose()
{
    m_pBtnTotal->hide();
    m_pBtnAverage->hide();
}

void bvHollowPieChart::setMovepos()
{
    m_widget->move(m_pPieChart->width() - m_widget->width(), m_pPieChart->height() - m_widget->height());
    m_pLabTitle->move(m_pPieChart->x() + 5, m_pPieChart->y());
}

void bvHollowPieChart::onTotalClicked() { setData(m_mapTotal, m_dTotal, false); }

void bvHollowPieChart::onAverageClicked()
{
    // With the total button hidden, the kept map itself is drawn and no signal goes out.
    // isHidden() reflects the button's own hide(), not a parent that is not yet shown.
    if (m_pBtnTotal->isHidden()) {
        setData(m_mapTotal, m_dTotal, false);
        return;
    }
    emit getAverage(m_mapTotal, m_dTotal);
}

// At 449 x 305 with a legend the diameter is 200 and the corner (31, 52); without one x is 124.
// From a width of 500 the diameter is 300. The smaller left offset leaves room for the legend on
// the right.
QRect bvHollowPieChart::pieSquare(int width, int height, bool legend)
{
    const int d = width >= 500 ? 300 : 200;
    const int x = legend ? (width >= 500 ? (width - d) / 4 : (width - d) / 8) : (width - d) / 2;
    return QRect(x, (height - d) / 2, d, d);
}

// Colours go by position, not key: keys 3 and 7 take the first and second colour.
QColor bvHollowPieChart::colorAt(int position) const
{
    return position >= 0 && position < m_listColor.size() ? m_listColor.at(position) : kBeyondColours;
}

QStringList bvHollowPieChart::legendLines() const
{
    QStringList lines;
    // Keys are shown one higher: key 0 with value 12.7 reads "1(12)" after the prefix.
    for (auto it = m_mapData.cbegin(); it != m_mapData.cend(); ++it)
        lines << m_strLegendPrefix + QStringLiteral("%1(%2)").arg(it.key() + 1).arg(truncated(it.value()));
    return lines;
}

QVector<int> bvHollowPieChart::spans() const
{
    QVector<int> out;
    out.reserve(m_mapData.size());
    for (double value : m_mapData) {
        const int v = truncated(value);
        // A full circle is 360 x 16 = 5760, so values 1 and 3 give 1440 and 4320. The product
        // needs 64 bits. Entries without a slice still get a 0, keeping indexes aligned with
        // legendLines().
        out << (v != 0 && m_nSum != 0 ? int(qint64(v) * 5760 / m_nSum) : 0);
    }
    return out;
}

void bvHollowPieChart::paintEvent(QPaintEvent *)
{
    const QRect square = pieSquare(width(), height(), m_bShowLegend);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    if (m_mapData.isEmpty()) {
        painter.setBrush(kEmptyDisc);
        painter.drawPie(square, 0, 5760);
        setMovepos();
        return;
    }
    // Lines are 20 px apart, so half the block is 10 px per entry: four entries at height 305
    // start at 112.
    int legendTop = height() / 2 - 10 * m_mapData.size();
    int angle = 0;
    bool sliced = false;
    const QStringList lines = legendLines();
    const QVector<int> span = spans();
    for (int i = 0; i < span.size(); ++i) {
        const QColor color = colorAt(i);
        if (m_bShowLegend) {
            painter.fillRect(QRect(square.x() + square.width() + 10, legendTop, 10, 10), color);
            // A mid grey: black vanished on the dark theme's page.
            painter.setPen(QColor(0x8e, 0x9a, 0xa5));
            painter.drawText(QRect(square.x() + square.width() + 22, legendTop, 90, 16), Qt::AlignLeft | Qt::AlignTop,
                             lines.at(i));
            painter.setPen(Qt::NoPen);
            legendTop += 20;
        }
        if (span.at(i) != 0) {
            painter.setBrush(color);
            painter.drawPie(square, angle, span.at(i));
            angle += span.at(i);
            sliced = true;
        }
    }
    // Entries that yield no slice still list their legend lines, beside a plain disc.
    if (!sliced) {
        painter.setBrush(kEmptyDisc);
        painter.drawPie(square, angle, 5760);
    }
    setMovepos();
}
