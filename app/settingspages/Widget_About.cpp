/*
 * Builds the about box in one go from its constructor: setupUi() creates the labels and their
 * layout, then Init() fills them from the string table, the application settings and the
 * executable's path. Rows that belong to certain editions are created in any case, and Init()
 * decides by edition whether they show. The icon travels as encoded bytes: encodedPicture() makes
 * them from the image file, and Init() keeps them and decodes them into the pixmap on screen.
 */
#include "settingspages/Widget_About.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Fixed texts of the editions that show them.
constexpr int kAboutProductNameFlag = 42;
constexpr int kAboutContactFlag = 6;
constexpr int kAboutToolkitFlag = EditionFlag::kNormal;
const char kAboutProductName[] = "Brevanto VMS";
const char kAboutSupportAddress[] = "support@brevanto.com";

}  // namespace

Widget_About::Widget_About(QWidget *parent) : Widget_DialogBase(parent)
{
    // The labels must exist before Init() runs, because it uses them without a null check.
    setupUi();
    Init();
}

void Widget_About::setupUi()
{
    resize(327, 138);
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    column->addStretch();
    column->addLayout(top);
    m_LabIcon = new QLabel(this);
    m_LabIcon->setObjectName(QStringLiteral("m_LabIcon"));
    m_LabIcon->setFixedSize(48, 48);
    // Keeps the encoded bytes (m_iconBytes) and paints the decoded picture scaled to its
    // rectangle, as the face module's picture widget does, without linking that module here.
    m_LabIcon->setScaledContents(true);
    auto *grid = new QGridLayout;
    // Parents each label to this widget and gives it an object name, by which a style sheet can
    // address it.
    auto make = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_NameLab = make("m_NameLab");
    m_LabName = make("m_LabName");
    m_VersionLab = make("m_VersionLab");
    m_LabVersion = make("m_LabVersion");
    m_EmailLab = make("m_EmailLab");
    m_LabEmail = make("m_LabEmail");
    grid->addWidget(m_NameLab, 0, 0);
    grid->addWidget(m_LabName, 0, 1);
    grid->addWidget(m_VersionLab, 1, 0);
    grid->addWidget(m_LabVersion, 1, 1);
    grid->addWidget(m_EmailLab, 2, 0);
    grid->addWidget(m_LabEmail, 2, 1);
    top->addStretch();
    top->addWidget(m_LabIcon);
    top->addLayout(grid);
    top->addStretch();
    label_2 = make("label_2");
    label = make("label");
    column->addWidget(label_2);
    column->addWidget(label);
    column->addStretch();
}

QString Widget_About::programName(const QString &applicationFilePath)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole text.
    // "/opt/app/Viewer.exe" becomes "Viewer".
    QString name = applicationFilePath.mid(applicationFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QStringLiteral(".exe"));
    return name;
}

QByteArray Widget_About::encodedPicture(const QString &path)
{
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // This becomes the format name for save(), so the extension must have three letters: "app.png"
    // gives "png".
    const QByteArray format = fileName.right(3).toLatin1();
    QByteArray bytes;
    const QPixmap pixmap(path);
    // A missing or unreadable picture gives an empty array, and Init() then shows no icon.
    if (pixmap.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, format.constData());
    return bytes;
}

void Widget_About::Init()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_NameLab->setText(LoadStringFromID(761));
    m_VersionLab->setText(LoadStringFromID(906));
    m_EmailLab->setText(LoadStringFromID(907));

    // The captions above need no settings object; every text below does.
    BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return;
    const QString prefix = QStringLiteral(":  ");
    m_LabVersion->setText(prefix + s->version);
    // The fixed product name stands alone, while the executable's name gets the prefix, as in ":
    // Viewer".
    m_LabName->setText(s->isEdition(kAboutProductNameFlag)
                           ? QString::fromLatin1(kAboutProductName)
                           : prefix + programName(QCoreApplication::applicationFilePath()));

    m_iconBytes = encodedPicture(ResFun::GetImageFromFile(QStringLiteral("app.png")));
    QPixmap icon;
    icon.loadFromData(m_iconBytes);
    m_LabIcon->setPixmap(icon);
    m_LabIcon->update();

    const bool contact = s->isEdition(kAboutContactFlag);
    if (contact)
        m_LabEmail->setText(prefix + QString::fromLatin1(kAboutSupportAddress));
    // Caption and value are switched together, so no caption is left without its address.
    m_EmailLab->setVisible(contact);
    m_LabEmail->setVisible(contact);

    const bool toolkit = s->isEdition(kAboutToolkitFlag);
    if (toolkit) {
        // The line names the toolkit version the client really runs on (Qt 5 of the system).
        label_2->setText(QStringLiteral("Built with Qt %1").arg(QString::fromLatin1(qVersion())));
        label->setText(QStringLiteral("Qt is used under the GNU LGPL version 3."));
    }
    label_2->setVisible(toolkit);
    label->setVisible(toolkit);
}
