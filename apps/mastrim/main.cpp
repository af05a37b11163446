#include "platform/CloseReason.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    // The session end and SIGTERM close the windows as their close rules say.
    CloseReasons::install();
    QMainWindow window; // the repair tool
    window.setWindowTitle(AppTitle);
    window.setCentralWidget(new QLabel(AppTitle));
    window.show();
    return app.exec();
}
