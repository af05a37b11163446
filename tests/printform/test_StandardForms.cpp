/*
 * Reads each standard form from the ":/seed/PrnForm/" resources and checks the form against the
 * Forms table: its paper, orientation, detail rows and title text. It also checks that in-use text
 * boxes and lines stay on the paper and that no two text boxes overlap. Further tests check that
 * the detail table prints the listed columns in order within the page margins and that the covers
 * hold the estimate and company placeholders. Filled-in texts must fit their boxes under real font
 * metrics, and a freshly seeded program folder must load every form the settings name by default.
 */
#include "PrintFormTesting.h"

#include "platform/AppFolders.h"
#include "platform/FontMap.h"
#include "platform/PrintDisplayList.h"
#include "platform/TextMeasurer.h"

#include <QFile>

namespace {
using StandardForms = PrintFormTest;

// One row per seeded form; orientation 1 is landscape, where paperTwips swaps width and height,
// and rows is 0 for the cover forms, which have no detail table.
struct StandardForm {
    const char *file;
    const char *paper;
    int16_t orientation;
    int16_t rows;
    const char *title;                 // a text the form must hold
    std::vector<int> printedColumns;   // the detail table's columns in print order
};

// An empty column list means the form's first detail table is not in use; otherwise the list gives
// the column printed at positions 1, 2, … in turn.
const StandardForm Forms[] = {
    {"B5見積表紙横税抜.qvp", "B5", 1, 0, "御　見　積　書", {}},
    {"B5明細横.qvp", "B5", 1, 17, "明　細　書", {1, 2, 3, 4, 5, 7, 10, 14}},
    {"B5請求表紙横税抜.qvp", "B5", 1, 0, "御　請　求　書", {}},
    {"A4実行表紙横.qvp", "A4", 1, 0, "実　行　予　算　書", {}},
    {"A4実行明細横.qvp", "A4", 1, 20, "実 行 予 算 明 細 書", {1, 2, 3, 4, 5, 6, 9, 7, 10, 14}},
    {"部材一覧.qvp", "A4", 0, 30, "部　材　一　覧　表", {2, 3, 5, 6, 7, 14}},
};

// Paper width and height in twips.
std::pair<double, double> paperTwips(const PrnFormData &form)
{
    // A4 is 210 × 297 mm; any other paper name is taken as B5, 182 × 257 mm. With orientation 1
    // the long side becomes the width.
    const double w = form.PaperSize == QLatin1String("A4") ? 210 : 182;
    const double h = form.PaperSize == QLatin1String("A4") ? 297 : 257;
    return form.Orientation == 1 ? std::pair{h * TwipsPerMm, w * TwipsPerMm} : std::pair{w * TwipsPerMm, h * TwipsPerMm};
}

PrnFormData readSeed(const char *file, int16_t &result)
{
    QFile seed(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(file));
    PrnFormData form;
    ClearPrnFormHead(form);
    // A resource that will not open gives 99; otherwise the result is ReadPrnForm's code, and the
    // tests require 0.
    result = seed.open(QIODevice::ReadOnly) ? ReadPrnForm(seed.readAll(), form, PrnPath) : int16_t(99);
    return form;
}

bool holdsText(const PrnFormData &form, const QString &text)
{
    // Only text objects in use (UseFlg -1) count, and the text must match exactly, placeholder
    // braces included.
    return std::any_of(form.Moji.begin(), form.Moji.end(),
                       [&](const PrnMoji &m) { return m.UseFlg == -1 && m.Moji == text; });
}

TEST_F(StandardForms, EachFormIsReadableAndLaidOutOnItsPaper)
{
    for (const StandardForm &f : Forms) {
        SCOPED_TRACE(f.file);
        // Preset to a non-zero value, so the ASSERT passes only when readSeed really reports 0.
        int16_t result = 1;
        const PrnFormData form = readSeed(f.file, result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(form.PaperSize, f.paper);
        EXPECT_EQ(form.Orientation, f.orientation);
        EXPECT_EQ(form.MeisaiRows, f.rows);
        EXPECT_TRUE(holdsText(form, QString::fromUtf8(f.title)));

        const auto [paperW, paperH] = paperTwips(form);
        // Unused text slots are skipped; each box in use must start at or after the paper's
        // top-left corner and end within its right and bottom edges.
        for (const PrnMoji &m : form.Moji) {
            if (m.UseFlg != -1)
                continue;
            SCOPED_TRACE(m.Moji.toStdString());
            EXPECT_GE(m.Left, 0);
            EXPECT_GE(m.Top, 0);
            EXPECT_LE(m.Left + m.Width, paperW);
            EXPECT_LE(m.Top + m.Height, paperH);
        }
        for (const PrnLine &l : form.Lines) {
            if (l.UseFlg == -1) {
                EXPECT_LE(l.Left + l.Width, paperW);
                EXPECT_LE(l.Top + l.Height, paperH);
            }
        }
    }
}

TEST_F(StandardForms, ObjectsDoNotCoverEachOther)
{
    for (const StandardForm &f : Forms) {
        SCOPED_TRACE(f.file);
        int16_t result = 1;
        const PrnFormData form = readSeed(f.file, result);
        ASSERT_EQ(result, 0);
        // Each unordered pair of text slots is checked once, as j starts after i.
        for (int i = 0; i < PrnMojiCount; ++i) {
            for (int j = i + 1; j < PrnMojiCount; ++j) {
                const PrnMoji &a = form.Moji[i];
                const PrnMoji &b = form.Moji[j];
                if (a.UseFlg != -1 || b.UseFlg != -1)
                    continue;
                // Boxes may share an edge (a label beside its value); one twip allows for the
                // rounding of millimetres.
                const float slack = 1;
                // Two boxes are apart when one lies wholly left of, right of, above or below the
                // other, within the slack; a box ending at 1000.5 and one starting at 1000 still
                // count as apart.
                const bool apart = a.Left + a.Width <= b.Left + slack || b.Left + b.Width <= a.Left + slack
                                   || a.Top + a.Height <= b.Top + slack || b.Top + b.Height <= a.Top + slack;
                EXPECT_TRUE(apart) << a.Moji.toStdString() << " / " << b.Moji.toStdString();
            }
        }
    }
}

TEST_F(StandardForms, DetailTablesPrintTheirColumnsInOrderAndFitThePage)
{
    for (const StandardForm &f : Forms) {
        SCOPED_TRACE(f.file);
        int16_t result = 1;
        const PrnFormData form = readSeed(f.file, result);
        ASSERT_EQ(result, 0);
        const PrnMeisai &t = form.Meisai[0];
        EXPECT_EQ(t.UseFlg, f.printedColumns.empty() ? 0 : -1);
        // No standard form uses the second detail table.
        EXPECT_EQ(form.Meisai[1].UseFlg, 0);
        if (f.printedColumns.empty())
            continue;
        EXPECT_TRUE(holdsText(form, QStringLiteral("{明細1}")));
        double widthMm = 0;
        for (size_t i = 0; i < f.printedColumns.size(); ++i) {
            // GetColBySortNo maps each print position to a column index, or -1; the position after
            // the last one must give -1, so the form prints no column beyond the listed ones.
            const int16_t col = GetColBySortNo(form, float(i + 1), 0);
            EXPECT_EQ(col, f.printedColumns[i]);
            widthMm += col >= 0 ? t.ColHaba[col] : 0;
        }
        EXPECT_EQ(GetColBySortNo(form, float(f.printedColumns.size() + 1), 0), -1);
        const auto [paperW, paperH] = paperTwips(form);
        // The table must leave a 5 mm right margin, and its heading plus all its rows must leave
        // 10 mm at the bottom; widths and heights are in millimetres and are converted to twips.
        EXPECT_LE(t.Left + widthMm * TwipsPerMm, paperW - 5 * TwipsPerMm);
        EXPECT_LE(t.Top + (t.MidasiHeight + form.MeisaiRows * t.RowHeight) * TwipsPerMm, paperH - 10 * TwipsPerMm);
    }
}

TEST_F(StandardForms, CoversCarryTheEstimateAndTheCompany)
{
    const char *placeholders[] = {"{宛名}", "{敬称}", "{会社名}", "{住所１}", "{項目名1}", "{項目内容1}"};
    // Both the estimate cover and the invoice cover must hold the addressee, company and item
    // placeholders, the pre-tax amount and the date.
    for (const char *file : {"B5見積表紙横税抜.qvp", "B5請求表紙横税抜.qvp"}) {
        SCOPED_TRACE(file);
        int16_t result = 1;
        const PrnFormData form = readSeed(file, result);
        ASSERT_EQ(result, 0);
        for (const char *p : placeholders)
            EXPECT_TRUE(holdsText(form, QString::fromUtf8(p))) << p;
        EXPECT_TRUE(holdsText(form, QStringLiteral("￥{税抜き金額}－")));
        EXPECT_TRUE(holdsText(form, QStringLiteral("{YEAR}年{MONTH}月{DAY}日")));
    }
}

// Every text, filled with values of a usual length, fits its box in the fonts that print it.
TEST_F(StandardForms, FilledTextsFitTheirBoxes)
{
    FontMap::installSubstitutions();
    Jisya.JisyaName = QStringLiteral("株式会社 山田設備工業");
    Jisya.Siten = QStringLiteral("東京営業所");
    Jisya.Daihyou = QStringLiteral("代表取締役　山田 一郎");
    Jisya.Yuubin = {QStringLiteral("100"), QStringLiteral("0005")};
    Jisya.Jusyo = {QStringLiteral("東京都千代田区丸の内１丁目２番３号"), QStringLiteral("丸の内山田ビル５階")};
    Jisya.Tel = {QStringLiteral("03"), QStringLiteral("1234"), QStringLiteral("5678")};
    Jisya.Fax = Jisya.Tel;
    Jisya.Bank = {QStringLiteral("三菱UFJ銀行"), QStringLiteral("三井住友銀行")};
    Jisya.BankSiten = {QStringLiteral("丸の内支店"), QStringLiteral("東京中央支店")};
    Jisya.BankNumber = {QStringLiteral("1234567"), QStringLiteral("7654321")};
    PMojiMitu mitu;
    mitu.Atena = QStringLiteral("株式会社 鈴木不動産");
    mitu.Keisyou = QStringLiteral("御中");
    mitu.Nen = 2024;
    mitu.Tuki = 12;
    mitu.Hi = 28;
    mitu.MituNumber = QStringLiteral("2024-12345");
    mitu.MituMemo = QStringLiteral("見積有効期限 30日");
    mitu.HyousiKoumoku.fill(QStringLiteral("鈴木ビル給排水衛生設備改修工事"));
    mitu.SumGoukei = {Currency(123456789), Currency(98765432), Currency(11223344), Currency(0)};
    // The hook returns a copy of the estimate data filled in above, which supplies the values
    // substituted into the cover texts.
    PMojiHooks::ActiveMitu = [mitu] { return mitu; };

    const FontMetricsMeasurer measurer;
    for (const StandardForm &f : Forms) {
        SCOPED_TRACE(f.file);
        int16_t result = 1;
        const PrnFormData form = readSeed(f.file, result);
        ASSERT_EQ(result, 0);
        for (const PrnMoji &m : form.Moji) {
            // Texts inside a detail table are skipped; only free-standing texts are filled in and
            // measured.
            if (m.UseFlg != -1 || PrnMeisaiNo(m) != 0)
                continue;
            const QString text = ChangePMoji(m.Moji, -1, 123);
            SCOPED_TRACE(text.toStdString());
            PrintFont font;
            font.name = m.FontName;
            font.size = m.FontSize;
            font.bold = m.Bold != 0;
            const QSizeF extent = measurer.measure(font, text);
            // The filled text, in its own font, size and weight, must fit within the box's width
            // and height.
            EXPECT_LE(extent.width(), m.Width);
            EXPECT_LE(extent.height(), m.Height);
        }
    }
}

TEST_F(StandardForms, SeededProgramFolderServesTheSettingsDefaults)
{
    // The seeded folder becomes the print form folder, so LoadPrnForm reads the files that seeding
    // created.
    const QString home = testTempDir(QStringLiteral("home"));
    ASSERT_TRUE(AppFolders::seedProgramFolder(home));
    PrnPath = home + QStringLiteral("PrnForm/");

    PrnFormData form;
    for (const auto &kind : Kankyo.StdPrnForm) {
        for (const QString &file : kind) {
            if (!file.isEmpty()) {
                EXPECT_EQ(LoadPrnForm(file, form), 0) << file.toStdString();
            }
        }
    }
    EXPECT_EQ(LoadPrnForm(Kankyo.BuzaiPrnForm, form), 0);

    // Applying the default estimate and detail forms again must not change the stored detail row
    // counts, and the second count must be 17.
    const auto defaults = Kankyo.MeisaiRows;
    SetStdPrnForm(0, Kankyo.StdPrnForm[0][0]);
    SetStdPrnForm(1, Kankyo.StdPrnForm[0][1]);
    EXPECT_EQ(Kankyo.MeisaiRows, defaults);
    EXPECT_EQ(Kankyo.MeisaiRows[1], 17);
}
}
