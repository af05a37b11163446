// The old binary settings file Kankyo.qvd: read once when KankyoM.karx is missing, upgraded
// in place to version 103, and mapped into the current records.
#include "core/mdlKankyo.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/BinaryIO.h"
#include "platform/ResStrings.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>

namespace {

// The file's Id must equal this text after RTrim, or the bytes count as "not a settings file".
const QString OldId = QStringLiteral("見積工房かなめまる 環境設定ファイル");
// Versions 100 to 102 are upgraded to this one. A greater version is reported as TooNew, and one
// below 100 is read as it stands.
constexpr int16_t CurrentVersion = 103;
constexpr int FitWidthBlock = 1300;        // estimate-grid fitted widths of the column table
// Both blocks are resource string ids. Entry i of the 14 widths is string block + i, so
// FitWidth[3] is parsed from string 1303.
constexpr int BuzaiFitWidthBlock = 1250;   // material-grid fitted widths

// ---- reading ------------------------------------------------------------------------------
// Every read is bounded by the bytes that are there: a short file or a negative text length
// raises TruncatedData, which the caller turns into "not a settings file".

template <std::size_t N>
void read(BinaryReader &r, std::array<QString, N> &texts)
{
    // The array overloads take their count from the array type, so the sizes declared in
    // KankyoOldData are part of the byte layout.
    for (QString &t : texts)
        t = r.readVarText();
}

template <std::size_t N>
void read(BinaryReader &r, std::array<int16_t, N> &values)
{
    for (int16_t &v : values)
        v = r.readInt16();
}

template <std::size_t N>
void read(BinaryReader &r, std::array<float, N> &values)
{
    for (float &v : values)
        v = r.readSingle();
}

// The file has no field tags. The reading order here must match writeCompany exactly, or both
// parsing and the upgraded write-back break.
void readCompany(BinaryReader &r, KankyoOldData &d)
{
    d.JisyaName = r.readVarText();
    d.Siten = r.readVarText();
    d.Daihyou = r.readVarText();
    read(r, d.Yuubin);
    read(r, d.Jusyo);
    read(r, d.Tel);
    read(r, d.Fax);
    d.Seireki = r.readInt16();
    d.Field11 = r.readInt16();
    read(r, d.Nengou);
    read(r, d.GanNen);
    read(r, d.ZeiNen);
    read(r, d.ZeiTuki);
    read(r, d.ZeiRitu);
    d.ZeiMarume = r.readInt16();
    d.HasuuMarume = r.readInt16();
    d.AutoSave = r.readInt16();
    d.AutoSaveTime = r.readInt16();
}

void readEnvironment(BinaryReader &r, KankyoOldData &d)
{
    d.Indent = r.readInt16();
    read(r, d.IndentLen);
    d.SimulationLevel = r.readInt16();
    read(r, d.SyukeiHani);
    read(r, d.SyukeiKigou);
    d.KoteiCol = r.readInt16();
    d.IconSize = r.readInt16();
    read(r, d.Field28);
    read(r, d.Field29);
    read(r, d.Update);
    read(r, d.Kamoku);
    read(r, d.Kikaku);
    // Each column is stored as its own five-value record (name, visibility, caption, digits,
    // width), not as one array per property.
    for (KankyoOldData::Column &c : d.Columns) {
        c.Name = r.readVarText();
        c.Visible = r.readInt16();
        c.Caption = r.readVarText();
        c.Keta = r.readInt16();
        c.Width = r.readSingle();
    }
    read(r, d.KoumokuName);
    d.KeisanLag = r.readInt16();
    d.BuzaiPrnForm = r.readVarText();
    d.Field37 = r.readVarText();
    read(r, d.Field38);
    read(r, d.Kaisi);
    d.HabaFit = r.readInt16();
    read(r, d.FitWidth);
    read(r, d.BuzaiFitWidth);
}

// ---- writing ------------------------------------------------------------------------------

template <typename A>
void writeTexts(BinaryWriter &w, const A &texts)
{
    // The write helpers take any iterable, so the same templates serve every std::array field.
    for (const QString &t : texts)
        w.writeVarText(t);
}

template <typename A>
void writeInt16s(BinaryWriter &w, const A &values)
{
    for (int16_t v : values)
        w.writeInt16(v);
}

template <typename A>
void writeSingles(BinaryWriter &w, const A &values)
{
    for (float v : values)
        w.writeSingle(v);
}

// Writes the fields field for field in the order readCompany reads them.
void writeCompany(BinaryWriter &w, const KankyoOldData &d)
{
    w.writeVarText(d.JisyaName);
    w.writeVarText(d.Siten);
    w.writeVarText(d.Daihyou);
    writeTexts(w, d.Yuubin);
    writeTexts(w, d.Jusyo);
    writeTexts(w, d.Tel);
    writeTexts(w, d.Fax);
    w.writeInt16(d.Seireki);
    w.writeInt16(d.Field11);
    writeTexts(w, d.Nengou);
    writeInt16s(w, d.GanNen);
    writeInt16s(w, d.ZeiNen);
    writeInt16s(w, d.ZeiTuki);
    writeInt16s(w, d.ZeiRitu);
    w.writeInt16(d.ZeiMarume);
    w.writeInt16(d.HasuuMarume);
    w.writeInt16(d.AutoSave);
    w.writeInt16(d.AutoSaveTime);
}

void writeEnvironment(BinaryWriter &w, const KankyoOldData &d)
{
    w.writeInt16(d.Indent);
    writeInt16s(w, d.IndentLen);
    w.writeInt16(d.SimulationLevel);
    writeInt16s(w, d.SyukeiHani);
    writeInt16s(w, d.SyukeiKigou);
    w.writeInt16(d.KoteiCol);
    w.writeInt16(d.IconSize);
    writeTexts(w, d.Field28);
    writeInt16s(w, d.Field29);
    writeInt16s(w, d.Update);
    writeInt16s(w, d.Kamoku);
    writeInt16s(w, d.Kikaku);
    // Columns are written interleaved, in the same order in which readEnvironment reads them.
    for (const KankyoOldData::Column &c : d.Columns) {
        w.writeVarText(c.Name);
        w.writeInt16(c.Visible);
        w.writeVarText(c.Caption);
        w.writeInt16(c.Keta);
        w.writeSingle(c.Width);
    }
    writeTexts(w, d.KoumokuName);
    w.writeInt16(d.KeisanLag);
    w.writeVarText(d.BuzaiPrnForm);
    w.writeVarText(d.Field37);
    writeTexts(w, d.Field38);
    writeInt16s(w, d.Kaisi);
    w.writeInt16(d.HabaFit);
    writeSingles(w, d.FitWidth);
    writeSingles(w, d.BuzaiFitWidth);
}

// ---- mapping ------------------------------------------------------------------------------

// The values an enumerated setting can take; a value outside them keeps the default, as
// the settings file's reader does.
void takeChoice(int16_t &field, int16_t value, int16_t lowest, int16_t highest)
{
    // Example: a stored ZeiMarume of 3 with range 0..2 leaves j.ZeiMarume at its current value.
    if (value >= lowest && value <= highest)
        field = value;
}

// Only the first count values are converted, and flags past count keep their values. count must
// not exceed N or M.
template <std::size_t N, std::size_t M>
void takeFlags(std::array<bool, N> &flags, const std::array<int16_t, M> &values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        flags[i] = values[i] != 0;
}

QString oldFilePath() { return StandPath + KankyoOldFileName; }

} // namespace

int16_t ParseKankyoOld(QByteArrayView bytes, KankyoOldData &record)
{
    if (bytes.isEmpty())
        return KankyoOldResult::NotSettingsFile;
    // Reads into a local so that record is left untouched when the bytes are short or the Id does
    // not match.
    KankyoOldData read;
    try {
        BinaryReader r(bytes);
        read.Id = r.readVarText();
        read.Version = r.readInt16();
        readCompany(r, read);
        readEnvironment(r, read);
    } catch (const TruncatedData &) {
        return KankyoOldResult::NotSettingsFile;
    }
    if (RTrim(read.Id) != OldId)
        return KankyoOldResult::NotSettingsFile;
    // record is assigned only here, after every field has been read and the Id has been checked.
    record = read;
    return KankyoOldResult::Read;
}

// Emits the fields in the order ParseKankyoOld reads them.
QByteArray KankyoOldBytes(const KankyoOldData &record)
{
    BinaryWriter w;
    w.writeVarText(record.Id);
    w.writeInt16(record.Version);
    writeCompany(w, record);
    writeEnvironment(w, record);
    return w.data();
}

bool UpgradeKankyoOld(KankyoOldData &d, const QString &standPath)
{
    // Only versions 100, 101 and 102 are upgraded. A record already at 103, or one below 100, is
    // left unchanged and gives false.
    if (d.Version < 100 || d.Version >= CurrentVersion)
        return false;
    // Version 100 only: Field37 is prefixed with standPath. Field38 repeats the first two Field28
    // texts twice, then ends with two empty texts.
    if (d.Version == 100) {
        d.Field37 = standPath + d.Field37;
        d.Field38 = {d.Field28[0], d.Field28[1], d.Field28[0], d.Field28[1], QString(), QString()};
    }
    // Versions 100 and 101 get Kaisi cleared, while version 102 keeps its stored values.
    if (d.Version <= 101)
        d.Kaisi = {0, 0, 0, 0};
    // Every upgraded version gets HabaFit set to 1 and both width tables reloaded from the
    // resource strings, replacing the widths that were read.
    d.HabaFit = 1;
    for (int i = 0; i < 14; ++i) {
        d.FitWidth[std::size_t(i)] = float(Val(LoadResString(FitWidthBlock + i)));
        d.BuzaiFitWidth[std::size_t(i)] = float(Val(LoadResString(BuzaiFitWidthBlock + i)));
    }
    d.Version = CurrentVersion;
    return true;
}

int16_t LoadKankyoOld()
{
    const QString path = oldFilePath();
    if (!QFileInfo::exists(path))
        return KankyoOldResult::Missing;
    QByteArray bytes;
    // If the reporter answers Next, step returns true with bytes still empty, and ParseKankyoOld
    // then rejects them. Any leaving answer gives NotSettingsFile at once.
    if (!ErrorFlow().step([&] { bytes = readWholeFile(path); }))
        return KankyoOldResult::NotSettingsFile;
    KankyoOldData record;
    if (ParseKankyoOld(bytes, record) != KankyoOldResult::Read)
        return KankyoOldResult::NotSettingsFile;

    int16_t result = KankyoOldResult::Read;
    // A newer file is still taken into KankyoOld below, but it is never written back.
    if (record.Version > CurrentVersion) {
        result = KankyoOldResult::TooNew;
    } else if (UpgradeKankyoOld(record, StandPath)) {
        // The record is written back over the start of the file; bytes after it stay.
        QByteArray upgraded = KankyoOldBytes(record);
        // If the new encoding is shorter than the old file, the old tail is kept. Example: old 900
        // bytes, new 880, so bytes 880–899 are appended and the file keeps its size.
        if (upgraded.size() < bytes.size())
            upgraded.append(bytes.mid(upgraded.size()));
        // A write failure goes to the reporter, but its answer is not checked: the upgraded record
        // is taken either way.
        ErrorFlow().step([&] { writeWholeFile(path, upgraded); });
    }
    // Set for both the Read and TooNew results, before the print-form defaults are applied.
    KankyoOld = record;
    SetPrnFormDefault();
    return result;
}

void SetKankyoOld()
{
    SetKankyoOld(KankyoOld, Jisya, Kankyo);
}

void SetKankyoOld(const KankyoOldData &d, JisyaData &j, KankyoData &k)
{
    j.JisyaName = d.JisyaName;
    j.Siten = d.Siten;
    j.Daihyou = d.Daihyou;
    j.Yuubin = d.Yuubin;
    j.Jusyo = d.Jusyo;
    j.Tel = d.Tel;
    j.Fax = d.Fax;
    // Old flags are int16 values, and any nonzero value becomes true.
    j.Seireki = d.Seireki != 0;
    j.Nengou = d.Nengou;
    j.GanNen = d.GanNen;
    j.ZeiNen = d.ZeiNen;
    j.ZeiTuki = d.ZeiTuki;
    j.ZeiRitu = d.ZeiRitu;
    takeChoice(j.ZeiMarume, d.ZeiMarume, 0, 2);
    takeChoice(j.HasuuMarume, d.HasuuMarume, 0, 2);
    j.AutoSave = d.AutoSave != 0;
    j.AutoSaveTime = d.AutoSaveTime;
    k.Indent = d.Indent != 0;
    for (std::size_t i = 0; i < k.IndentLen.size(); ++i)
        k.IndentLen[i] = d.IndentLen[i + 1];   // the first of the five old widths is not taken
    takeChoice(k.SimulationLevel, d.SimulationLevel, 0, 7);
    takeFlags(k.SyukeiHani, d.SyukeiHani, 3);
    for (std::size_t i = 0; i < k.SyukeiKigou.size(); ++i)
        takeChoice(k.SyukeiKigou[i], d.SyukeiKigou[i], 0, 12);
    takeChoice(k.KoteiCol, d.KoteiCol, 0, 2);
    // IconSize 1 gives 2175, and any other value gives 2775.
    k.BuzaiSize = d.IconSize == 1 ? 2175.0f : 2775.0f;
    takeFlags(k.Update, d.Update, 4);
    takeFlags(k.Kamoku, d.Kamoku, 4);
    takeFlags(k.Kikaku, d.Kikaku, 4);
    // Columns are stored from index 1, so index 0 of each Col array is untouched, and those arrays
    // need one more slot than d.Columns.
    for (std::size_t i = 0; i < d.Columns.size(); ++i) {
        const KankyoOldData::Column &c = d.Columns[i];
        k.ColName[i + 1] = c.Name;
        k.ColVisible[i + 1] = c.Visible != 0;
        k.ColCaption[i + 1] = c.Caption;
        k.ColKeta[i + 1] = c.Keta;
        k.ColWidth[i + 1] = c.Width;
    }
    k.KoumokuName = d.KoumokuName;
    k.KeisanLag = d.KeisanLag;
    // The old path is converted from Windows form, then stored relative to PrnPath.
    k.BuzaiPrnForm = MakeRelPath(FromWindowsPath(d.BuzaiPrnForm), PrnPath);
    takeFlags(k.Kaisi, d.Kaisi, 4);
    // Only the value 1 counts as on here, unlike the nonzero tests above.
    k.HabaFit = d.HabaFit == 1;
}
