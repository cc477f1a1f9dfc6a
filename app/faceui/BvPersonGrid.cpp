#include "faceui/BvPersonGrid.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kTileW = 110;
constexpr int kTileH = 128;
constexpr int kMaxBase64 = 8 * 1024 * 1024;
constexpr int kMaxSide = 4096;
}  // namespace

QImage BvPersonTile::decode(const QByteArray &base64)
{
    if (base64.isEmpty() || base64.size() > kMaxBase64)
        return QImage();
    QByteArray bytes = QByteArray::fromBase64(base64);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return QImage();
    // Decoding straight to the tile's size costs less than decoding the whole picture.
    if (size.width() > kTileW || size.height() > kTileH - 24)
        reader.setScaledSize(size.scaled(kTileW, kTileH - 24, Qt::KeepAspectRatio));
    return reader.read();
}

BvPersonTile::BvPersonTile(const QJsonObject &person, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvPersonTile"));
    setFixedSize(kTileW + 8, kTileH + 8);
    setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    m_pic = new QLabel(this);
    m_pic->setAlignment(Qt::AlignCenter);
    m_pic->setMinimumHeight(kTileH - 28);
    v->addWidget(m_pic, 1);
    if (person.isEmpty()) {
        // The theme's add picture, fitted to the tile.
        const QPixmap add(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true));
        if (!add.isNull())
            m_pic->setPixmap(add.scaled(kTileW, kTileH - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            m_pic->setText(QStringLiteral("+"));
        m_hasPicture = !add.isNull();
        m_pic->setToolTip(LoadStringFromID(1691));
        return;
    }
    auto *row = new QHBoxLayout;
    m_check = new QCheckBox(this);
    row->addWidget(m_check);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name, 1);
    v->addLayout(row);
    connect(m_check, &QCheckBox::stateChanged, this, [this](int state) { emit checkChanged(state, m_person); });
    setPerson(person);
}

void BvPersonTile::setPerson(const QJsonObject &person)
{
    if (!m_check)
        return;  // the add tile stays what it is
    m_person = person;
    const QImage img = decode(person.value(QStringLiteral("Image1")).toString().toLatin1());
    m_hasPicture = !img.isNull();
    if (m_hasPicture)
        m_pic->setPixmap(QPixmap::fromImage(img));
    else
        m_pic->setText(QStringLiteral("?"));
    m_name->setText(person.value(QStringLiteral("Name")).toString());
    const QSignalBlocker quiet(m_check);
    m_check->setChecked(false);
}

bool BvPersonTile::isChecked() const { return m_check && m_check->isChecked(); }

void BvPersonTile::setChecked(bool on)
{
    if (m_check)
        m_check->setChecked(on);
}

void BvPersonTile::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked(m_person);
}

void BvPersonTile::contextMenuEvent(QContextMenuEvent *event)
{
    if (isAddTile())
        return;
    QMenu menu(this);
    QAction *edit = menu.addAction(LoadStringFromID(1010));
    QAction *del = menu.addAction(LoadStringFromID(54));
    QAction *move = menu.addAction(LoadStringFromID(1551));
    QAction *chosen = menu.exec(event->globalPos());
    const QJsonObject person = m_person;
    if (chosen == edit)
        emit editReq(person);
    else if (chosen == del)
        emit deleteReq(person);
    else if (chosen == move)
        emit moveReq(person);
}

BvPersonGrid::BvPersonGrid(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPersons({});
}

void BvPersonGrid::setPersons(const QList<QJsonObject> &persons)
{
    if (!m_add) {
        m_add = new BvPersonTile(QJsonObject(), this);
        connect(m_add, &BvPersonTile::clicked, this, &BvPersonGrid::showinfo);
        m_grid->addWidget(m_add, 0, 0);
    }
    m_shown = persons.size();
    for (int i = 0; i < persons.size(); ++i) {
        if (i < m_tiles.size()) {
            m_tiles.at(i)->setPerson(persons.at(i));
            m_tiles.at(i)->show();
            continue;
        }
        auto *t = new BvPersonTile(persons.at(i), this);
        connect(t, &BvPersonTile::clicked, this, &BvPersonGrid::showinfo);
        connect(t, &BvPersonTile::checkChanged, this, [this](int state, const QJsonObject &person) {
            emit selPicObj(state, person);
            emit picSelReq(state);
        });
        connect(t, &BvPersonTile::editReq, this, &BvPersonGrid::ChangeFaceInfoSig, Qt::QueuedConnection);
        connect(t, &BvPersonTile::deleteReq, this, &BvPersonGrid::DeleteFaceInfoSig, Qt::QueuedConnection);
        connect(t, &BvPersonTile::moveReq, this, &BvPersonGrid::MoveToFaceInfoSig, Qt::QueuedConnection);
        m_grid->addWidget(t, (i + 1) / kColumns, (i + 1) % kColumns);
        m_tiles << t;
    }
    for (int i = persons.size(); i < m_tiles.size(); ++i)
        m_tiles.at(i)->hide();
    emit addPicFinish();
}

void BvPersonGrid::setLeastHeight(int height)
{
    m_leastHeight = height;
    updateGeometry();
}

QSize BvPersonGrid::minimumSizeHint() const
{
    QSize s = QWidget::minimumSizeHint();
    s.setHeight(qMax(s.height(), m_leastHeight));
    return s;
}

void BvPersonGrid::setAllPicChkStates(bool on)
{
    for (BvPersonTile *t : tiles())
        t->setChecked(on);
}
