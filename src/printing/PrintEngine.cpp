#include "printing/PrintEngine.h"

#include "core/shared/ErrorMsg.h"
#include "platform/UiSupport.h"

int16_t PrintRunErrorAnswer(const VbError &error)
{
    const int16_t answer = ErrorMsg(error);
    if (answer != ErrAnswer::Next)
        return answer;
    // Leaving, as after 中止, with the pointer back to the arrow.
    SetBusyPointer(false);
    return ErrAnswer::ExitPoint;
}
