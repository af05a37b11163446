#pragma once
// The material master the template picker reads. printform sits below the masters, so the
// program installs this at start-up (returning the open BuzaiDB); while it is empty the picker
// finds no database and its error reaches the code that opened it.
#include <functional>

class Database;

namespace frmMojiHooks {
inline std::function<Database &()> BuzaiDatabase;
}
