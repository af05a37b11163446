#include "platform/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QMainWindow window;
    window.setWindowTitle(AppTitle);
    window.setCentralWidget(new QLabel(AppTitle));
    window.show();
    return app.exec();
}
