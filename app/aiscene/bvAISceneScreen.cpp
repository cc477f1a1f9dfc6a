#include "aiscene/bvAISceneScreen.h"

#include "aiscene/bvDisplayNumbar.h"
#include "aiscene/bvScenePreview.h"
#include "model/bvChannelData.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSet>

namespace {
const char kSelected[] = "border:2px solid #ffd237; ";
const char kNotSelected[] = "border: 2px solid rgb(245, 247, 248);";
}  // namespace

bvAISceneScreen::bvAISceneScreen(QWidget *parent) : QWidget(parent)
{
    SceneCounts::registerTypes();
}

bvAISceneScreen::~bvAISceneScreen()
{
    m_channels.clear();
    destroyCells();
}

int bvAISceneScreen::windowsPerPage() const { return m_layout ? m_layout->count() : 0; }

bvScenePreview *bvAISceneScreen::makeCell()
{
    auto *cell = new bvScenePreview(this);
    connect(cell, &bvScenePreview::sendnumber, this, [this, cell](displayNumbar n) {
        setSelectedVideo(cell);
        emit sendnumberSig(n);
    });
    cell->m_bDisplayBar = m_showBar;
    cell->installEventFilter(this);
    if (m_compactBar)
        cell->m_bCompactBar = true;
    cell->setIsAttendance(m_isAtten);
    if (!m_isAtten)
        connect(cell, &bvScenePreview::toSetupWidget, this, &bvAISceneScreen::toSetupWidgetSig);
    cell->hide();
    m_cells.append(cell);
    return cell;
}

void bvAISceneScreen::destroyCells()
{
    m_curFrame = nullptr;
    const QVector<bvScenePreview *> cells = m_cells;
    m_cells.clear();
    for (bvScenePreview *c : cells)
        delete c;
}

void bvAISceneScreen::setBorder(bvScenePreview *cell, bool selected)
{
    if (cell && !m_isAtten)
        cell->setStyleSheet(QLatin1String(selected ? kSelected : kNotSelected));
}

int bvAISceneScreen::restoreLayout(int start)
{
    for (bvScenePreview *c : m_cells) {
        c->numberBar()->hide();
        c->infoLabel()->hide();
        c->hide();
        c->setShowdisplaybar(false);
    }
    delete m_grid;
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    int i = start;
    if (m_layout) {
        // The layout's windows in row order, each with its span (custom layouts have
        // rectangular windows; positions covered by a larger window are not listed).
        for (const BvVideoScreenLayout::Placement &p : m_layout->placements()) {
            while (m_cells.size() <= i)
                makeCell();
            bvScenePreview *cell = m_cells[i];
            m_grid->addWidget(cell, p.row, p.column, p.rowSpan, p.columnSpan);
            cell->show();
            if (cell->getCurChannel()) {
                cell->setShowdisplaybar(true);
                cell->setpoint();
            }
            ++i;
        }
    }
    QWidget::setLayout(m_grid);
    updatePageInfo();
    update();
    return i;
}

void bvAISceneScreen::setLayout(BvVideoScreenLayout &layout)
{
    m_layout = &layout;
    m_pageStart = 0;
    restoreLayout(0);
}

int bvAISceneScreen::maxVideoIndex() const
{
    for (int i = m_cells.size() - 1; i >= 0; --i)
        if (m_cells[i]->getCurChannel())
            return i;
    return 0;
}

int bvAISceneScreen::screenPageCount() const
{
    const int n = windowsPerPage();
    if (n <= 0)
        return 1;
    return qMax(1, maxVideoIndex() / n + 1);
}

void bvAISceneScreen::updatePageInfo()
{
    const int n = windowsPerPage();
    if (n > 0 && m_pageStart > maxVideoIndex()) {
        m_pageStart = (maxVideoIndex() / n) * n;
        restoreLayout(m_pageStart);
        if (maxVideoIndex() < m_cells.size())
            setSelectedVideo(m_cells[maxVideoIndex()]);
    }
    emit updatePageInfoRequest(n > 0 ? m_pageStart / n : 0, screenPageCount());
}

void bvAISceneScreen::nextScreenPage()
{
    const int n = windowsPerPage();
    if (n <= 0)
        return;
    m_pageStart += n;
    if (maxVideoIndex() < m_pageStart)
        m_pageStart = 0;
    restoreLayout(m_pageStart);
}

void bvAISceneScreen::lastScreenPage()
{
    const int n = windowsPerPage();
    if (n <= 0)
        return;
    m_pageStart -= n;
    if (m_pageStart < 0)
        m_pageStart = (screenPageCount() - 1) * n;
    restoreLayout(m_pageStart);
}

void bvAISceneScreen::jumpScreenPage(int page)
{
    const int n = windowsPerPage();
    if (n <= 0)
        return;
    m_pageStart = (page - 1) * n;
    if (maxVideoIndex() < m_pageStart || m_pageStart < 0)
        m_pageStart = 0;
    restoreLayout(m_pageStart);
}

void bvAISceneScreen::turnToPage(int page)
{
    m_pageStart = qMax(0, page * windowsPerPage());
    restoreLayout(m_pageStart);
}

void bvAISceneScreen::videoAtPage(bvScenePreview *cell, int &page, int &position) const
{
    const int n = windowsPerPage();
    const int index = m_cells.indexOf(cell);
    page = n > 0 && index >= 0 ? index / n : 0;
    position = n > 0 && index >= 0 ? index % n : 0;
}

void bvAISceneScreen::setSelectedVideo(bvScenePreview *cell)
{
    if (!cell) {
        setBorder(m_curFrame, false);
        m_curFrame = nullptr;
        updatePageInfo();
        return;
    }
    if (cell == m_curFrame)
        return;
    setBorder(m_curFrame, false);
    m_curFrame = cell;
    updatePageInfo();
    setBorder(cell, true);
    const int n = windowsPerPage();
    const int index = m_cells.indexOf(cell);
    if (n > 0 && index >= 0 && (index < m_pageStart || index >= m_pageStart + n)) {
        m_pageStart = (index / n) * n;
        restoreLayout(m_pageStart);
    }
}

void bvAISceneScreen::setCurSelVideo(displayNumbar number)
{
    for (bvScenePreview *c : m_cells)
        if (c->getCurChannel() && qint64(c->getCurChannel()->m_chNo) == number.id) {
            setSelectedVideo(c);
            return;
        }
}

void bvAISceneScreen::setnumber(QList<displayNumbar> numbers)
{
    for (bvScenePreview *c : m_cells) {
        bvChannelData *ch = c->getCurChannel();
        if (!ch)
            continue;
        for (const displayNumbar &n : numbers)
            if (n.id == qint64(ch->m_chNo))
                c->numberBar()->setNumber(n);
    }
}

void bvAISceneScreen::setChannelVideo(QList<bvChannelData *> channels)
{
    if (channels.size() == m_channels.size()) {
        QSet<quint64> have;
        for (bvChannelData *c : m_channels)
            have.insert(c->m_chNo);
        bool same = true;
        for (bvChannelData *c : channels)
            same = same && have.contains(c->m_chNo);
        if (same)
            return;
    }
    m_channels = channels;
    destroyCells();
    for (bvChannelData *c : channels)
        makeCell()->setCurChannel(c);
    m_layout = BvVideoScreenLayoutManager::instance()->getLayout(1);
    m_pageStart = 0;
    restoreLayout(0);
}

void bvAISceneScreen::setdisplaybar(bool show)
{
    m_showBar = show;
    for (bvScenePreview *c : m_cells) {
        c->m_bDisplayBar = show;
        if (show) {
            c->setpoint();
        } else {
            c->numberBar()->hide();
            c->infoLabel()->hide();
        }
    }
}

void bvAISceneScreen::setHideInfo(bool hide)
{
    for (bvScenePreview *c : m_cells)
        c->setCurInfoHide(hide);
}

void bvAISceneScreen::setIsAtten(bool atten)
{
    m_isAtten = atten;
    for (bvScenePreview *c : m_cells)
        c->setIsAttendance(atten);
}

void bvAISceneScreen::reMovesize()
{
    for (bvScenePreview *c : m_cells)
        c->setpoint();
}

void bvAISceneScreen::clearVideo()
{
    m_channels.clear();
    destroyCells();
}

void bvAISceneScreen::stopAllVideo()
{
    for (bvScenePreview *c : m_cells)
        c->stopPreview();
    m_channels.clear();
}

bool bvAISceneScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (auto *cell = qobject_cast<bvScenePreview *>(watched))
            setSelectedVideo(cell);
    return QWidget::eventFilter(watched, event);
}

void bvAISceneScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
    reMovesize();
}
