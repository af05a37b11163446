#pragma once
// The material search dialog "部材マスタ検索": one or two conditions on the columns of the
// material grid. Both hosts of the grid engine show it modally — the material window with
// FormParam "部材", the estimate window with "見積" — and its OK runs the search of the host
// that opened it, then answers "OK" in FormParam. The conditions of the last OK are kept for
// the run of the program and shown again at the next opening.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct BuzaiFindRequest;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The dialog as it was last closed with OK (never saved): per condition the place in the
// column list, the text and the comparison (FindJoukenKind); -1 when joined by OR, 0 by AND.
inline std::array<int16_t, 2> FindTaisyo{};
inline std::array<QString, 2> FindText;
inline std::array<int16_t, 2> FindJouken{};
inline int16_t FindOrFlg = 0;

// The estimate window's search (its BuzaiFindStart), installed when it loads; while it is
// empty an OK given to the estimate window searches nothing.
inline std::function<void()> MituBuzaiFindStart;

class frmBuzaiFind : public QDialog {
    Q_OBJECT
public:
    explicit frmBuzaiFind(QWidget *parent = nullptr);
    ~frmBuzaiFind() override;

    // The open search dialog, or nullptr.
    static frmBuzaiFind *Loaded();

    // The conditions as the controls hold them now.
    BuzaiFindRequest request() const;

    std::array<QGroupBox *, 2> fraTaisyou{};
    std::array<QLabel *, 2> lblTaisyo{};
    std::array<QComboBox *, 2> cboTaisyo{};
    std::array<QLabel *, 2> lblFind{};
    std::array<QLineEdit *, 2> txtfind{};
    std::array<QLabel *, 2> lblJouken{};
    std::array<QRadioButton *, 8> optJouken{};
    QRadioButton *optOr = nullptr;
    QRadioButton *optAnd = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *comNo = nullptr;

private:
    void createControls();
    void createCondition(int i);
    void Form_Load();
    void comOk_Click();
    void comNo_Click();
    // The number (0-3) of the chosen comparison of condition i; -1 when none is chosen.
    int16_t chosenJouken(int i) const;
    void remember();
};

// Installs the dialog as the program's opener of it (modal, over the active window).
void InstallFrmBuzaiFindOpeners();
