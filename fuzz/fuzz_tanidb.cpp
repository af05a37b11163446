// Feeds arbitrary bytes to the unit master as a unit picker uses it: the bytes become
// Tani.tarx, which is opened, listed page by page in each order, searched, picked from and
// renumbered. No input may crash or hang; the operations without a handler of their own may
// hand a run-time error to their caller, the others report it.
#include "masters/CtrTaniData.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "FuzzFile.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

void useEveryOperation(CtrTaniData &units)
{
    for (int16_t order : {0, 1, 2, 3}) {
        try {
            units.OpenTaniSet(order);
            const int count = units.currentSet().RecordCount();
            for (int page = 1; page <= CtrTaniData::PageCount(count, 2); ++page) {
                for (const TaniEntry &unit : units.PageEntries(page, 2)) {
                    units.CheckList(unit.name);
                    if (unit.autoNo)
                        units.Pick(*unit.autoNo);
                    else
                        units.Pick(unit.name);
                }
            }
        } catch (const VbError &) {
            // OpenTaniSet and the page lists leave their errors to the window that calls them.
        }
    }
    units.TaniClose();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_tanidb";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = (setMsgBoxHook([](const MsgBoxCall &) { return Vb::Ignore; }), true);
    (void)quiet;

    const QString folder = fuzzFolder();
    writeFuzzFile(CtrTaniData::FileName, data, size);
    CtrTaniData units;
    units.Setdb(folder);
    if (units.isOpen())
        useEveryOperation(units);
    return 0;
}
