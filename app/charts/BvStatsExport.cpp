#include "charts/BvStatsExport.h"

#include "base/XmlLanguage.h"
#include "charts/BvReportPeriod.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace BvStatsExport {

std::function<QString()> &pathSeam()
{
    static std::function<QString()> seam;
    return seam;
}

QString xlsxPath(const QString &chosen)
{
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen);
    QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString folder = chosen.left(chosen.size() - info.fileName().size());
    return folder + name + QStringLiteral(".xlsx");
}

QList<QList<QVariant>> countRows(int kind, const QDate &chosen, const QList<int> &counts, int points)
{
    QList<QList<QVariant>> rows;
    rows << QList<QVariant>{QStringLiteral("NO"), QStringLiteral("Time"), QStringLiteral("Count")};
    for (int n = 0; n < points; ++n)
        rows << QList<QVariant>{QString::number(n + 1), BvReportPeriod::sheetRowText(kind, chosen, n),
                                n < counts.size() ? QVariant(double(counts.at(n))) : QVariant()};
    return rows;
}

bool write(const QString &path, const QList<QList<QVariant>> &rows)
{
    BvSpreadsheet book;
    if (!book.addSheet(QStringLiteral("Sheet1")))
        return false;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &cell = rows.at(r).at(c);
            if (cell.isValid() && !book.write(r + 1, c + 1, cell))
                return false;
        }
    return book.saveAs(path);
}

bool saveWithDialog(const QList<QList<QVariant>> &rows, QString *savedPath)
{
    QString chosen;
    if (pathSeam()) {
        chosen = pathSeam()();
    } else {
        auto dialog = std::make_unique<QFileDialog>();
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilter(QStringLiteral(".xlsx"));
        auto delegate = std::make_unique<BvItemDelegate>();
        dialog->setItemDelegate(delegate.get());
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().first();
    }
    if (chosen.isEmpty())
        return false;
    const QString path = xlsxPath(chosen);
    if (!write(path, rows)) {
        Msg() << LoadStringFromID(481);
        return false;
    }
    if (savedPath)
        *savedPath = path;
    Msg().Popup(path, 3, true, false, 3000, true);
    return true;
}

}  // namespace BvStatsExport
