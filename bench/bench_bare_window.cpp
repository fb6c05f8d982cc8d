// The floor of bench_scale: an empty QMainWindow, shown at once, ended by a close request.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1150, 920);
    window.show();
    return app.exec();
}
