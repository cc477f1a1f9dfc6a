#pragma once
// The topology picture as a PDF file: one landscape A4 page at 300 dots per inch holding the
// whole scene, scaled to fit. The scene is drawn straight onto the page in tiles, never into
// one picture of the scene's size, so a large topology costs no more memory than a small one.
#include <QString>

class QGraphicsScene;

namespace BvTopologyExport {
// The file name the save uses: ".pdf" appended when the name has no suffix.
QString fileNameOf(const QString &typed);
// False with the reason when the file could not be written.
bool writePdf(QGraphicsScene *scene, const QString &path, QString *error);
constexpr int kTileUnits = 2048;
}  // namespace BvTopologyExport
