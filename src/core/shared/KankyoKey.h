#pragma once
// The key parser of the settings file KankyoM.karx, shared by both programs: the repair
// tool reads the material master's name from the same file with the same rules.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace KankyoItem {
// Ranges of the item numbers: each number is also the string-table entry holding the
// item's name in the settings file.
inline constexpr int16_t FirstCompany = 800;
inline constexpr int16_t LastCompany = 820;
inline constexpr int16_t FirstEnvironment = 850;
inline constexpr int16_t LastEnvironment = 891;

// Company items.
inline constexpr int16_t JisyaName = 800, Siten = 801, Daihyou = 802, Yuubin = 803, Jusyo = 804, Tel = 805,
                         Fax = 806, Seireki = 807, Nengou = 808, GanNen = 809, ZeiNen = 810, ZeiTuki = 811,
                         ZeiRitu = 812, ZeiMarume = 813, HasuuMarume = 814, AutoSave = 815,
                         AutoSaveTime = 816, Bank = 817, BankSiten = 818, Touza = 819, BankNumber = 820;
// Environment items. IconSize is read from older files only; 883 and 886 are never used.
inline constexpr int16_t Indent = 850, IndentLen = 851, SimulationLevel = 852, SyukeiHani = 853,
                         SyukeiKigou = 854, KoteiCol = 855, IconSize = 856, StdPrnForm = 857,
                         MeisaiRows = 858, HabaFit = 859, ColName = 860, ColVisible = 861, ColCaption = 862,
                         ColKeta = 863, ColWidth = 864, ColFitWidth = 865, ColBuzaiFitWidth = 866,
                         KoumokuName = 867, KeisanLag = 868, BuzaiPath = 869, BuzaiPrnForm = 870,
                         Update = 871, Kamoku = 872, Kikaku = 873, Kaisi = 874, PrnName = 875,
                         TensyaMove = 876, TaniOrder = 877, KeisanTiming = 878, TankaSetNo = 879,
                         TankaName = 880, ColBuzaiVisible = 881, ColOrder = 882, Unused883 = 883,
                         ColMaxLen = 884, ColForeColor = 885, Unused886 = 886, CodeInput = 887,
                         CodeLink = 888, MatusitaAdd = 889, BuzaiSize = 890, BuzaiFind = 891;

// String-table entries of the calculation-row names (小･合計 … 歩掛り), elements 0 to 4.
inline constexpr int FirstCalcRowName = 750;
inline constexpr int CalcRowCount = 5;
}

// The item name of one settings item (its string-table text).
QString KankyoItemName(int item);

// The item number of one line of the settings file (800-820, 850-891; 0 when the line names
// no item), and the element index (the number between "<" and ">" less one, or the place of a
// calculation-row name) and the part index ("[表紙]" 0, "[明細]" 1).
//
// The item is recognised by the name token of the key only — the text before the first "<",
// "[" or "=", without the blanks around it — so a value that happens to contain another
// item's name (a path through a folder called "住所") never changes the item.
int16_t GetKankyoKey(QStringView line, int16_t &index, int16_t &part);
