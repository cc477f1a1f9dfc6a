#include "widgets/dialogs/WaitingDialog.h"

#include "base/ResFun.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

WaitingDialog::WaitingDialog(QWidget *parent, int mode) : QDialog(parent)
{
    m_stopped = true;

    setObjectName(QStringLiteral("WaitingDialog"));
    resize(130, 89);
    setMaximumSize(130, 95);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *vl = new QVBoxLayout(this);
    vl->setObjectName(QStringLiteral("verticalLayout"));
    vl->setSpacing(0);
    vl->setContentsMargins(4, 4, 4, 4);
    auto *row3 = new QHBoxLayout();
    row3->setObjectName(QStringLiteral("horizontalLayout_3"));
    row3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeBtn = new QToolButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    row3->addWidget(m_closeBtn);
    vl->addLayout(row3);
    auto *row1 = new QHBoxLayout();
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    row1->setContentsMargins(-1, 0, -1, 0);
    row1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setAlignment(Qt::AlignCenter);
    row1->addWidget(m_image);
    row1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vl->addLayout(row1);
    auto *row2 = new QHBoxLayout();
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setSpacing(0);
    row2->setContentsMargins(0, 0, -1, -1);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228); font: 11pt; font-weight: bold;"));
    row2->addWidget(m_label);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vl->addLayout(row2);
    // Connected by name, as the form does.
    QMetaObject::connectSlotsByName(this);

    setAttribute(Qt::WA_DeleteOnClose);
    // No BypassWindowManagerHint: on X11 it would make a window that never takes focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (mode == 1)
        m_closeBtn->hide();

    // A missing picture gives an invalid movie: the label stays empty, nothing fails.
    m_movie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("common/CustomDialog/loading"), true),
                         QByteArray(), this);
    m_image->setMovie(m_movie);

    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 130, 89), 4, 4);
    setMask(QRegion(path.toFillPolygon().toPolygon()));

    m_movie->start();
    m_stopped = false;
}

WaitingDialog::~WaitingDialog()
{
    // A nested exec() still running on this dialog ends when the dialog hides (QDialog
    // does that in its own destructor); stopping the movie first keeps its timer quiet.
    if (m_movie)
        m_movie->stop();
}

void WaitingDialog::Start()
{
    m_movie->start();
    m_stopped = false;
}

void WaitingDialog::Stop()
{
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    m_stopped = true;
}

void WaitingDialog::setText(const QString &text) { m_label->setText(text); }

void WaitingDialog::dismiss()
{
    Stop();
    // hide() ends a running exec(); the object goes once the nested loop has unwound.
    hide();
    deleteLater();
}

WaitingDialog *WaitingDialog::showModeless(std::function<void()> cancel)
{
    auto *wait = new WaitingDialog(nullptr);
    wait->setWindowModality(Qt::ApplicationModal);
    if (cancel)
        connect(wait, &WaitingDialog::canselProcessReq, wait, std::move(cancel));
    wait->Start();
    wait->show();
    return wait;
}

void WaitingDialog::end(QWidget *dialog)
{
    if (!dialog)
        return;
    dialog->setParent(nullptr);
    if (auto *wait = qobject_cast<WaitingDialog *>(dialog)) {
        wait->dismiss();
        return;
    }
    dialog->hide();
    dialog->deleteLater();
}

void WaitingDialog::on_closeBtn_clicked()
{
    emit canselProcessReq();
    Stop();
    close();
}

void WaitingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(85, 85, 85, 204));
}

void WaitingDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The wait cannot be ended from the keyboard.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
