#include "repairtool/mdlTrim.h"

// Mastrim reads no argument: it repairs the material master the settings file names.
int main(int argc, char **argv)
{
    return MastrimMain(argc, argv);
}
