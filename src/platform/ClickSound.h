#pragma once
// The short click sound of buttons and toolbars, played from the program's resources
// (":/sounds/<number>.wav"). Playing never blocks and is silent where no audio output
// exists; a sound that cannot be played is simply not heard.
#include <functional>

namespace ClickSound {
void play(int resourceNumber);
// Stops whatever click sound plays.
void stop();

// While a hook is installed it is called instead of the audio output: the resource number
// for a play, 0 for a stop. Pass an empty function to remove it.
using Hook = std::function<void(int resourceNumber)>;
void setHook(Hook hook);
}
