/*
 * Reads and writes the print-form file and registers the standard forms. PrnFormReader checks the
 * identification text and the version, picks the VersionLayout of that version, clears the form
 * and reads the header. It then hands each tagged record to the reader of its kind, which fills
 * the next free entry of Moji, Lines or Meisai. A cut-off file, a float that is not finite, or
 * more records of one kind than the array holds ends the read as Damaged. WritePrnForm always
 * writes the newest layout, and its table records are ordered so that placeLoneSecondTable puts
 * every table back in its own place. LoadPrnForm and SavePrnForm add the file access through
 * ErrorFlow, and a save of a registered standard form registers it again.
 */
#include "mdlPrnFormFile.h"

#include "PrnText.h"
#include "mdlPMoji.h"
#include "mdlPrnForm.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"

#include <QFileInfo>

#include <cmath>

namespace {
// The flag value of an item in use; placesOnlySecondTable and the writer compare with it exactly,
// so any other value counts as not in use.
inline constexpr int16_t True = -1;
// The width in characters of the picture path in an old "B" record.
inline constexpr int BmpPathChars = 100;

// True when the objects in use place the second detail table ("{明細2}") but not the first.
bool placesOnlySecondTable(const PrnFormData &form)
{
    bool first = false;
    bool second = false;
    // Only objects in use count, and an object that names neither table sets neither flag.
    for (const PrnMoji &m : form.Moji) {
        if (m.UseFlg != True)
            continue;
        first = first || PrnMeisaiNo(m) == 1;
        second = second || PrnMeisaiNo(m) == 2;
    }
    // Example: objects placing tables 2 and 1 give false, only table 2 gives true, and no table at
    // all gives false.
    return second && !first;
}

// A record that cannot be taken into the form: a number that is not a number, or more
// records of one kind than a form holds.
struct DamagedRecord {};

// What a file version stores: the width of the object texts, the range of detail-table
// columns, and which of the later table fields are present.
struct VersionLayout {
    // The character width of both Moji and DispMoji in an "F" record.
    int mojiChars;
    // firstCol and lastCol are an inclusive range: 1..14 means 14 column blocks per table record.
    int firstCol;
    int lastCol;
    bool hasCaptionsAndOptions;   // ColSortNo, ColPrnName, the ten options, MidasiHeight
    bool hasMojiKankaku;
};

// Every version at or below 100 gets the oldest layout, and each version above 104 gets the newest
// one; read has already turned away versions above PrnFormVersion. Example: version 103 stores
// columns 1..15, so readMeisai reads 15 column blocks.
VersionLayout layoutOf(int16_t version)
{
    if (version <= 100)
        return {60, 1, 14, false, false};
    if (version == 101)
        return {MojiChars, 1, 14, true, false};
    if (version == 102)
        return {MojiChars, 1, 14, true, true};
    if (version == 103)
        return {MojiChars, 1, 15, true, true};
    if (version == 104)
        return {MojiChars, 1, 30, true, true};
    return {MojiChars, 0, 30, true, true};
}

class PrnFormReader {
public:
    // Only references to form and prnPath are kept, so both must outlive the reader; ReadPrnForm
    // uses it as a temporary.
    PrnFormReader(QByteArrayView bytes, PrnFormData &form, const QString &prnPath)
        : m_in(bytes), m_form(form), m_prnPath(prnPath)
    {
    }

    int16_t read();

private:
    // A NaN or infinite value is taken as damage, so a garbled float never reaches a size or
    // position.
    float single();
    QString text(int chars) { return RTrimBlanks(m_in.readFixedText(chars)); }
    // Hands out entries[counter] and then advances the counter. When counter already equals N, it
    // throws DamagedRecord instead of indexing past the end.
    template <typename Entry, size_t N>
    Entry &next(std::array<Entry, N> &entries, int &counter);
    // Every kind of item starts with where it stands and whether it is in use.
    template <typename Item>
    void readPlacement(Item &item)
    {
        // This order must match writePlacement. writePlacement also writes a zero selection mark,
        // and each kind's reader takes it as SelFlg.
        item.Width = single();
        item.Height = single();
        item.Top = single();
        item.Left = single();
        item.UseFlg = m_in.readInt16();
    }

    void readHeader();
    void readOldPicture();
    void readMoji();
    void readLine();
    void readMeisai();
    void placeLoneSecondTable();

    BinaryReader m_in;
    PrnFormData &m_form;
    const QString &m_prnPath;
    // Set from the version before any record is read; the record readers take their widths and
    // column range from it.
    VersionLayout m_layout{};
    // How many entries of each array are filled. They start at zero, so the records fill each
    // array from entry 0 in file order.
    int m_mojiCount = 0;
    int m_lineCount = 0;
    int m_meisaiCount = 0;
};

float PrnFormReader::single()
{
    const float value = m_in.readSingle();
    if (!std::isfinite(value))
        throw DamagedRecord{};
    return value;
}

template <typename Entry, size_t N>
Entry &PrnFormReader::next(std::array<Entry, N> &entries, int &counter)
{
    if (counter >= static_cast<int>(N))
        throw DamagedRecord{};
    return entries[static_cast<size_t>(counter++)];
}

int16_t PrnFormReader::read()
{
    try {
        // A file too short even for the identification counts as not a print form rather than as
        // damaged.
        if (RTrimBlanks(m_in.readFixedText(PrnFormIdChars)) != PrnFormFileId)
            return PrnFormResult::NotPrnForm;
    } catch (const TruncatedData &) {
        return PrnFormResult::NotPrnForm;
    }
    try {
        const int16_t version = m_in.readInt16();
        // Both NotPrnForm and TooNew return before ClearPrnForm, so the caller's form is left
        // untouched.
        if (version > PrnFormVersion)
            return PrnFormResult::TooNew;
        m_layout = layoutOf(version);
        // Cleared only after the version is accepted. On a later Damaged result, the form keeps
        // the records read before the failure.
        ClearPrnForm(m_form);
        // Must run before readMoji's textOf lookups.
        m_form.DesignTexts.startPass();
        readHeader();
        // A record needs at least its tag and one more byte, so a single trailing byte is ignored.
        // A record cut off later in its body throws TruncatedData and the result is Damaged.
        while (m_in.remaining() >= 2) {
            switch (m_in.readByte()) {
            case 'B': readOldPicture(); break;
            case 'F': readMoji(); break;
            case 'L': readLine(); break;
            case 'H': readMeisai(); break;
            default: break;   // not a record: the next byte is the next tag
            }
        }
    } catch (const TruncatedData &) {
        return PrnFormResult::Damaged;
    } catch (const DamagedRecord &) {
        return PrnFormResult::Damaged;
    }
    // Runs only after a complete read, because every failure has already returned.
    placeLoneSecondTable();
    return PrnFormResult::Read;
}

void PrnFormReader::readHeader()
{
    m_form.PaperSize = text(PaperSizeChars);
    m_form.Orientation = m_in.readInt16();
    m_form.Zoom = single();
    m_form.MeisaiRows = m_in.readInt16();
}

void PrnFormReader::readOldPicture()
{
    // An old picture takes the next Moji entry. Its stored path is made full against prnPath, and
    // its object text is set to the fixed picture text.
    PrnMoji &m = next(m_form.Moji, m_mojiCount);
    readPlacement(m);
    m.DispMoji = MakeFullPath(FromWindowsPath(text(BmpPathChars)), m_prnPath);
    m.Moji = QStringLiteral("{Bmp0}");
}

void PrnFormReader::readMoji()
{
    PrnMoji &m = next(m_form.Moji, m_mojiCount);
    // FontSize comes before the placement here, unlike the other kinds, matching writeMoji.
    m.FontSize = m_in.readInt16();
    readPlacement(m);
    m.SelFlg = m_in.readInt16();
    // The width depends on the version: 60 characters up to version 100, MojiChars later.
    m.Moji = text(m_layout.mojiChars);
    m.Align = m_in.readInt16();
    m.DispMoji = text(m_layout.mojiChars);
    m.FontName = text(FontNameChars);
    m.BackColor = m_in.readInt32();
    m.ForeColor = m_in.readInt32();
    m.Bold = m_in.readInt16();
    m.Underline = m_in.readInt16();
    m.Italic = m_in.readInt16();
    m.Reserved = m_in.readInt16();
    m.Kakomi = m_in.readInt16();
    // The first version had a single detail table, named without its number.
    if (m.Moji == QStringLiteral("{明細}"))
        m.Moji = QStringLiteral("{明細1}");
    // Only a picture keeps its stored DispMoji, as a path made full. For any other object the
    // stored display text is replaced by the one DesignTexts gives for its Moji.
    if (IsPrnBmp(m))
        m.DispMoji = MakeFullPath(FromWindowsPath(m.DispMoji), m_prnPath);
    else
        m.DispMoji = m_form.DesignTexts.textOf(m.Moji);
}

void PrnFormReader::readLine()
{
    PrnLine &l = next(m_form.Lines, m_lineCount);
    readPlacement(l);
    l.SelFlg = m_in.readInt16();
    l.PenStyle = m_in.readInt32();
    l.Reserved = m_in.readInt16();
    l.Futosa = m_in.readInt16();
}

void PrnFormReader::readMeisai()
{
    // The field order here matches writeMeisai.
    PrnMeisai &t = next(m_form.Meisai, m_meisaiCount);
    readPlacement(t);
    t.SelFlg = m_in.readInt16();
    t.BackColor = m_in.readInt32();
    t.ForeColor = m_in.readInt32();
    t.FontName = text(FontNameChars);
    t.FontSize = m_in.readInt16();
    t.RowHeight = single();
    for (int i = 0; i < 4; ++i)
        t.Sen[static_cast<size_t>(i)] = m_in.readInt16();
    // Only the stored column range is read, and columns outside it keep their cleared values.
    // ColSortNo starts as the old sort number, so a version-100 file still has one.
    for (int c = m_layout.firstCol; c <= m_layout.lastCol; ++c) {
        t.ColHaba[c] = single();
        t.ColFont[c] = text(FontNameChars);
        t.ColSize[c] = m_in.readInt16();
        t.ColOldSortNo[c] = m_in.readInt16();
        t.ColSortNo[c] = t.ColOldSortNo[c];
    }
    // Files up to version 100 end the table record here.
    if (!m_layout.hasCaptionsAndOptions)
        return;
    for (int c = m_layout.firstCol; c <= m_layout.lastCol; ++c) {
        // Later versions overwrite ColSortNo with a stored float of its own.
        t.ColSortNo[c] = single();
        t.ColPrnName[c] = text(FontNameChars);
    }
    // The ten options are read in the same order as the list in writeMeisai.
    for (int16_t *option : {&t.Kanma, &t.Ten, &t.KanmaStyle, &t.KanmaWidth, &t.TenStyle, &t.TenWidth,
                            &t.Orikaesi, &t.MinusMoji, &t.MinusIro, &t.TenVisible})
        *option = m_in.readInt16();
    t.MidasiHeight = single();
    // Version 101 has no MojiKankaku, so it keeps its cleared value.
    if (m_layout.hasMojiKankaku)
        t.MojiKankaku = single();
}

// A file that holds one table while only "{明細2}" is placed was written by a writer that
// dropped the unused first table: the table belongs to the second place.
void PrnFormReader::placeLoneSecondTable()
{
    // Runs only with exactly one table record; with two, each record is already in its own place.
    if (m_meisaiCount != 1)
        return;
    if (placesOnlySecondTable(m_form)) {
        // The table is copied before entry 0 is cleared, so the data is never lost in between.
        m_form.Meisai[1] = m_form.Meisai[0];
        ClearPrnMeisai(m_form, 0);
    }
}

// ---- Writing -------------------------------------------------------------------------------

void writeHeader(BinaryWriter &out, const PrnFormData &form)
{
    // The identification is padded to PrnFormIdChars, and the current version is written, so the
    // reader always takes this output with the newest layout.
    out.writeFixedText(PrnFormFileId, PrnFormIdChars);
    out.writeInt16(PrnFormVersion);
    out.writeFixedText(form.PaperSize, PaperSizeChars);
    out.writeInt16(form.Orientation);
    out.writeSingle(form.Zoom);
    out.writeInt16(form.MeisaiRows);
}

// Where the item stands and whether it is in use; the selection mark is never kept.
template <typename Item>
void writePlacement(BinaryWriter &out, const Item &item)
{
    out.writeSingle(item.Width);
    out.writeSingle(item.Height);
    out.writeSingle(item.Top);
    out.writeSingle(item.Left);
    out.writeInt16(item.UseFlg);
    // The zero stands in the SelFlg slot that the record readers take after the placement.
    out.writeInt16(0);
}

void writeMoji(BinaryWriter &out, const PrnMoji &m, const QString &prnPath)
{
    out.writeByte('F');
    out.writeInt16(m.FontSize);
    writePlacement(out, m);
    out.writeFixedText(m.Moji, MojiChars);
    out.writeInt16(m.Align);
    // A picture path is written relative to prnPath. Any other display text is written as it
    // stands, though the reader rebuilds that text from DesignTexts anyway.
    const QString disp = IsPrnBmp(m) ? MakeRelPath(RTrimBlanks(m.DispMoji), prnPath) : m.DispMoji;
    out.writeFixedText(disp, MojiChars);
    out.writeFixedText(m.FontName, FontNameChars);
    out.writeInt32(m.BackColor);
    out.writeInt32(m.ForeColor);
    out.writeInt16(m.Bold);
    out.writeInt16(m.Underline);
    out.writeInt16(m.Italic);
    out.writeInt16(m.Reserved);
    out.writeInt16(m.Kakomi);
}

void writeLine(BinaryWriter &out, const PrnLine &l)
{
    out.writeByte('L');
    writePlacement(out, l);
    out.writeInt32(l.PenStyle);
    out.writeInt16(l.Reserved);
    out.writeInt16(l.Futosa);
}

void writeMeisai(BinaryWriter &out, const PrnMeisai &t)
{
    out.writeByte('H');
    writePlacement(out, t);
    out.writeInt32(t.BackColor);
    out.writeInt32(t.ForeColor);
    out.writeFixedText(t.FontName, FontNameChars);
    out.writeInt16(t.FontSize);
    out.writeSingle(t.RowHeight);
    for (int i = 0; i < 4; ++i)
        out.writeInt16(t.Sen[static_cast<size_t>(i)]);
    // All PrnColCount columns are written from column 0, followed by the captions, options,
    // MidasiHeight and MojiKankaku, which is the full set of fields the newest layout reads.
    for (int c = 0; c < PrnColCount; ++c) {
        out.writeSingle(t.ColHaba[c]);
        out.writeFixedText(t.ColFont[c], FontNameChars);
        out.writeInt16(t.ColSize[c]);
        out.writeInt16(t.ColOldSortNo[c]);
    }
    for (int c = 0; c < PrnColCount; ++c) {
        out.writeSingle(t.ColSortNo[c]);
        out.writeFixedText(t.ColPrnName[c], FontNameChars);
    }
    for (int16_t option : {t.Kanma, t.Ten, t.KanmaStyle, t.KanmaWidth, t.TenStyle, t.TenWidth,
                           t.Orikaesi, t.MinusMoji, t.MinusIro, t.TenVisible})
        out.writeInt16(option);
    out.writeSingle(t.MidasiHeight);
    out.writeSingle(t.MojiKankaku);
}

// ---- Saving a standard form ----------------------------------------------------------------

const QString StdPrnFormInUse = QStringLiteral(
    "このﾌｧｲﾙは現在使用中の印刷形式になります。\r"
    "有効になるのは、新しく見積を作成、または呼び出した場合からになります。\r"
    "\r"
    "また現在編集中の見積を閉じないで、続けた場合、表示が不正になる場合が\r"
    "有りますので、一度閉じてからご使用ください。\r");

// Does nothing for an empty hook; otherwise runs it as one ErrorFlow step. The arguments are
// copied into the parameters, and the lambda captures those copies.
template <typename Hook, typename... Args>
void callHook(ErrorFlow &flow, const Hook &hook, Args... args)
{
    if (hook)
        flow.step([&] { hook(args...); });
}

// Shows the in-use message first, then loads the just-written file again for each matching part,
// so that its MeisaiRows is updated. With HabaFit on, it also saves the settings, runs the window
// hooks and saves once more.
void reRegisterStdPrnForm(bool cover, bool detail)
{
    MsgBox(StdPrnFormInUse, Vb::Exclamation);
    ErrorFlow flow;
    if (cover)
        flow.step([] { SetStdPrnForm(0, Kankyo.StdPrnForm[0][0]); });
    if (detail)
        flow.step([] { SetStdPrnForm(1, Kankyo.StdPrnForm[0][1]); });
    if (Kankyo.HabaFit) {
        flow.step([] { SaveKankyo(); });
        callHook(flow, PrnFormHooks::ReMakeHaba, int16_t(1));
        callHook(flow, PrnFormHooks::FocusActiveChild);
        callHook(flow, PrnFormHooks::MakeNewBuzai);
        callHook(flow, PrnFormHooks::ReSetMitu, int16_t(-1));
    }
    // The settings are saved at the end whether or not HabaFit is on.
    flow.step([] { SaveKankyo(); });
}
}

int16_t ReadPrnForm(QByteArrayView bytes, PrnFormData &form, const QString &prnPath)
{
    return PrnFormReader(bytes, form, prnPath).read();
}

QByteArray WritePrnForm(const PrnFormData &form, const QString &prnPath)
{
    // Only items in use are stored; a read gives the others their cleared values.
    BinaryWriter out;
    writeHeader(out, form);
    for (const PrnMoji &m : form.Moji)
        if (m.UseFlg == True)
            writeMoji(out, m, prnPath);
    for (const PrnLine &l : form.Lines)
        if (l.UseFlg == True)
            writeLine(out, l);
    // Each table keeps its own record: the second is preceded by the first even when that is
    // not in use, and a lone first table on a form that places only "{明細2}" is followed by
    // the second, so that the reader does not take it for the second (see
    // placeLoneSecondTable).
    const bool firstInUse = form.Meisai[0].UseFlg == True;
    // Example: table 0 in use, table 1 not, and only "{明細2}" placed gives two records, so the
    // reader does not move table 0. With table 0 unused and table 1 used, both records are
    // written, table 0 with its not-in-use flag. With neither in use, no "H" record is written.
    const bool writeSecond = form.Meisai[1].UseFlg == True || (firstInUse && placesOnlySecondTable(form));
    if (firstInUse || writeSecond)
        writeMeisai(out, form.Meisai[0]);
    if (writeSecond)
        writeMeisai(out, form.Meisai[1]);
    return out.data();
}

int16_t LoadPrnForm(const QString &path, PrnFormData &form)
{
    // An empty path, or one that does not name a regular file, returns NotPrnForm without touching
    // the form.
    const QString file = MakeFullPath(RTrimBlanks(path), PrnPath);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return PrnFormResult::NotPrnForm;
    QByteArray bytes;
    ErrorFlow flow;
    flow.step([&] { bytes = readWholeFile(file); });
    if (!flow.running())
        return PrnFormResult::Left;
    // Picture paths are resolved against PrnPath.
    return ReadPrnForm(bytes, form, PrnPath);
}

bool SavePrnForm(const QString &path, int16_t slot)
{
    // Unlike LoadPrnForm, the path is only trimmed here. It is then compared as given with the
    // full paths of the registered forms.
    const QString file = RTrimBlanks(path);
    bool written = false;
    ErrorFlow flow;
    flow.step([&] {
        // written becomes true only after writeWholeFile has returned.
        writeWholeFile(file, WritePrnForm(PrnFormSlots(slot), PrnPath));
        written = true;
    });
    if (!flow.running())
        return false;
    // cover and detail are both true when the same file is registered for both parts.
    const bool cover = file == MakeFullPath(Kankyo.StdPrnForm[0][0], PrnPath);
    const bool detail = file == MakeFullPath(Kankyo.StdPrnForm[0][1], PrnPath);
    if (cover || detail)
        reRegisterStdPrnForm(cover, detail);
    return written;
}

void SetStdPrnForm(int16_t part, const QString &file)
{
    if (part < 0 || part > 1)
        return;
    PrnFormData scratch;
    const int16_t result = LoadPrnForm(file, scratch);
    // The file is registered even when it cannot be read. Example: a detail form that fails to
    // load gives MeisaiRows[1] = 17, and a cover form that fails gives 0.
    Kankyo.StdPrnForm[0][static_cast<size_t>(part)] = file;
    if (result == PrnFormResult::Read)
        Kankyo.MeisaiRows[static_cast<size_t>(part)] = scratch.MeisaiRows;
    else
        Kankyo.MeisaiRows[static_cast<size_t>(part)] = part == 1 ? 17 : 0;
}
