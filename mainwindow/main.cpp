/*
 * Opens a titled, empty Qt main window and runs the event loop.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Eyk");
    w.resize(1020, 700);
    w.show();
    return app.exec();
}
