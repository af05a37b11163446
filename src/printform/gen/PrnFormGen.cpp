// Build-time tool: writes the standard print forms that the program ships from their readable
// descriptions (one JSON file per form).
//
//   prnformgen <output folder> <description.json>...
//
// A description gives lengths in millimetres, colours as "#RRGGBB":
//   { "file": "B5明細横.qvp", "paper": "B5", "orientation": 1, "meisaiRows": 17,
//     "texts":  [ { "text": "{会社名}", "x": 10, "y": 12, "w": 80, "h": 7, "size": 11,
//                   "align": "left|center|right", "font": "ＭＳ 明朝", "bold": false,
//                   "underline": false, "italic": false, "frame": 0,
//                   "color": "#000000", "back": "#FFFFFF" } ],
//     "lines":  [ { "x": 10, "y": 20, "length": 100, "vertical": false, "width": 5 } ],
//     "tables": [ { "place": 1, "x": 10, "y": 22, "rowHeight": 8, "headingHeight": 8,
//                   "headingBack": "#E8E8E8", "headingSize": 10, "headingFont": "ＭＳ 明朝",
//                   "rules": [20, 5, 10, 5], "size": 10, "font": "ＭＳ 明朝",
//                   "columns": [ { "col": 1, "caption": "№", "width": 10 } ] } ] }
// Table columns are printed in the order listed; every other column is not printed.
#include "printform/mdlPMoji.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"
#include "core/mdlKankyo.h"
#include "platform/BinaryIO.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>

namespace {

// Any description fault ends the whole run with exit code 1. Files already written for earlier
// descriptions stay, and later ones are not written.
struct BadDescription : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float twips(double mm)
{
    // Only the object positions and sizes are converted. Table row heights, heading heights and
    // column widths stay in millimetres.
    return static_cast<float>(mm * TwipsPerMm);
}

double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // isDouble holds for every JSON number, integers included. A missing key or a string is
    // refused with the key's name.
    if (!v.isDouble())
        throw BadDescription(std::string("missing number \"") + key + "\"");
    return v.toDouble();
}

int16_t flag(const QJsonObject &o, const char *key)
{
    // Only JSON true gives -1; false, a missing key or any other value gives 0.
    return o.value(QLatin1String(key)).toBool(false) ? -1 : 0;
}

// "#RRGGBB" → a colour value with red in the low byte.
int32_t colour(const QJsonObject &o, const char *key, int32_t fallback)
{
    const QString text = o.value(QLatin1String(key)).toString();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    // Worked example: "#FF8000" reads as 0xFF8000 and becomes 0x0080FF, with the red byte moved
    // low and the blue byte high. A text such as "FF8000" or "#FFF" is refused by the check that
    // follows.
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7 || !ok)
        throw BadDescription("bad colour " + text.toStdString());
    return static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

int16_t alignment(const QJsonObject &o)
{
    // A missing align counts as left; any other text is refused.
    const QString align = o.value(QLatin1String("align")).toString(QStringLiteral("left"));
    if (align == QLatin1String("left"))
        return 0;
    if (align == QLatin1String("center"))
        return 1;
    if (align == QLatin1String("right"))
        return 2;
    throw BadDescription("bad alignment " + align.toStdString());
}

PrnMoji &nextMoji(PrnFormData &form)
{
    // An index of PrnMojiCount or more means no object slot is free.
    const int16_t i = GetFreeMojiNo(form);
    if (i >= PrnMojiCount)
        throw BadDescription("more than 40 objects");
    ClearPrnMoji(form, i);
    PrnMoji &m = form.Moji[static_cast<size_t>(i)];
    m.UseFlg = -1;
    return m;
}

void addText(PrnFormData &form, const QJsonObject &o)
{
    PrnMoji &m = nextMoji(form);
    m.Moji = o.value(QLatin1String("text")).toString();
    m.DispMoji = ChangePMoji(m.Moji, 0, 0);
    m.Left = twips(number(o, "x"));
    m.Top = twips(number(o, "y"));
    m.Width = twips(number(o, "w"));
    m.Height = twips(number(o, "h"));
    // Defaults: size 12, DefaultPrnFont, no frame, black text (0) on white (0xFFFFFF).
    m.FontSize = static_cast<int16_t>(o.value(QLatin1String("size")).toInt(12));
    m.FontName = o.value(QLatin1String("font")).toString(DefaultPrnFont);
    m.Align = alignment(o);
    m.Bold = flag(o, "bold");
    m.Underline = flag(o, "underline");
    m.Italic = flag(o, "italic");
    m.Kakomi = static_cast<int16_t>(o.value(QLatin1String("frame")).toInt(0));
    m.ForeColor = colour(o, "color", 0);
    m.BackColor = colour(o, "back", 0xFFFFFF);
}

void addLine(PrnFormData &form, const QJsonObject &o)
{
    const int16_t i = GetFreeLineNo(form);
    if (i >= PrnLineCount)
        throw BadDescription("more than 40 lines");
    ClearPrnLine(form, i);
    PrnLine &l = form.Lines[static_cast<size_t>(i)];
    l.UseFlg = -1;
    l.Left = twips(number(o, "x"));
    l.Top = twips(number(o, "y"));
    const float length = twips(number(o, "length"));
    // The line's thickness box is always 5 across, and the length goes along the chosen axis.
    if (o.value(QLatin1String("vertical")).toBool(false)) {
        l.Width = 5;
        l.Height = length;
    } else {
        l.Width = length;
        l.Height = 5;
    }
    l.Futosa = static_cast<int16_t>(o.value(QLatin1String("width")).toInt(5));
}

void setColumns(PrnMeisai &t, const QJsonArray &columns)
{
    // Every sort number is first zeroed, so only listed columns print, numbered 1, 2, 3 in list
    // order. Columns [3, 1] give ColSortNo[3] = 1 and ColSortNo[1] = 2; a column listed twice
    // keeps its later number.
    std::fill(t.ColSortNo.begin(), t.ColSortNo.end(), 0.0f);
    float sortNo = 0;
    for (const QJsonValue &value : columns) {
        const QJsonObject c = value.toObject();
        const int col = static_cast<int>(number(c, "col"));
        if (col < 0 || col >= PrnColCount)
            throw BadDescription("bad column number");
        t.ColSortNo[col] = ++sortNo;
        t.ColHaba[col] = static_cast<float>(number(c, "width"));
        // Without a caption, the printed name stays as ClearPrnMeisai left it.
        if (c.contains(QLatin1String("caption")))
            t.ColPrnName[col] = c.value(QLatin1String("caption")).toString();
    }
}

void addTable(PrnFormData &form, const QJsonObject &o)
{
    const int place = static_cast<int>(number(o, "place"));
    if (place != 1 && place != 2)
        throw BadDescription("a table's place is 1 or 2");
    const int h = place - 1;
    ClearPrnMeisai(form, h);
    PrnMeisai &t = form.Meisai[static_cast<size_t>(h)];
    t.UseFlg = -1;
    t.Left = twips(number(o, "x"));
    t.Top = twips(number(o, "y"));
    // These heights are kept in millimetres (default 8), unlike Left and Top.
    t.RowHeight = static_cast<float>(o.value(QLatin1String("rowHeight")).toDouble(8));
    t.MidasiHeight = static_cast<float>(o.value(QLatin1String("headingHeight")).toDouble(8));
    t.BackColor = colour(o, "headingBack", 0xFFFFFF);
    t.FontSize = static_cast<int16_t>(o.value(QLatin1String("headingSize")).toInt(12));
    t.FontName = o.value(QLatin1String("headingFont")).toString(DefaultPrnFont);
    const QJsonArray rules = o.value(QLatin1String("rules")).toArray();
    for (int i = 0; i < 4 && i < rules.size(); ++i)
        t.Sen[static_cast<size_t>(i)] = static_cast<int16_t>(rules[i].toInt());
    const int16_t size = static_cast<int16_t>(o.value(QLatin1String("size")).toInt(10));
    const QString font = o.value(QLatin1String("font")).toString(DefaultPrnFont);
    // Every column gets the table's size and font, whether it is printed or not.
    std::fill(t.ColSize.begin(), t.ColSize.end(), size);
    std::fill(t.ColFont.begin(), t.ColFont.end(), font);
    setColumns(t, o.value(QLatin1String("columns")).toArray());

    // The place object spans the printed columns, the heading and the rows of a page.
    double widthMm = 0;
    // Only printed columns count. Widths of 10 and 30 mm give 40 mm.
    for (int c = 0; c < PrnColCount; ++c)
        if (t.ColSortNo[c] >= 1)
            widthMm += t.ColHaba[c];
    // The place object takes an object slot too, so each table counts toward the object limit.
    PrnMoji &m = nextMoji(form);
    m.Moji = QStringLiteral("{明細") + QString::number(place) + QLatin1Char('}');
    m.DispMoji = ChangePMoji(m.Moji, 0, 0);
    m.Left = t.Left;
    m.Top = t.Top;
    m.Width = twips(widthMm);
    // With heading 8 mm, 17 rows and row height 8 mm, the height is 8 + 17 × 8 = 144 mm. With
    // meisaiRows 0 it is the heading alone.
    m.Height = twips(t.MidasiHeight + form.MeisaiRows * t.RowHeight);
}

PrnFormData buildForm(const QJsonObject &d)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.PaperSize = d.value(QLatin1String("paper")).toString(QStringLiteral("A4"));
    form.Orientation = static_cast<int16_t>(d.value(QLatin1String("orientation")).toInt(1));
    // Read before the tables because addTable sizes each place object from it.
    form.MeisaiRows = static_cast<int16_t>(d.value(QLatin1String("meisaiRows")).toInt(0));
    // Texts are added first, so they take the low object numbers and the table place objects
    // follow them.
    for (const QJsonValue &v : d.value(QLatin1String("texts")).toArray())
        addText(form, v.toObject());
    for (const QJsonValue &v : d.value(QLatin1String("lines")).toArray())
        addLine(form, v.toObject());
    for (const QJsonValue &v : d.value(QLatin1String("tables")).toArray())
        addTable(form, v.toObject());
    return form;
}

QJsonObject readDescription(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadDescription("cannot read " + path.toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        throw BadDescription(path.toStdString() + ": " + error.errorString().toStdString());
    return doc.object();
}

void generate(const QString &outFolder, const QString &descriptionPath)
{
    const QJsonObject d = readDescription(descriptionPath);
    const QString name = d.value(QLatin1String("file")).toString();
    // The name must not contain '/', so the file always lands directly in the output folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw BadDescription(descriptionPath.toStdString() + ": missing or bad \"file\"");
    // Pictures are not part of the standard forms, so no path is made relative.
    writeWholeFile(outFolder + QLatin1Char('/') + name, WritePrnForm(buildForm(d), QString()));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The output folder plus at least one description are needed; args[0] is the program.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: prnformgen <output folder> <description.json>...\n");
        return 2;
    }
    // Column captions of tables come from the default column table.
    SetKankyoDefault();
    try {
        // Descriptions are processed one after another, and the first failure stops the loop.
        for (qsizetype i = 2; i < args.size(); ++i)
            generate(args[1], args[i]);
    } catch (const BadDescription &e) {
        std::fprintf(stderr, "prnformgen: %s\n", e.what());
        return 1;
    } catch (const VbError &e) {
        std::fprintf(stderr, "prnformgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
