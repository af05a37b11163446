// The settings file KankyoM.karx: writing it whole, reading it line by line.
#include "core/mdlKankyo.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/KankyoKey.h"
#include "platform/BinaryIO.h"
#include "platform/ResStrings.h"
#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <optional>

namespace I = KankyoItem;

namespace {

// ---- values -------------------------------------------------------------------------------

QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A line break inside a text would end the setting's line and corrupt the next read, so
// texts are stored without CR and LF.
QString lineSafe(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

std::optional<double> numberOf(QStringView value)
{
    // The value is trimmed first, so " 15" reads as 15. Text that is not wholly a number, and
    // infinite or NaN results, give nothing, and the field keeps its former value.
    const QString trimmed = value.trimmed().toString();
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

template <typename T>
std::optional<T> wholeOf(QStringView value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number);   // half to even, as the original conversion
    // A value outside the target type after rounding gives nothing rather than wrapping: 40000 for
    // an int16_t field is dropped. So 2.5 becomes 2 and 3.5 becomes 4.
    if (rounded < double(std::numeric_limits<T>::min()) || rounded > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(rounded);
}

std::optional<float> singleOf(QStringView value)
{
    const std::optional<double> number = numberOf(value);
    // A magnitude beyond float's range is refused rather than turned into infinity.
    if (!number || std::abs(*number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*number);
}

std::optional<bool> flagOf(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    // True and False are accepted in any letter case; otherwise any number counts, with every
    // nonzero value meaning true, so -1 reads as true.
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = numberOf(trimmed);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

// The values an enumerated setting can take; a value outside them is not taken (a rounding
// mode of 5 would make every rounded amount 0).
std::optional<int16_t> choiceOf(QStringView value, int16_t lowest, int16_t highest)
{
    // Rounds and range-checks first: for SimulationLevel (0 to 7), 6.6 is taken as 7, while 8 or
    // -1 leaves the setting as it was.
    const std::optional<int16_t> number = wholeOf<int16_t>(value);
    if (!number || *number < lowest || *number > highest)
        return std::nullopt;
    return number;
}

// Selected price set: one digit, because it is appended to the material table's field names.
std::optional<QString> priceSetOf(QStringView value)
{
    // Exactly one character, not trimmed, so a trailing blank refuses the value. The upper bound
    // keeps out the Unicode digits other than 0 to 9 that isDigit also accepts.
    if (value.size() != 1 || !value[0].isDigit() || value[0].unicode() > '9')
        return std::nullopt;
    return value.toString();
}

// KeisanTiming: older files stored a flag ("True" at once, "False" after the idle lag).
std::optional<int16_t> timingOf(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    // The words are compared case-sensitively here, unlike in flagOf; anything else must be a
    // whole number from 0 to 2.
    if (trimmed == u"True")
        return int16_t(0);
    if (trimmed == u"False")
        return int16_t(1);
    return choiceOf(value, 0, 2);
}

template <typename T>
void put(T &field, const std::optional<T> &value)
{
    // An empty value leaves the field as it was, so a line that cannot be used changes nothing and
    // the default or an earlier line stands.
    if (value)
        field = *value;
}

template <typename T, std::size_t N>
void putAt(std::array<T, N> &array, int index, const std::optional<T> &value)
{
    // An index outside the array is dropped along with its value, so a file with extra elements
    // cannot write past the end.
    if (value && index >= 0 && index < int(N))
        array[std::size_t(index)] = *value;
}

// ---- writing ------------------------------------------------------------------------------

class KankyoWriter {
public:
    // Every non-setting line starts with ';', which readLine skips, so rulers and headings never
    // reach the records.
    void comment(const QString &text) { line(QLatin1Char(';') + text); }
    void ruler(QChar c, int count) { comment(QString(count, c)); }
    void heading(const QString &title)   // R20 section heading
    {
        ruler(QLatin1Char('-'), 20);
        comment(title);
        ruler(QLatin1Char('-'), 20);
    }
    void empty() { line(QString()); }

    void plain(int item, const QString &value) { setting(KankyoItemName(item), value); }
    void plain(int item, bool value) { plain(item, flagText(value)); }
    void plain(int item, int value) { plain(item, QString::number(value)); }
    void plain(int item, float value) { plain(item, StrSingle(value)); }

    // Element n (counted from 1).
    template <typename T>
    void element(int item, int n, const T &value) { setting(elementKey(item, n), text(value)); }
    // Elements 1 to count of an array.
    template <typename A>
    void elements(int item, const A &array, std::size_t count)
    {
        // The file counts elements from 1, while the arrays count from 0.
        for (std::size_t i = 0; i < count; ++i)
            element(item, int(i) + 1, array[i]);
    }
    template <typename A>
    void elements(int item, const A &array) { elements(item, array, array.size()); }

    // The blank after "=" is part of the format: readLine takes the value from two characters
    // after "=", so a value that starts with a blank keeps that blank.
    void setting(const QString &key, const QString &value) { line(key + QStringLiteral(" = ") + value); }
    // Element 2 of an item is written under the item's name followed by "<2>".
    static QString elementKey(int item, int n) { return KankyoItemName(item) + QStringLiteral("<%1>").arg(n); }

    // The whole text is encoded in one go when it is finished; until then nothing is converted.
    QByteArray bytes() const { return SjisCodec::encode(m_text); }

private:
    // The element type chooses the text form: strings lose CR and LF, flags become True or False,
    // floats go through StrSingle and whole numbers are written in decimal.
    static QString text(const QString &value) { return lineSafe(value); }
    static QString text(bool value) { return flagText(value); }
    static QString text(int16_t value) { return QString::number(value); }
    static QString text(int32_t value) { return QString::number(value); }
    static QString text(float value) { return StrSingle(value); }

    void line(const QString &text)
    {
        m_text += text;
        // Every line ends in CR LF; the reader also accepts a bare CR or a bare LF.
        m_text += QStringLiteral("\r\n");
    }
    QString m_text;
};

// Single text settings lose their line breaks the same way as text elements.
void plainText(KankyoWriter &w, int item, const QString &value) { w.plain(item, lineSafe(value)); }

void putHead(KankyoWriter &w)
{
    w.ruler(QLatin1Char('*'), 80);
    w.comment(QStringLiteral("見積工房　かなめまる　環境設定ファイル"));
    w.ruler(QLatin1Char('*'), 80);
    w.empty();
}

void putKihon(KankyoWriter &w, const JisyaData &j)
{
    w.ruler(QLatin1Char('='), 60);
    w.comment(QStringLiteral("≪基本≫"));
    w.ruler(QLatin1Char('='), 60);
    plainText(w, I::JisyaName, j.JisyaName);
    plainText(w, I::Siten, j.Siten);
    plainText(w, I::Daihyou, j.Daihyou);
    w.empty();
    w.elements(I::Yuubin, j.Yuubin);
    w.elements(I::Jusyo, j.Jusyo);
    w.empty();
    w.elements(I::Tel, j.Tel);
    w.elements(I::Fax, j.Fax);
    w.empty();
    // The four bank settings are written account by account, so each account's lines sit together;
    // the reader takes them in any order.
    for (int n = 1; n <= 2; ++n) {
        w.element(I::Bank, n, j.Bank[n - 1]);
        w.element(I::BankSiten, n, j.BankSiten[n - 1]);
        w.element(I::Touza, n, j.Touza[n - 1]);
        w.element(I::BankNumber, n, j.BankNumber[n - 1]);
    }
    w.empty();
    w.plain(I::Seireki, j.Seireki);
    for (int n = 1; n <= 2; ++n) {
        w.element(I::Nengou, n, j.Nengou[n - 1]);
        w.element(I::GanNen, n, j.GanNen[n - 1]);
    }
    w.empty();
    for (int n = 1; n <= 3; ++n) {
        w.element(I::ZeiNen, n, j.ZeiNen[n - 1]);
        w.element(I::ZeiTuki, n, j.ZeiTuki[n - 1]);
        w.element(I::ZeiRitu, n, j.ZeiRitu[n - 1]);
    }
    w.empty();
    w.plain(I::ZeiMarume, int(j.ZeiMarume));
    w.plain(I::HasuuMarume, int(j.HasuuMarume));
    w.plain(I::AutoSave, j.AutoSave);
    w.plain(I::AutoSaveTime, int(j.AutoSaveTime));
    w.empty();
}

void putPrintForms(KankyoWriter &w, const KankyoData &k)
{
    w.heading(QStringLiteral("印刷形式の設定"));
    w.elements(I::PrnName, k.PrnName);
    for (int kind = 0; kind < PrnKindCount; ++kind) {
        const QString key = KankyoWriter::elementKey(I::StdPrnForm, kind + 1);
        // Both forms of a print kind use the same element key and differ only by the cover or
        // detail suffix, which the reader receives as the part and uses as the pair index.
        w.setting(key + QStringLiteral(" [表紙]"), lineSafe(k.StdPrnForm[kind][0]));
        w.setting(key + QStringLiteral(" [明細]"), lineSafe(k.StdPrnForm[kind][1]));
    }
    // MeisaiRows has no element number; its suffix alone selects element 0 or 1.
    w.setting(KankyoItemName(I::MeisaiRows) + QStringLiteral("[表紙]"), QString::number(k.MeisaiRows[0]));
    w.setting(KankyoItemName(I::MeisaiRows) + QStringLiteral("[明細]"), QString::number(k.MeisaiRows[1]));
    w.empty();
    w.plain(I::HabaFit, k.HabaFit);
    w.empty();
}

void putColumns(KankyoWriter &w, const KankyoData &k)
{
    w.heading(QStringLiteral("明細列の設定"));
    for (int i = 0; i < ColCount; ++i) {
        const int n = i + 1;
        w.element(I::ColName, n, k.ColName[i]);
        // ColNumeric and ColField are never written, so after a load they always come from the
        // default column table.
        w.element(I::ColOrder, n, k.ColOrder[i]);
        w.element(I::ColVisible, n, k.ColVisible[i]);
        w.element(I::ColCaption, n, k.ColCaption[i]);
        w.element(I::ColKeta, n, k.ColKeta[i]);
        w.element(I::ColWidth, n, k.ColWidth[i]);
        w.element(I::ColFitWidth, n, k.ColFitWidth[i]);
        w.element(I::ColBuzaiFitWidth, n, k.ColBuzaiFitWidth[i]);
        w.element(I::ColBuzaiVisible, n, k.ColBuzaiVisible[i]);
        w.element(I::ColMaxLen, n, k.ColMaxLen[i]);
        w.element(I::ColForeColor, n, k.ColForeColor[i]);
        w.empty();
    }
}

void putCalcOptions(KankyoWriter &w, const KankyoData &k)
{
    w.heading(QStringLiteral("計算のオプション設定"));
    for (int row = 0; row < CalcKindCount; ++row) {
        // One group per calculation kind; the row name comes from the string table, starting at
        // FirstCalcRowName, and is added to each option's name in angle brackets.
        const QString rowKey = QStringLiteral(" <%1>").arg(LoadResString(I::FirstCalcRowName + row));
        // The options are stored rotated against the wording of their item names; existing
        // files rely on this mapping.
        w.setting(KankyoItemName(I::Update) + rowKey, flagText(k.Update[row]));
        w.setting(KankyoItemName(I::Kamoku) + rowKey, flagText(k.Kamoku[row]));
        w.setting(KankyoItemName(I::Kikaku) + rowKey, flagText(k.Kikaku[row]));
        w.setting(KankyoItemName(I::Kaisi) + rowKey, flagText(k.Kaisi[row]));
        w.empty();
    }
}

void putMitu(KankyoWriter &w, const KankyoData &k)
{
    w.ruler(QLatin1Char('='), 60);
    w.comment(QStringLiteral("≪見積≫"));
    w.ruler(QLatin1Char('='), 60);
    // Besides the estimate settings, this writes the print, column, cover-item,
    // calculation-option, unit and option sections, in the order they appear in the file.
    w.plain(I::Indent, k.Indent);
    w.elements(I::IndentLen, k.IndentLen);
    w.empty();
    w.plain(I::SimulationLevel, int(k.SimulationLevel));
    w.empty();
    w.elements(I::SyukeiHani, k.SyukeiHani);
    w.elements(I::SyukeiKigou, k.SyukeiKigou);
    w.empty();
    w.plain(I::KoteiCol, int(k.KoteiCol));
    w.plain(I::BuzaiSize, k.BuzaiSize);
    w.plain(I::KeisanTiming, int(k.KeisanTiming));
    w.plain(I::KeisanLag, int(k.KeisanLag));
    w.plain(I::TensyaMove, int(k.TensyaMove));
    plainText(w, I::BuzaiPath, k.BuzaiPath);
    plainText(w, I::BuzaiPrnForm, k.BuzaiPrnForm);
    w.plain(I::MatusitaAdd, k.MatusitaAdd);
    // The selected price set is written as one plain setting and its names as elements 1 to 10.
    plainText(w, I::TankaSetNo, k.TankaSet[0]);
    for (int n = 1; n <= 10; ++n)
        w.element(I::TankaName, n, k.TankaSet[n]);
    w.empty();
    putPrintForms(w, k);
    putColumns(w, k);
    w.heading(QStringLiteral("表紙の項目名の設定"));
    w.elements(I::KoumokuName, k.KoumokuName);
    w.empty();
    putCalcOptions(w, k);
    w.heading(QStringLiteral("単位の設定"));
    w.plain(I::TaniOrder, int(k.TaniOrder));
    w.empty();
    w.heading(QStringLiteral("オプションの設定"));
    w.plain(I::CodeInput, int(k.CodeInput));
    w.plain(I::CodeLink, k.CodeLink);
    w.plain(I::BuzaiFind, k.BuzaiFind);
}

// ---- reading ------------------------------------------------------------------------------

class KankyoReader {
public:
    KankyoReader(JisyaData &jisya, KankyoData &kankyo) : j(jisya), k(kankyo) {}

    void readLine(QStringView line)
    {
        // A comment is recognised only by ';' in the first character; any other line goes on to
        // the "=" check.
        if (line.startsWith(QLatin1Char(';')))
            return;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return;   // not a setting; such lines are never written
        int16_t index = 0;
        int16_t part = 0;
        // GetKankyoKey gives 0 for a key it does not know, and the whole line is then dropped. The
        // min below gives an empty value for a line that ends right after "=".
        const int16_t item = GetKankyoKey(line, index, part);
        if (item == 0)
            return;
        // The value starts two characters after "=": the blank the writer puts there is dropped.
        apply(item, index, part, line.mid(std::min(equals + 2, line.size())));
    }

    // A file written before the column コード existed holds the columns one place lower.
    void finish()
    {
        // The shift happens only when the file had some column line but no ColForeColor line; a
        // file without any column lines keeps the default columns as they are.
        if (m_colourLineRead || !m_columnLineRead)
            return;
        shiftColumnsUp();
    }

private:
    void apply(int16_t item, int idx, int part, QStringView v)
    {
        // The range test depends on ColName to ColBuzaiFitWidth being consecutive item numbers.
        if (item >= I::ColName && item <= I::ColBuzaiFitWidth)
            m_columnLineRead = true;
        if (item == I::ColBuzaiVisible || item == I::ColOrder || item == I::ColMaxLen)
            m_columnLineRead = true;
        if (item == I::ColForeColor)
            m_colourLineRead = true;
        // Items numbered up to LastCompany go to the company record; all others go to the
        // environment record.
        if (item <= I::LastCompany)
            applyCompany(item, idx, v);
        else
            applyEnvironment(item, idx, part, v);
    }

    void applyCompany(int16_t item, int idx, QStringView v)
    {
        // Text values are taken as they stand, untrimmed and possibly empty; only numbers, flags
        // and choices are checked.
        const QString text = v.toString();
        switch (item) {
        case I::JisyaName: j.JisyaName = text; break;
        case I::Siten: j.Siten = text; break;
        case I::Daihyou: j.Daihyou = text; break;
        case I::Yuubin: putAt(j.Yuubin, idx, std::optional(text)); break;
        case I::Jusyo: putAt(j.Jusyo, idx, std::optional(text)); break;
        case I::Tel: putAt(j.Tel, idx, std::optional(text)); break;
        case I::Fax: putAt(j.Fax, idx, std::optional(text)); break;
        case I::Seireki: put(j.Seireki, flagOf(v)); break;
        case I::Nengou: putAt(j.Nengou, idx, std::optional(text)); break;
        case I::GanNen: putAt(j.GanNen, idx, wholeOf<int16_t>(v)); break;
        case I::ZeiNen: putAt(j.ZeiNen, idx, wholeOf<int16_t>(v)); break;
        case I::ZeiTuki: putAt(j.ZeiTuki, idx, wholeOf<int16_t>(v)); break;
        case I::ZeiRitu: putAt(j.ZeiRitu, idx, wholeOf<int16_t>(v)); break;
        case I::ZeiMarume: put(j.ZeiMarume, choiceOf(v, 0, 2)); break;
        case I::HasuuMarume: put(j.HasuuMarume, choiceOf(v, 0, 2)); break;
        case I::AutoSave: put(j.AutoSave, flagOf(v)); break;
        case I::AutoSaveTime: put(j.AutoSaveTime, wholeOf<int16_t>(v)); break;
        case I::Bank: putAt(j.Bank, idx, std::optional(text)); break;
        case I::BankSiten: putAt(j.BankSiten, idx, std::optional(text)); break;
        case I::Touza: putAt(j.Touza, idx, flagOf(v)); break;
        case I::BankNumber: putAt(j.BankNumber, idx, std::optional(text)); break;
        default: break;
        }
    }

    void applyEnvironment(int16_t item, int idx, int part, QStringView v)
    {
        const QString text = v.toString();
        switch (item) {
        case I::Indent: put(k.Indent, flagOf(v)); break;
        case I::IndentLen: putAt(k.IndentLen, idx, wholeOf<int16_t>(v)); break;
        case I::SimulationLevel: put(k.SimulationLevel, choiceOf(v, 0, 7)); break;
        case I::SyukeiHani: putAt(k.SyukeiHani, idx, flagOf(v)); break;
        case I::SyukeiKigou: putAt(k.SyukeiKigou, idx, choiceOf(v, 0, 12)); break;
        case I::KoteiCol: put(k.KoteiCol, choiceOf(v, 0, 2)); break;
        // A value of 1 gives 2175 and any other value gives 2775. The same field is set by the
        // BuzaiSize line, so whichever of the two comes later in the file wins.
        case I::IconSize: k.BuzaiSize = Val(v) == 1 ? 2175.0f : 2775.0f; break;
        case I::StdPrnForm:
            // Only the print kinds 0 to 3 are taken.
            if (idx >= 0 && idx < PrnKindCount)
                k.StdPrnForm[std::size_t(idx)][std::size_t(part)] = text;
            break;
        // This setting is indexed by the suffix part, not by an element number.
        case I::MeisaiRows: putAt(k.MeisaiRows, part, wholeOf<int16_t>(v)); break;
        case I::HabaFit: put(k.HabaFit, flagOf(v)); break;
        case I::ColName: putAt(k.ColName, idx, std::optional(text)); break;
        case I::ColVisible: putAt(k.ColVisible, idx, flagOf(v)); break;
        case I::ColCaption: putAt(k.ColCaption, idx, std::optional(text)); break;
        case I::ColKeta: putAt(k.ColKeta, idx, wholeOf<int16_t>(v)); break;
        case I::ColWidth: putAt(k.ColWidth, idx, singleOf(v)); break;
        case I::ColFitWidth: putAt(k.ColFitWidth, idx, singleOf(v)); break;
        case I::ColBuzaiFitWidth: putAt(k.ColBuzaiFitWidth, idx, singleOf(v)); break;
        case I::KoumokuName: putAt(k.KoumokuName, idx, std::optional(text)); break;
        case I::KeisanLag: put(k.KeisanLag, wholeOf<int16_t>(v)); break;
        case I::BuzaiPath: k.BuzaiPath = text; break;
        case I::BuzaiPrnForm: k.BuzaiPrnForm = text; break;
        case I::Update: putAt(k.Update, idx, flagOf(v)); break;
        case I::Kamoku: putAt(k.Kamoku, idx, flagOf(v)); break;
        case I::Kikaku: putAt(k.Kikaku, idx, flagOf(v)); break;
        case I::Kaisi: putAt(k.Kaisi, idx, flagOf(v)); break;
        case I::PrnName: putAt(k.PrnName, idx, std::optional(text)); break;
        case I::TensyaMove: put(k.TensyaMove, choiceOf(v, 0, 3)); break;
        case I::TaniOrder: put(k.TaniOrder, choiceOf(v, 0, 2)); break;
        case I::KeisanTiming: put(k.KeisanTiming, timingOf(v)); break;
        case I::TankaSetNo: put(k.TankaSet[0], priceSetOf(v)); break;
        case I::TankaName:
            // Names fill elements 1 to 10 so that element 0 stays the selected price set.
            if (idx >= 0 && idx < 10)
                k.TankaSet[std::size_t(idx) + 1] = text;
            break;
        case I::ColBuzaiVisible: putAt(k.ColBuzaiVisible, idx, flagOf(v)); break;
        case I::ColOrder: putAt(k.ColOrder, idx, wholeOf<int16_t>(v)); break;
        case I::ColMaxLen: putAt(k.ColMaxLen, idx, wholeOf<int16_t>(v)); break;
        case I::ColForeColor: putAt(k.ColForeColor, idx, wholeOf<int32_t>(v)); break;
        case I::CodeInput: put(k.CodeInput, wholeOf<int16_t>(v)); break;
        case I::CodeLink: put(k.CodeLink, flagOf(v)); break;
        case I::MatusitaAdd: put(k.MatusitaAdd, flagOf(v)); break;
        case I::BuzaiSize: put(k.BuzaiSize, singleOf(v)); break;
        case I::BuzaiFind: put(k.BuzaiFind, flagOf(v)); break;
        default: break;   // 883 and 886 are never used
        }
    }

    void shiftColumnsUp()
    {
        auto shift = [](auto &array) {
            // Copies from the top down, so each value is moved before its place is overwritten:
            // element 29 goes to 30, and so on down to 0 going to 1. The old last value is lost,
            // and element 0 is filled in below.
            for (int v = ColCount - 2; v >= 0; --v)
                array[std::size_t(v) + 1] = array[std::size_t(v)];
        };
        shift(k.ColName);
        shift(k.ColVisible);
        shift(k.ColKeta);
        shift(k.ColWidth);
        shift(k.ColBuzaiFitWidth);
        shift(k.ColFitWidth);
        shift(k.ColBuzaiVisible);
        // Element 0 from the default column table (string-table blocks).
        k.ColName[0] = LoadResString(1000);
        k.ColVisible[0] = Val(LoadResString(1050)) != 0;
        k.ColKeta[0] = int16_t(Val(LoadResString(1150)));
        k.ColWidth[0] = float(Val(LoadResString(1200)));
        k.ColBuzaiFitWidth[0] = float(Val(LoadResString(1250)));
        k.ColFitWidth[0] = float(Val(LoadResString(1300)));
        k.ColBuzaiVisible[0] = Val(LoadResString(1350)) != 0;
    }

    JisyaData &j;
    KankyoData &k;
    // Set by apply as lines arrive; finish reads them, once every line has been read, to decide on
    // the shift.
    bool m_colourLineRead = false;
    bool m_columnLineRead = false;
};

QString kankyoPath() { return StandPath + KankyoFileName; }

} // namespace

QByteArray KankyoFileBytes(const JisyaData &jisya, const KankyoData &kankyo)
{
    KankyoWriter writer;
    putHead(writer);
    putKihon(writer, jisya);
    putMitu(writer, kankyo);
    return writer.bytes();
}

void ReadKankyoFile(QByteArrayView bytes, JisyaData &jisya, KankyoData &kankyo)
{
    // The whole file is decoded first and then split on CR LF, a bare CR or a bare LF. A CR LF
    // pair is one break, so "a\r\nb" gives the lines a and b, while "a\r\rb" gives a, an empty
    // line and b.
    const QString text = SjisCodec::decode(bytes);
    KankyoReader reader(jisya, kankyo);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        reader.readLine(QStringView(text).mid(start, end - start));
        // A CR that is followed by LF takes the LF with it, so the pair does not produce an empty
        // line.
        if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    // Must come after the last line, because the decision to shift depends on every column line in
    // the file.
    reader.finish();
}

void LoadKankyo()
{
    // Defaults come first, so settings the file lacks, or holds in a form the reader cannot use,
    // stay at their defaults.
    SetJisyaDefault();
    SetKankyoDefault();
    if (!QFileInfo::exists(kankyoPath())) {
        // Without a new file the old one is tried. Its values, or the defaults alone, are saved at
        // once, so the next start finds the new file.
        if (LoadKankyoOld() == KankyoOldResult::Read)
            SetKankyoOld();
        SaveKankyo();
    } else {
        QByteArray bytes;
        // A read failure goes through ErrorFlow; the file is parsed only when the step succeeds,
        // and otherwise the defaults stand.
        if (ErrorFlow().step([&] { bytes = readWholeFile(kankyoPath()); }))
            ReadKankyoFile(bytes, Jisya, Kankyo);
    }
    // Numbered again because the file may have changed ColOrder after SetKankyoDefault first
    // numbered it.
    SetColNumber();
}

void SaveKankyo()
{
    // The whole file is built in memory first, so the write is a single step and a failure there
    // goes through ErrorFlow.
    const QByteArray bytes = KankyoFileBytes(Jisya, Kankyo);
    ErrorFlow().step([&] { writeWholeFile(kankyoPath(), bytes); });
}
