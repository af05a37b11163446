#include "core/window/WindowOpeners.h"

// Each opener hands over to the window library that installed it; before that nothing opens.

void ShowFrmBuzai(const QString &masterPath)
{
    if (WindowOpenerHooks::ShowFrmBuzai)
        WindowOpenerHooks::ShowFrmBuzai(masterPath);
}

void LoadFrmMitu()
{
    if (WindowOpenerHooks::LoadFrmMitu)
        WindowOpenerHooks::LoadFrmMitu();
}

void ShowFrmTani()
{
    if (WindowOpenerHooks::ShowFrmTani)
        WindowOpenerHooks::ShowFrmTani();
}

void ShowFrmTankaExc()
{
    if (WindowOpenerHooks::ShowFrmTankaExc)
        WindowOpenerHooks::ShowFrmTankaExc();
}

void ShowFrmBuzaiFind()
{
    if (WindowOpenerHooks::ShowFrmBuzaiFind)
        WindowOpenerHooks::ShowFrmBuzaiFind();
}

void UnloadFrmTani()
{
    if (WindowOpenerHooks::UnloadFrmTani)
        WindowOpenerHooks::UnloadFrmTani();
}
