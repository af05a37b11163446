#pragma once
// One open estimate (MituSlot) and the arrays of open estimates and their document windows.
// Kept free of window and file code so that printing and the windows can read a slot directly.
//
// Texts of fixed width (Atena, Keisyou, MituNumber, MituMemo, HyousiKoumoku, FileMark) are held
// blank-padded to their width, as they were assigned through FixedText; show them right-trimmed.
#include "platform/Currency.h"
#include "platform/Dao.h"
#include "platform/VbError.h"

#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

inline constexpr int SheetCount = 4;          // 0 明細, 1 大集計, 2 中集計, 3 小集計
inline constexpr int HyousiKoumokuCount = 13; // cover items 0-12 (12 is only kept and stored)

// Widths in characters of the slot's fixed-width texts.
namespace MituWidth {
inline constexpr int FileMark = 20;
inline constexpr int Atena = 30;
inline constexpr int Keisyou = 10;
inline constexpr int MituNumber = 20;
inline constexpr int MituMemo = 30;
inline constexpr int HyousiKoumoku = 30;
}

// Row kinds (field Kubun of table Mitu).
namespace KubunCode {
inline constexpr int16_t Zentai = 0;   // 全体
inline constexpr int16_t Dai = 1;      // 大科目
inline constexpr int16_t Tyuu = 2;     // 中科目
inline constexpr int16_t Syou = 3;     // 小科目
inline constexpr int16_t Buzai = 4;    // 部材
inline constexpr int16_t Blank = 9;
// The kinds a stored row may have.
constexpr bool isValid(int kubun) { return (kubun >= Zentai && kubun <= Buzai) || kubun == Blank; }
}

// Calculation kinds (field KeisanKbn of table Mitu).
namespace KeisanKbnCode {
inline constexpr int16_t Normal = 0;       // ordinary or heading row
inline constexpr int16_t SyouGoukei = 1;   // 小・合計
inline constexpr int16_t Nebiki = 2;       // 値引き
inline constexpr int16_t Syouhizei = 3;    // 消費税
inline constexpr int16_t Syokeihi = 4;     // 諸経費
inline constexpr int16_t Bugakari = 5;     // 歩掛り
inline constexpr int16_t Other = 6;
inline constexpr int16_t Carry = 10;       // page-carry row, never stored in a file
// The kinds a row of a file may have (page-carry rows are never written).
constexpr bool isStorable(int kind) { return kind >= Normal && kind < Carry; }
}

struct KeisanPassMemo;

struct MituSlot {
    QString FileMark;                               // 20 characters
    int16_t FileVer = 0;
    int16_t FreeFlg = 0;                            // -1 free, 0 taken
    QString FilePath;                               // empty: never saved
    QString MituDbPath;                             // the working database
    int16_t SaveFlg = 0;                            // -1 no unsaved change
    std::array<int32_t, SheetCount> LastCnt{};      // highest position placed per sheet
    int16_t SheetNo = 0;                            // sheet shown; -1 while the cover shows
    std::array<int16_t, SheetCount> SheetFlg{};     // -1 built
    Database MituDb;
    std::array<Recordset, SheetCount> MituRs;
    // A set that could not be opened again after a command was undone: it may still list rows
    // of the undone command, and the next row command or 科目集計 opens it again (mdlMitu.h).
    std::array<bool, SheetCount> MituRsStale{};
    int16_t ColomFlg = 0;
    int16_t HyousiSetFlg = 0;
    std::array<int16_t, 2> PageGyou{};              // rows on the first page, on later pages
    int16_t KeisanFlg = 0;
    QString Atena;                                  // 30 characters
    QString Keisyou;                                // 10 characters
    int16_t Nen = 0;                                // Western year
    int16_t Tuki = 0;
    int16_t Hi = 0;
    QString MituNumber;                             // 20 characters
    QString MituMemo;                               // 30 characters
    std::array<QString, HyousiKoumokuCount> HyousiKoumoku;   // 30 characters each
    std::array<Currency, SheetCount> SumGoukei{};   // estimate, budget, tax, carried
    // What the last recalculation of this working database remembers of its sums along the
    // detail sheet (the calculation's own, see mdlKeisan.h); dropped whenever the slot takes
    // another estimate or its working database is opened again.
    std::shared_ptr<KeisanPassMemo> PassMemo;
};

// The handle of a document window as far as the slot bookkeeping needs it; the window layer
// keeps its own object in `window`.
struct DocWindowRef {
    QString Tag;
    QString Caption;
    void *window = nullptr;
};

// An array numbered from 1 that grows one element at a time and never shrinks. Elements keep
// their address when it grows.
template <class T>
class OneBasedArray {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    T &operator()(int n)
    {
        check(n);
        return m_items[std::size_t(n - 1)];
    }
    const T &operator()(int n) const
    {
        check(n);
        return m_items[std::size_t(n - 1)];
    }
    // Adds one default element and returns its number.
    int grow()
    {
        m_items.emplace_back();
        return count();
    }
    void reset(int count)
    {
        m_items.clear();
        m_items.resize(std::size_t(count > 0 ? count : 0));
    }

private:
    void check(int n) const
    {
        if (n < 1 || n > count())
            throw VbError(9);   // subscript out of range
    }
    std::deque<T> m_items;
};

inline OneBasedArray<MituSlot> MituSlots;
inline OneBasedArray<DocWindowRef> frmDocs;

// The slot of the estimate whose window is the active child of the estimate window; 0 when the
// active child is no estimate. The window layer keeps it current.
inline int16_t ActiveMituNo = 0;
