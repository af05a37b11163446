#pragma once
// The cover page (表紙作成) of a document window: the addressee, honorific, date, number, memo
// and the twelve item rows of its estimate, inside a scrolling view.
#include <QWidget>

class MituHyousiPage : public QWidget {
    Q_OBJECT
public:
    // The page of the estimate in slot `slot`.
    explicit MituHyousiPage(int slot, QWidget *parent = nullptr);

    // Fills the fields from the estimate's record; filling is not an edit.
    void SetHyousi();

private:
    int m_slot = 0;
};
