// Placeholder until the start-up sequence lands: opens an empty main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brevanto VMS"));
    window.setCentralWidget(new QLabel(QStringLiteral("Brevanto VMS"), &window));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
