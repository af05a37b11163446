#pragma once
// The start menu: five picture buttons that open the estimate window, the material window,
// the unit window or the settings dialog, or end the program. It exists only while it is
// the program's only window; every opening button unloads it.
#include <QWidget>

#include <array>
#include <memory>

class ClsGeneral;
class QLabel;
class QPushButton;

class frmMenu : public QWidget {
    Q_OBJECT
public:
    // The loaded start menu, or nullptr.
    static frmMenu *Loaded();
    // Loads the start menu without showing it (its loading runs); the loaded one if any.
    static frmMenu *Load();
    ~frmMenu() override;

    // Attaches / detaches the hammer cursor and click sound of the five buttons.
    void SetIcon();
    void unSetIcon();
    // Unloads the menu on the program's behalf (after opening another window).
    void Unload();

    QPushButton *cmdMitu = nullptr;
    QPushButton *cmdBuzai = nullptr;
    QPushButton *cmdTani = nullptr;
    QPushButton *cmdSet = nullptr;
    QPushButton *cmdEnd = nullptr;
    QLabel *imgTamaro = nullptr;
    // Hidden picture box that sizes itself to the picture start-up puts into it.
    QLabel *PicTest = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    frmMenu();
    void Form_Load();
    void loadPictures();
    QPushButton *pictureButton(int picture, const QString &tip, int left, int top, int width, int height);
    // The common run of the four opening buttons.
    void openFromMenu(void (*open)(), bool windowPointer, bool handToMenu);
    void cmdEnd_Click();
    void resetSettings();

    QPixmap m_background;
    bool m_picturesLoaded = false;
    std::array<std::unique_ptr<ClsGeneral>, 5> m_hammers;
};

// Loads the start menu when needed and shows it, centred on the screen.
void ShowStartMenu();
