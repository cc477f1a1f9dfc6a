#include "switches/config/bvSwitchDevSimulation.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "switches/config/SwitchPanelGeometry.h"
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
    using namespace bvswitchpanel;
    const Model &m = kModels[kind];
    out.append(Piece{kind == 0 ? QStringLiteral("Switch/switchDev4") : QStringLiteral("Switch/switchDev8"),
                     QRect(m.left, 0, m.width, kHeight)});
    for (const SwitchPortState &s : ports) {
        int status;
        if (s.state == QLatin1String("online"))
            status = 0;
        else if (s.state == QLatin1String("alarm"))
            status = 1;
        else
            status = s.fromFirstReport ? 2 : 1;
        const int x = s.category == QLatin1String("poe") ? portLeft(m, s.port) : m.uplink;
        out.append(Piece{portPicture(status), QRect(x, kBoxTop, kBoxWidth, kBoxHeight)});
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
