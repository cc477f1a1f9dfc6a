#include "filemanage/BvPictureView.h"

#include "filemanage/ThumbnailReader.h"
#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/TsanHandOver.h"
#include "base/UsableCores.h"
#include "base/XmlLanguage.h"
#include "localrecord/FileSearch.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/FileReveal.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QToolTip>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
// The thumbnail readers: a pool of their own, one thread for each processor the process may use,
// whose threads run at a lower scheduling weight (nice 10), so that decoding a page yields to the
// GUI thread without starving on a busy machine (an idle-class thread would).
void lowerThisThread()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (!lowered) {
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
        lowered = true;
    }
#endif
}

QThreadPool &thumbnailPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(qApp);
        p->setMaxThreadCount(qMax(1, BvCores::usable()));
        return p;
    }();
    return *pool;
}
}  // namespace

BvPictureView::BvPictureView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_menu = new bvPopMenuWidget(this);
    m_menu->setMinimumSize(30, 100);
    m_menu->setFixedHeight(130);
    auto add = [this](int text) {
        auto *action = new BvWidgetAction(m_menu);
        action->setText(LoadStringFromID(text));
        action->setActionSize(QSize(240, 40));
        m_menu->addAction(action);
        return action;
    };
    connect(add(1166), &QAction::triggered, this, &BvPictureView::showInFolder);
    m_menu->addSeparator();
    connect(add(1141), &QAction::triggered, this, &BvPictureView::ActionDelFileTrigger);
    connect(add(1164), &QAction::triggered, this, &BvPictureView::ActionCopyFileTrigger);
}

void BvPictureView::setViewType(unsigned type, unsigned value)
{
    m_viewType = type;
    m_value = value;
}

void BvPictureView::addFiles(const QStringList &files)
{
    m_files += files;
    updatePageCount();
    if (m_curPage >= 0 && (m_files.size() - 1) / qMax(1, cellsPerPage()) == m_curPage)
        update();
}

void BvPictureView::clear()
{
    m_files.clear();
    dropPage();
    updatePageCount();
    update();
}

QStringList BvPictureView::getSelectedFiles() const
{
    QStringList out;
    for (int c : m_selection) {
        const int k = fileIndex(c);
        if (k >= 0 && k < m_files.size())
            out << m_files.at(k);
    }
    return out;
}

QString BvPictureView::createSnapImage(const QString &file) const
{
    if (m_viewType == 0)
        return file;
    const QString cover = FileSearch::getRecordSnapName(file, false);
    return QFileInfo::exists(cover) ? cover : ResFun::GetPngResUrlByName(QStringLiteral("file/video_comm_cover"), true);
}

bool BvPictureView::thumbnailsReady() const { return m_loading.isEmpty(); }

int BvPictureView::cellsOnPage() const
{
    if (m_curPage < 0 || cellsPerPage() == 0)
        return 0;
    return qBound(0, m_files.size() - m_curPage * cellsPerPage(), cellsPerPage());
}

int BvPictureView::cellAt(const QPoint &p) const
{
    const int n = cellsOnPage();
    for (int c = 0; c < n; ++c)
        if (m_cells.at(c).contains(p))
            return c;
    return -1;
}

void BvPictureView::dropPage()
{
    m_thumbs.clear();
    m_loading.clear();
    m_selection.clear();
    ++m_generation;
}

void BvPictureView::updatePageCount()
{
    if (m_rows == 0 || m_columns == 0)
        return;
    const int per = cellsPerPage();
    const int count = m_files.isEmpty() ? 0 : (m_files.size() + per - 1) / per;
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    int page = m_curPage < 0 ? 0 : m_curPage;
    if (page > count - 1)
        page = count - 1;
    if (page != m_curPage) {
        m_curPage = page;
        dropPage();
        update();
        emit curPageChanged(m_curPage);
    }
    emit pageCountChanged(count);
}

void BvPictureView::setCurPage(int page)
{
    page = qMax(-1, qMin(page, m_pageCount - 1));
    if (page == m_curPage)
        return;
    m_curPage = page;
    dropPage();
    update();
    emit curPageChanged(page);
}

void BvPictureView::resizeEvent(QResizeEvent *event)
{
    const int rows = (height() - kMargin) / (kMargin + kCellH);
    const int columns = (width() - kMargin) / (kMargin + kCellW);
    if (rows != m_rows || columns != m_columns) {
        m_rows = qMax(0, rows);
        m_columns = qMax(0, columns);
        dropPage();
        m_cells.clear();
        for (int c = 0; c < m_rows * m_columns; ++c) {
            const int r = c / m_columns, k = c % m_columns;
            m_cells << QRect(kMargin + k * (kMargin + kCellW), kMargin + r * (kMargin + kCellH), kCellW, kCellH);
        }
        updatePageCount();
        update();
    }
    QWidget::resizeEvent(event);
}

void BvPictureView::loadThumbnails()
{
    const int n = cellsOnPage();
    for (int c = 0; c < n; ++c) {
        if (m_thumbs.contains(c) || m_loading.contains(c))
            continue;
        m_loading.insert(c, true);
        const QString source = createSnapImage(m_files.at(fileIndex(c)));
        const quint64 generation = m_generation;
        QPointer<BvPictureView> self(this);
        // Read at cell size off the GUI thread; the result comes back queued to this view (and is
        // dropped with it, or when the page changed meanwhile).
        // The job is made before the hand-over mark (Qt's pool orders it with locks ThreadSanitizer
        // cannot see); the picture comes back through the delivery road, which marks its own.
        std::function<void()> job = [self, source, generation, c] {
            BvHandOver::acquire(&thumbnailPool());
            lowerThisThread();
            const QImage image = ThumbnailReader::read(source, QSize(kCellW, kCellH));
            BvDelivery::run([self, image, generation, c] {
                if (!self || self->m_generation != generation)
                    return;
                self->m_loading.remove(c);
                self->m_thumbs.insert(c, image);
                self->update(self->cellRect(c).adjusted(-3, -3, 3, 3));
            });
        };
        BvHandOver::release(&thumbnailPool());
        thumbnailPool().start(std::move(job));
    }
}

void BvPictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().brush(QPalette::Window));
    if (m_curPage < 0)
        return;
    loadThumbnails();
    static const QImage mark = QImage(ResFun::GetPngResUrlByName(QStringLiteral("file/video_playBtn"), true))
                                   .scaled(38, 38, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int n = cellsOnPage();
    for (int c = 0; c < n; ++c) {
        if (!m_thumbs.contains(c))
            continue;  // still being read
        const QImage thumb = m_thumbs.value(c);
        const QRect cell = m_cells.at(c);
        if (thumb.isNull()) {
            // A file that does not read as a picture still takes its cell, named, so it can be
            // selected, deleted or opened.
            p.save();
            p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            const QString name = QFileInfo(m_files.at(fileIndex(c))).fileName();
            p.drawText(cell.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWrapAnywhere,
                       p.fontMetrics().elidedText(name, Qt::ElideMiddle, 3 * (kCellW - 12)));
            p.restore();
            continue;
        }
        p.drawImage(cell.topLeft(), thumb);
        if (m_viewType != 0 && !mark.isNull())
            p.drawImage(QPoint(cell.left() + kCellW / 2 - 19, cell.top() + kCellH / 2 - 19), mark);
    }
    QPen pen(QColor(255, 85, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int c : m_selection) {
        const QRect cell = m_cells.value(c);
        p.drawRect(QRect(QPoint(cell.left() - 2, cell.top() - 2), QPoint(cell.left() + kCellW, cell.top() + kCellH)));
    }
}

void BvPictureView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPoint = event->pos();
    if (m_curPage < 0)
        return;
    const int c = cellAt(event->pos());
    if (c < 0)
        return;
    emit mouseClicked(m_files.at(fileIndex(c)));
    if (event->modifiers() & Qt::ControlModifier) {
        if (!m_selection.removeOne(c))
            m_selection << c;
    } else {
        m_selection = {c};
    }
    update();
}

void BvPictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_curPage < 0)
        return;
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const QRect band = QRect(m_pressPoint, event->pos()).normalized();
    const bool control = event->modifiers() & Qt::ControlModifier;
    bool emptied = false;
    const int n = cellsOnPage();
    for (int c = 0; c < n; ++c) {
        if (!m_cells.at(c).intersects(band))
            continue;
        if (!control && !emptied) {
            m_selection.clear();
            emptied = true;
        }
        if (!m_selection.contains(c))
            m_selection << c;
    }
    update();
}

void BvPictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && !m_selection.isEmpty())
        m_menu->popup(mapToGlobal(event->pos()));
    m_pressed = false;
}

void BvPictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int c = m_curPage < 0 ? -1 : cellAt(event->pos());
    if (c >= 0)
        emit mouseDoubleClicked(m_files.at(fileIndex(c)));
}

bool BvPictureView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int c = m_curPage < 0 ? -1 : cellAt(help->pos());
        if (c >= 0) {
            // Plain text: a file name is data, never markup.
            const QString text = FileSearch::getFileInfo(m_files.at(fileIndex(c))).toHtmlEscaped();
            QToolTip::showText(help->globalPos(), QStringLiteral("<pre>") + text + QStringLiteral("</pre>"), this);
            return true;
        }
    }
    return QWidget::event(event);
}

void BvPictureView::showInFolder(bool)
{
    const QStringList selected = getSelectedFiles();
    if (!selected.isEmpty())
        FileReveal::revealInFolder(selected.first());
}

void BvPictureView::removePictures(const QStringList &files)
{
    for (const QString &f : files)
        m_files.removeOne(f);
    // The page count may stay the same while the page's files moved: drop what it held.
    const int before = m_curPage;
    updatePageCount();
    dropPage();
    if (m_curPage == before)
        update();
}
