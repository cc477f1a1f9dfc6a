/*
 * Writes a graphics scene to one landscape A4 PDF page, fitted by a single scale so its
 * proportions are kept. The target is opened first, then the scene is rendered piece by piece
 * through one painter, and the file's error state is read after closing. Each failure returns
 * false and fills the error text only if the caller passed a place for it.
 */
#include "topology/BvTopologyExport.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

QString BvTopologyExport::fileNameOf(const QString &typed)
{
    // "site" becomes "site.pdf"; "site.pdf" and "plan.v2" already have a suffix and stay as typed.
    return QFileInfo(typed).suffix().isEmpty() ? typed + QStringLiteral(".pdf") : typed;
}

bool BvTopologyExport::writePdf(QGraphicsScene *scene, const QString &path, QString *error)
{
    if (!scene || path.isEmpty()) {
        if (error)
            *error = QStringLiteral("nothing to export");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The margin of 20 also gives an empty scene a 40 by 40 area, so the loops below still run
    // once.
    const QRectF source = scene->itemsBoundingRect().adjusted(-20, -20, 20, 20);
    {
        // The writer lives in this inner block so that it is destroyed before the file it writes
        // to is closed.
        QPdfWriter pdf(&file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(300);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("the PDF cannot be started");
            return false;
        }
        painter.fillRect(QRect(QPoint(0, 0), painter.window().size()), Qt::white);
        const QSize page = painter.window().size();
        // The smaller ratio wins so both sides fit: a page of 3500 by 2480 and a source of 7000 by
        // 2480 give min(0.5, 1.0) = 0.5.
        const double scale = std::min(page.width() / std::max(1.0, source.width()), page.height() / std::max(1.0, source.height()));
        // Tile by tile: each piece of the scene goes to its own place on the page.
        for (double ty = source.top(); ty < source.bottom(); ty += kTileUnits)
            for (double tx = source.left(); tx < source.right(); tx += kTileUnits) {
                // The last tile of a row or column is cut to what remains: a width of 5000 gives
                // 2048, 2048 and 904.
                const QRectF tile(tx, ty, std::min<double>(kTileUnits, source.right() - tx),
                                  std::min<double>(kTileUnits, source.bottom() - ty));
                const QRectF target((tile.left() - source.left()) * scale, (tile.top() - source.top()) * scale,
                                    tile.width() * scale, tile.height() * scale);
                scene->render(&painter, target, tile, Qt::IgnoreAspectRatio);
            }
        painter.end();
    }
    file.close();
    // Buffered data may reach the disk only at the close, so a full disk can show up here first.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
