#include "estimate/window/MituHyousiPage.h"

MituHyousiPage::MituHyousiPage(int slot, QWidget *parent)
    : QWidget(parent), m_slot(slot)
{
}

void MituHyousiPage::SetHyousi()
{
}
