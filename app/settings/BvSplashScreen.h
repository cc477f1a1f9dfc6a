#pragma once
// The picture shown while the start-up data load, with a loading animation and, during the
// repair of the local record index, a progress line.
#include <QSplashScreen>

class QLabel;
class QMovie;
class QSvgWidget;

class BvSplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    explicit BvSplashScreen(QWidget *parent = nullptr);
    ~BvSplashScreen() override;

    QString progressText() const;
    bool isProgressVisible() const;
    bool hasVectorLogo() const { return m_vectorLogo != nullptr; }
    bool hasPictureLogo() const { return m_pictureLogo != nullptr; }
    QString picturePath() const { return m_picturePath; }

public slots:
    void updateRepairLocalRecFiles(int total);
    void updateCurRepairLocalRecFile(int current);

private:
    void CreateLayout();
    void InitWindows();

    int m_fileTotal = 0;
    QString m_progressFormat;
    QMovie *m_movie = nullptr;
    QLabel *m_movieLabel = nullptr;
    QLabel *m_progress = nullptr;
    QSvgWidget *m_vectorLogo = nullptr;
    QLabel *m_pictureLogo = nullptr;
    QString m_picturePath;
};
