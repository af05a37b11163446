#pragma once
// The state of one print run: the print control the pages are built on, the two loaded print
// forms, the walk over the material master and the once-per-run warnings. Every routine that
// composes a page takes it, so a page can be built into any PrintDoc (the preview window's
// control, or a document of its own in a check) without a window.
#include "printform/mdlPrnForm.h"

#include <QString>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

class PrintDoc;
class VbError;

// -1 stops the building of the document after the page being drawn (F4 in the calling
// window, or the user's cancel in the printing-progress window).
inline int PrnCancel = 0;

// The answer to an error while a run builds its document: ErrorMsg's box and answer, except
// that 無視 leaves as 中止 does. Going on past what could not be read would send a page
// without the rows it lacks, or a list cut short, with nothing to tell the user so; only
// 再試行 goes on, reading again.
int16_t PrintRunErrorAnswer(const VbError &error);

// The sheet argument the material list passes: outside 0..3, the list does not use it.
inline constexpr int16_t BuzaiListSheet = 4;

// The walk over the material master in tree order (NextBuzai).
struct NextBuzaiState {
    QString WhereStr;
    double OyaAutoNo = 0;
    int16_t Kubun = 0;
    double OyaNo = 0;
    int16_t StartFlg = -1;
    // The level being walked: the children of LevelOya, after Code LevelCode when LevelAfter.
    double LevelOya = 0;
    bool LevelAfter = false;
    int64_t LevelCode = 0;
    // A record already read ahead (to learn whether the list goes on): the next read
    // delivers it without moving.
    bool Peeked = false;
    // The folders the walk went down from, innermost last: after a folder's children the walk
    // goes on with its next sibling.
    struct Folder {
        double OyaNo = 0;
        int64_t Code = 0;
        int16_t Kubun = 0;
    };
    std::vector<Folder> Path;
    // The AutoNo of every folder whose children the walk has opened (the top level is 0). A
    // master has no key, so a repeated AutoNo can make a folder its own descendant or give
    // two folders one list of children: each list is walked once. Folders only, so this stays
    // small beside the master.
    std::set<double> EnteredLevels;
};

struct PrintEngine {
    explicit PrintEngine(PrintDoc &control) : doc(control) {}

    PrintDoc &doc;
    std::array<PrnFormData, 2> PrnForm{};   // 0 the first-page (cover) form, 1 the detail form
    NextBuzaiState Buzai;
    // The estimate whose rows are printed (slot of MituSlots), 0 for none.
    int16_t MituNo = 0;
    // A missing picture file is reported once per run, not on every page.
    bool BmpMessageShown = false;
};
