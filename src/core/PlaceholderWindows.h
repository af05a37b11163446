#pragma once
// Small stand-ins for the material window and the unit window while their real windows are
// not installed: each shows what it was opened with and,
// when closed, goes back to the start menu as the real window will.
#include <QWidget>

class QLabel;

class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { MaterialWindow, UnitWindow };

    PlaceholderWindow(Kind kind, const QString &title, const QString &detail);
    Kind kind() const { return m_kind; }
    QString detail() const;

    // The open stand-in of that kind, or nullptr.
    static PlaceholderWindow *Find(Kind kind);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Kind m_kind;
    QLabel *m_detail = nullptr;
};
