#pragma once
// The material window's ﾃﾞｰﾀ追加 commands are built with the import readers, above this
// library: the program installs their runner here at start-up. Until then the items do nothing.
#include <functional>

class frmBuzai;
enum class BuzaiCommand;

namespace BuzaiImportHooks {
inline std::function<void(frmBuzai &window, BuzaiCommand command)> RunImport;
}
