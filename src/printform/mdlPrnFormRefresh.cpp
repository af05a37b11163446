#include "printform/mdlPrnFormRefresh.h"

#include "core/JisyaHooks.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/PrintDisplayList.h"
#include "platform/TextMeasurer.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <QString>

#include <functional>

namespace {

constexpr int16_t NotMeasured = -1;
constexpr int MaxMojiHaba = 1000;

// The columns measured with "あ" and widened as texts: №, 名称, 規格, 単位, 備考, メモ.
bool isTextColumn(int col)
{
    return col == 1 || col == 2 || col == 3 || col == 5 || col == 14 || col == 15;
}

// The table whose columns are measured: the first one in use.
const PrnMeisai *measuredTable(const PrnFormData &form)
{
    for (const PrnMeisai &table : form.Meisai)
        if (table.UseFlg != 0)
            return &table;
    return nullptr;
}

// How many measuring characters of the column's print font fit into its printed width beside
// the table's text gap; -1 when the form has no detail table in use.
int16_t GetMojiHaba(int ColNo, const PrnFormData &form, const TextMeasurer &measurer)
{
    const PrnMeisai *table = measuredTable(form);
    if (!table)
        return NotMeasured;
    const auto c = static_cast<size_t>(ColNo);
    if (table->ColHaba[c] == 0)
        return 0;
    PrintFont font;
    font.name = Trim(table->ColFont[c]);
    font.size = table->ColSize[c];
    const float gap = float(measurer.measure(font, QStringLiteral("０")).width() * table->MojiKankaku / 100);
    const QChar moji = isTextColumn(ColNo) ? QChar(u'あ') : QChar(u'0');
    const double room = double(table->ColHaba[c]) * TwipsPerMm;
    for (int n = 1; n <= MaxMojiHaba; ++n) {
        const float text = float(measurer.measure(font, QString(n, moji)).width());
        if (room < double(gap + text))
            return int16_t(n - 1);
    }
    return MaxMojiHaba;
}

void takeUnfittedWidths()
{
    for (int i = 0; i < ColCount; ++i) {
        Kankyo.ColFitWidth[i] = Kankyo.ColWidth[i];
        Kankyo.ColBuzaiFitWidth[i] = Kankyo.ColWidth[i];
    }
}

// The grid widths of column i for its count w of measuring characters.
void fitColumn(int i, int16_t w)
{
    float &mitu = Kankyo.ColFitWidth[i];
    float &buzai = Kankyo.ColBuzaiFitWidth[i];
    mitu = float(isTextColumn(i) ? 235 : 121) * float(w);
    buzai = float(isTextColumn(i) ? 196 : 98) * float(w);
    if (mitu == 0) {
        // Not printed: the unfitted width, a little narrower in the material grid.
        mitu = Kankyo.ColWidth[i];
        buzai = float(double(Kankyo.ColWidth[i]) * 83 / 100);
        return;
    }
    if (i == 5) {
        // 単位 carries the unit picker's button.
        mitu = float(double(mitu) + 255.1181);
        buzai = float(double(buzai) + 225.0709);
    }
    mitu += 121;
    buzai += 98;
    // 原価 and 実行金額 left off the print follow 単価 and 見積金額 when they have no width
    // of their own.
    auto followFitted = [](int follower, int leader) {
        if (Kankyo.ColFitWidth[follower] == 0) {
            Kankyo.ColFitWidth[follower] = Kankyo.ColFitWidth[leader];
            Kankyo.ColBuzaiFitWidth[follower] = Kankyo.ColBuzaiFitWidth[leader];
        }
    };
    if (i == 7)
        followFitted(6, 7);
    if (i == 10)
        followFitted(9, 10);
}

// Panel 1 of the caller's status bar shows the rebuild; the text it showed before and the
// default pointer come back on every way out, an error's included.
class RebuildStatus {
public:
    explicit RebuildStatus(int16_t callerKbn)
    {
        SetBusyPointer(true);
        if (callerKbn == 1) {
            m_read = JisyaHooks::MituPanelText;
            m_write = JisyaHooks::SetMituPanelText;
        } else if (callerKbn == 2) {
            m_read = JisyaHooks::BuzaiPanelText;
            m_write = JisyaHooks::SetBuzaiPanelText;
        }
        if (m_read && m_write) {
            m_remembered = m_read();
            m_shown = true;
            m_write(QString::fromUtf16(ReMakeHabaPanelText));
        }
        if (callerKbn == 1 || callerKbn == 2)
            DoEvents();
    }
    ~RebuildStatus()
    {
        SetBusyPointer(false);
        if (m_shown)
            TidyUp([&] { m_write(m_remembered); });
    }
    RebuildStatus(const RebuildStatus &) = delete;
    RebuildStatus &operator=(const RebuildStatus &) = delete;

private:
    std::function<QString()> m_read;
    std::function<void(const QString &)> m_write;
    QString m_remembered;
    bool m_shown = false;
};

} // namespace

void ReMakeHaba(int16_t CallerKbn)
{
    // The print engine's own metrics, so that the grids follow what is printed.
    const FontMetricsMeasurer measurer;
    ReMakeHaba(CallerKbn, measurer);
}

void ReMakeHaba(int16_t CallerKbn, const TextMeasurer &measurer)
{
    const RebuildStatus status(CallerKbn);
    ErrorFlow flow;
    PrnFormData form;
    int16_t read = PrnFormResult::NotPrnForm;
    if (!flow.step([&] { read = LoadPrnForm(Kankyo.StdPrnForm[0][1], form); }))
        return;
    // A form without a detail table in use measures nothing: it counts as not read.
    const bool fitted = read == PrnFormResult::Read && Kankyo.HabaFit && form.MeisaiRows != 0
                        && measuredTable(form) != nullptr;
    if (!fitted) {
        flow.step([] { takeUnfittedWidths(); });
        return;
    }
    for (int i = 0; i < ColCount; ++i) {
        int16_t w = 0;
        // Measuring a column again, or going on with no character measured (the column then
        // keeps its unfitted widths), is the user's answer to a failure.
        if (!flow.step([&] { w = GetMojiHaba(i, form, measurer); }))
            return;
        if (!flow.step([&] { fitColumn(i, w); }))
            return;
    }
}

void ReSetPrnForm()
{
    for (int slot = 1; slot <= PrnFormSlots.count(); ++slot)
        if (PrnFormSlots(slot).FreeFlg != -1)
            PrnFormSlots(slot).RedrawFlg = -1;
    if (GetPrnFormCount() == 0 || !PrnFormHooks::ActivePrnFormSlot)
        return;
    const int active = PrnFormHooks::ActivePrnFormSlot();
    if (active < 1 || active > PrnFormSlots.count())
        return;
    if (PrnFormSlots(active).RedrawFlg == -1 && PrnFormHooks::SetAllyouso)
        PrnFormHooks::SetAllyouso(int16_t(active));
}
