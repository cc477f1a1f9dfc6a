/*
 * Lets the user type or choose a file name and saves the given scene there as a PDF. The chooser
 * only fills the path field; the save button reads that field, so typed and chosen names take the
 * same way through BvTopologyExport. A missing scene, an empty name or a failed write shows a
 * message and leaves the dialog open, and only a successful save emits doneRequest. setScene must
 * come before a save.
 */
#include "topology/bvExportImage.h"

#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "topology/BvTopologyExport.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QBrush>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

bvExportImage::bvExportImage(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvExportImage"));
    setWindowTitle(QStringLiteral("Form"));
    resize(421, 88);
    m_pLabSelectName = new QLabel(LoadStringFromID(2013), this);
    m_pLabSelectName->setObjectName(QStringLiteral("m_pLabSelectName"));
    m_pLabSelectName->setMinimumHeight(25);
    m_pLinePath = new bvBaseLineEdit(this);
    m_pLinePath->setObjectName(QStringLiteral("m_pLinePath"));
    m_pLinePath->setMinimumHeight(35);
    m_pBtnSelectFile = new QPushButton(QStringLiteral("..."), this);
    m_pBtnSelectFile->setObjectName(QStringLiteral("m_pBtnSelectFile"));
    m_pBtnSelectFile->setMinimumHeight(25);
    m_pBtnSave = new QPushButton(LoadStringFromID(224), this);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumHeight(25);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(m_pLabSelectName, 0, 0);
    grid->addWidget(m_pLinePath, 0, 1);
    grid->addWidget(m_pBtnSelectFile, 0, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0, 1, 2);
    grid->addWidget(m_pBtnSave, 1, 2);
    outer->addLayout(grid, 0, 0);
    connect(m_pBtnSelectFile, &QPushButton::clicked, this, &bvExportImage::selectFile);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvExportImage::saveImage);
}

// Returned by reference to one static function object, so assigning to the result replaces the
// chooser for each later call in the program.
std::function<QString(QWidget *, const QString &)> &bvExportImage::chooseFile()
{
    static std::function<QString(QWidget *, const QString &)> choose = [](QWidget *parent, const QString &folder) {
        return QFileDialog::getSaveFileName(parent, LoadStringFromID(2014), folder,
                                            bvExportImage::tr("PDF Files(*.pdf)"));
    };
    return choose;
}

void bvExportImage::setScene(QGraphicsScene *scene)
{
    // A null argument leaves an earlier scene in place. The pointer is borrowed, so the scene has
    // to outlive its use here.
    if (scene)
        m_pExportScene = scene;
}

void bvExportImage::selectFile()
{
    // The chooser starts in the folder of the settings file.
    QString folder;
    // Without settings the folder stays empty and the chooser picks its own starting place.
    if (const BvAppSettings *s = BvAppSettings::instance())
        folder = QFileInfo(s->fileName()).absolutePath() + QLatin1Char('/');
    const QString name = chooseFile()(this, folder);
    // A cancelled choice keeps whatever the path field already held.
    if (name.isEmpty()) {
        Msg() << LoadStringFromID(1420);
        return;
    }
    m_pLinePath->setText(name);
}

void bvExportImage::saveImage()
{
    const QString typed = m_pLinePath->text();
    if (!m_pExportScene || typed.isEmpty()) {
        // Nothing to write: the operator is told instead of the dialog closing silently.
        Msg() << LoadStringFromID(1420);
        return;
    }
    // The name is completed for the write alone: "site" is saved as "site.pdf" while the field
    // still shows "site".
    const QString path = BvTopologyExport::fileNameOf(typed);
    // Printed pages have a white ground; the page sets its own again when it next paints.
    const QBrush ground = m_pExportScene->backgroundBrush();
    // The brush belongs to the scene on display, not to a copy, which is why it is saved before
    // and set back after the write.
    m_pExportScene->setBackgroundBrush(Qt::white);
    QString error;
    const bool ok = BvTopologyExport::writePdf(m_pExportScene, path, &error);
    // Restored before the result is looked at, so a failed export does not leave the view white.
    m_pExportScene->setBackgroundBrush(ground);
    if (!ok) {
        // The dialog stays for another try. The failure names the file (the text of the
        // spreadsheet export would mislead here).
        Msg().setMsg(LoadStringFromID(10203).arg(path), 0, false);
        return;
    }
    Msg() << LoadStringFromID(2016);
    emit doneRequest(1, nullptr);
}
