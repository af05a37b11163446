#include "printing/PrintEngine.h"

#include "core/shared/ErrorMsg.h"

int16_t PrintRunErrorAnswer(const VbError &error)
{
    const int16_t answer = ErrorMsg(error);
    return answer == ErrAnswer::Next ? ErrAnswer::ExitPoint : answer;
}
