// Feeds arbitrary bytes to the opening of a material master: the bytes become the file that is
// opened, upgraded and then walked level by level in tree order, as the material list walks it.
// No input may crash or hang: every failure is a run-time error for the reporter, and the walk
// ends after at most one delivery per row.
#include "masters/mdlBuzaiDB.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "platform/PrintDoc.h"
#include "platform/TextMeasurer.h"
#include "printing/NextBuzai.h"

#include "FuzzFile.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Delivers records until the end; aborts when the walk outlasts the rows of the table.
void walkToTheEnd(PrintEngine &engine)
{
    int64_t rows = 0;
    try {
        rows = BuzaiDB.Scalar(QStringLiteral("SELECT count(*) FROM Buzai")).toInt64();
    } catch (const VbError &) {
        return;
    }
    Recordset WkSet;
    NextBuzai(engine, -1, WkSet);
    for (int64_t delivered = 0; NextBuzai(engine, 0, WkSet) == 0; ++delivered) {
        if (delivered > rows)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_buzaidb";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = (setMsgBoxHook([](const MsgBoxCall &) { return Vb::Ignore; }), true);
    (void)quiet;
    static PrintDoc doc(std::make_shared<FixedTextMeasurer>());

    const QString path = writeFuzzFile(QStringLiteral("Buzai.barx"), data, size);
    try {
        OpenBuzaiDB(path);
    } catch (const VbError &) {
        return 0;   // the opening reports it; nothing is open
    }
    VerUpBuzaiTable(ArariRounding{1, 1});
    PrintEngine engine(doc);
    walkToTheEnd(engine);
    BuzaiDB.Close();
    return 0;
}
