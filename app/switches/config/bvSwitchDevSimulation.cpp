#include "switches/config/bvSwitchDevSimulation.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "switches/bvEventHandlingModel.h"

#include <QPainter>

namespace {

QImage picture(const QString &name) { return QImage(ResFun::GetPngResUrlByName(name, true, "png")); }

QString portPicture(int status)
{
    return status == 2 ? QStringLiteral("Switch/switchGray")
                       : status == 1 ? QStringLiteral("Switch/switchRed") : QStringLiteral("Switch/switchGreen");
}

}  // namespace

bvSwitchDevSimulation::bvSwitchDevSimulation(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvSwitchDevSimulation"));
    resize(563, 140);
    setWindowTitle(tr("Form"));
}

void bvSwitchDevSimulation::setCurStatus(QList<int> status)
{
    m_status = std::move(status);
    update();
}

QImage bvSwitchDevSimulation::setCurNetStatus(int status) { return picture(portPicture(status)); }

QList<bvSwitchDevSimulation::Piece> bvSwitchDevSimulation::layout(int kind, const QMap<int, SwitchPortState> &ports)
{
    QList<Piece> out;
    if (ports.isEmpty() || (kind != 0 && kind != 1))
        return out;
    out.append(kind == 0 ? Piece{QStringLiteral("Switch/switchDev4"), QRect(185, 0, 393, 100)}
                         : Piece{QStringLiteral("Switch/switchDev8"), QRect(58, 0, 643, 100)});
    for (const SwitchPortState &s : ports) {
        int status;
        if (s.state == QLatin1String("online"))
            status = 0;
        else if (s.state == QLatin1String("alarm"))
            status = 1;
        else
            status = s.fromFirstReport ? 2 : 1;
        QRect box;
        if (s.category == QLatin1String("poe"))
            box = QRect((kind == 0 ? 171 : 44) + 62 * s.port, 22, 62, 52);
        else
            box = QRect(kind == 0 ? 487 : 610, 22, 62, 52);
        out.append(Piece{portPicture(status), box});
    }
    return out;
}

void bvSwitchDevSimulation::paintEvent(QPaintEvent *)
{
    if (!m_device)
        return;
    const QList<Piece> pieces = layout(m_kind, bvEventHandlingModel::instance()->getDevPortStatus(quint64(m_device->ID)));
    if (pieces.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece &p : pieces)
        painter.drawImage(p.box, picture(p.picture));
}
