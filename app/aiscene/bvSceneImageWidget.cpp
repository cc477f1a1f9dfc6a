/*
 * Draws the pictures once onto a cached canvas and paints the selection frames over a copy of it.
 * getImageMap replaces the set and marks the canvas stale, and the next paintEvent has
 * rebuildCanvas draw it and record the box of each picture, which updateState then tests against
 * the mouse rectangle. The selection is a map by name that the preview and the delete button read.
 * Adding re-encodes the chosen file and emits a signal; the shown set changes only with the next
 * getImageMap.
 */
#include "aiscene/bvSceneImageWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

bvSceneImageWidget::bvSceneImageWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvSceneImageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    QMargins m = v->contentsMargins();
    m.setRight(0);
    v->setContentsMargins(m);
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins hm = h->contentsMargins();
    hm.setLeft(10);
    hm.setRight(5);
    h->setContentsMargins(hm);
    m_LabHint = new QLabel(LoadStringFromID(1688), this);
    m_LabHint->setObjectName(QStringLiteral("m_LabHint"));
    h->addWidget(m_LabHint);
    h->addStretch(1);
    m_btnAdd = new QPushButton(this);
    m_btnDelete = new QPushButton(this);
    for (QPushButton *b : {m_btnAdd, m_btnDelete}) {
        b->setFixedSize(30, 30);
        h->addWidget(b);
    }
    m_btnAdd->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/AddDevice"), true)));
    m_btnDelete->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/DeleteDevice"), true)));
    m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_btnDelete->setObjectName(QStringLiteral("tablebtn"));
    v->addLayout(h);
    v->addStretch();
    setFixedSize(920, 780);

    chooseFile = [](QWidget *p) {
        return QFileDialog::getOpenFileName(p, LoadStringFromID(1687), QCoreApplication::applicationDirPath(),
                                            QStringLiteral("(*.jpg *.png *.bmp)"));
    };
    connect(this, &bvSceneImageWidget::mouseDoubleSig, this, &bvSceneImageWidget::mouseDoubleSlot);
    connect(m_btnDelete, &QPushButton::clicked, this, &bvSceneImageWidget::deleteBtnClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &bvSceneImageWidget::addBtnClicked);
}

bvSceneImageWidget::~bvSceneImageWidget() = default;

void bvSceneImageWidget::getImageMap(QMap<QString, QByteArray> images)
{
    m_mapImage = std::move(images);
    m_mapRect.clear();
    m_mapSelected.clear();
    // The picture, box and selection maps share the same keys. QMap sorts them by name, and that
    // order gives a picture its place number. The boxes stay null rectangles, which intersect
    // nothing, until the next rebuild.
    for (auto it = m_mapImage.cbegin(); it != m_mapImage.cend(); ++it) {
        m_mapRect.insert(it.key(), QRect());
        m_mapSelected.insert(it.key(), false);
    }
    m_bRebuild = true;
    update();
}

// Place 5 is column 1, row 1: x = 30 + 220 = 250 and y = 50 + 180 = 230. Place 15, the last of
// kMaxImages, ends at y = 590 + 150 = 740, inside the fixed height of 780.
QRect bvSceneImageWidget::boxAt(int i) { return QRect(30 + 220 * (i % 4), 50 + 180 * (i / 4), 200, 150); }

// Small pictures are centred unscaled; larger ones shrink to fit the 200 x 150 box. 400 x 600 has
// ratios 2 and 4, so the height rules: 100 x 150, moved 50 to the right. 1000 x 500 has 5 and 3.3,
// so the width rules: 200 x 100, moved 25 down.
QRect bvSceneImageWidget::placement(QSize picture, QPoint box)
{
    const int w = picture.width(), h = picture.height();
    if (w <= 200 && h <= 150)
        return QRect(box.x() + (200 - w) / 2, box.y() + (150 - h) / 2, w, h);
    if (w <= 200 || (h > 150 && float(h) / 150.0f > float(w) / 200.0f)) {
        // The huge width leaves the height as the one limit for KeepAspectRatio.
        const QSize scaled = picture.scaled(QSize(1 << 20, 150), Qt::KeepAspectRatio);
        return QRect(box.x() + (200 - scaled.width()) / 2, box.y(), scaled.width(), scaled.height());
    }
    const QSize scaled = picture.scaled(QSize(200, 1 << 20), Qt::KeepAspectRatio);
    return QRect(box.x(), box.y() + (150 - scaled.height()) / 2, scaled.width(), scaled.height());
}

void bvSceneImageWidget::rebuildCanvas()
{
    QPixmap canvas(size());
    canvas.fill(palette().brush(QPalette::Window).color());
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A painter on a pixmap starts with a black pen: the names take the theme's text colour.
    p.setPen(palette().color(QPalette::WindowText));
    int i = 0;
    for (auto it = m_mapImage.cbegin(); it != m_mapImage.cend(); ++it, ++i) {
        const QRect box = boxAt(i);
        QImage picture;
        const QByteArray file = QByteArray::fromBase64(it.value());
        // The size is read from the header before anything is decoded.
        QBuffer buffer;
        buffer.setData(file);
        QImageReader reader(&buffer);
        const QSize s = reader.size();
        // Decoded straight to its thumbnail size, so a large picture never lands in memory
        // at full size.
        if (s.isValid()) {
            const QRect at = placement(s, box.topLeft());
            if (at.size() != s)
                reader.setScaledSize(at.size());
            if (reader.read(&picture)) {
                ++m_decodes;
                p.drawImage(at, picture);
            }
        }
        // Recorded even when the picture could not be read, so it can still be selected and
        // deleted by its name and empty box.
        m_mapRect.insert(it.key(), box);
        const QRect text = p.fontMetrics().boundingRect(it.key());
        const int tw = text.width(), th = text.height();
        // This is the baseline of the name. In row 0 the box ends at y = 200, so a text 14 high
        // sits at 216; a name wider than 200 starts at the left edge of its box.
        const int y = 180 * (i / 4) + th + 202;
        p.drawText(QPoint(tw <= 200 ? box.x() + (200 - tw) / 2 : box.x(), y), it.key());
    }
    p.end();
    m_pixCache = canvas;
}

void bvSceneImageWidget::paintEvent(QPaintEvent *)
{
    QPixmap shown;
    if (m_bRebuild) {
        m_bRebuild = false;
        rebuildCanvas();
        shown = m_pixCache;
    } else {
        // The frames go on a copy, or old ones would stay in the cache after a picture is
        // deselected. The rebuild branch draws none, since a new set starts with nothing selected.
        shown = m_pixCache.copy();
        QPainter p(&shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPen pen(QColor(255, 85, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (auto it = m_mapSelected.cbegin(); it != m_mapSelected.cend(); ++it)
            if (it.value())
                p.drawRect(m_mapRect.value(it.key()).adjusted(-1, -1, 1, 1));
    }
    QPainter w(this);
    w.drawPixmap(0, 0, shown);
}

// Applies the rectangle between the press and end points to all boxes. With toggle 0 the boxes hit
// are selected and the rest deselected; with toggle 1 the boxes hit flip and the rest keep their
// state.
void bvSceneImageWidget::updateState(int toggle)
{
    // A plain click gives a 1 x 1 rectangle, enough to hit the box under it; normalized handles
    // drags up or to the left.
    const QRect r = QRect(m_pressPoint, m_endPoint).normalized();
    for (auto it = m_mapRect.cbegin(); it != m_mapRect.cend(); ++it) {
        bool &sel = m_mapSelected[it.key()];
        if (it.value().intersects(r))
            sel = toggle == 1 ? !sel : true;
        else if (toggle == 0)
            sel = false;
    }
}

void bvSceneImageWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = m_endPoint = event->pos();
    updateState(event->modifiers() & Qt::ControlModifier ? 1 : 0);
    event->accept();
    update();
}

void bvSceneImageWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    // m_endPoint stays put below this threshold, so a slow drag adds up: from x = 100, a move to
    // 110 is ignored and one to 111 counts.
    if (qAbs(pos.x() - m_endPoint.x()) <= 10 && qAbs(pos.y() - m_endPoint.y()) <= 10) {
        event->ignore();
        return;
    }
    m_endPoint = pos;
    // With Ctrl held the press has settled the selection; toggling again on each move would flip
    // the box back and forth.
    if (!(event->modifiers() & Qt::ControlModifier))
        updateState(0);
    event->accept();
    update();
}

void bvSceneImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_endPoint = event->pos();
    if (!(event->modifiers() & Qt::ControlModifier))
        updateState(0);
    event->accept();
    update();
}

void bvSceneImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressPoint = m_endPoint = event->pos();
    // Selects just the picture under the cursor, even with Ctrl, before the signal starts
    // mouseDoubleSlot, which reads the selection.
    updateState(0);
    event->accept();
    update();
    emit mouseDoubleSig();
}

void bvSceneImageWidget::mouseDoubleSlot()
{
    QString name;
    for (auto it = m_mapSelected.cbegin(); it != m_mapSelected.cend(); ++it)
        if (it.value()) {
            name = it.key();
            break;
        }
    if (name.isEmpty())
        return;
    auto *label = new QLabel;
    label->setFixedSize(700, 500);
    label->setAlignment(Qt::AlignCenter);
    QPixmap pix;
    // Unlike the thumbnails, the preview decodes the whole picture; if that fails, the dialog
    // opens with an empty label.
    pix.loadFromData(QByteArray::fromBase64(m_mapImage.value(name)));
    if (!pix.isNull())
        label->setPixmap(pix.scaled(700, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *dialog = new Dialog_Base(label, name, nullptr, true, 0);
    dialog->exec();
    delete dialog;
}

// The reader goes by the content and the writer by the extension, so PNG data named
// photo.final.JPG leaves as a JPEG: the text after the last dot, in lower case, names the format.
QByteArray bvSceneImageWidget::reencode(const QByteArray &file, const QString &fileName)
{
    const QString base = fileName.section(QLatin1Char('/'), -1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QByteArray();
    const QByteArray format = base.mid(dot + 1).toLatin1().toLower();
    QImage picture;
    if (!picture.loadFromData(file))
        return QByteArray();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format.constData()))
        return QByteArray();
    return out;
}

void bvSceneImageWidget::addBtnClicked()
{
    if (m_mapImage.size() >= kMaxImages) {
        Msg() << LoadStringFromID(1419);
        return;
    }
    // An unset function and a cancelled dialog both give an empty path.
    const QString path = chooseFile ? chooseFile(this) : QString();
    if (path.isEmpty())
        return;
    // The size is checked before the file is read or decoded.
    const QFileInfo info(path);
    if (info.size() > kMaxFileBytes) {
        Msg() << LoadStringFromID(1690);
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Reading one byte past the limit shows up a file that has grown since the size check, without
    // reading all of it.
    const QByteArray file = f.read(kMaxFileBytes + 1);
    if (file.size() > kMaxFileBytes) {
        Msg() << LoadStringFromID(1690);
        return;
    }
    const QByteArray written = reencode(file, info.fileName());
    if (written.isEmpty()) {
        qDebug() << "scene image not added: not a picture or no writer for" << info.fileName();
        return;
    }
    emit addImage(info.fileName(), QString::fromLatin1(written.toBase64()), this);
}

void bvSceneImageWidget::deleteBtnClicked()
{
    QStringList names;
    for (auto it = m_mapSelected.cbegin(); it != m_mapSelected.cend(); ++it)
        if (it.value())
            names << it.key();
    if (!names.isEmpty())
        emit deleteImage(names, this);
}
