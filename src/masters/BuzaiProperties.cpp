/*
 * Keeps the properties dialog as plain values. SetProData merges the rows that ReadBuzaiRowProps
 * reads into common values, and ProFormOnOpening turns those into the form's choices and enabled
 * states for the mode. ChooseKeisan follows each calculation-kind choice. On OK, PutProData checks
 * ProRefused, derives the values with ProValuesToWrite and writes them row by row through
 * WriteBuzaiProps. Throughout, -1 means "none chosen" or "keep the row's value", so a disabled
 * frame or an unchosen option leaves the stored field as it is.
 */
#include "masters/BuzaiProperties.h"

#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

namespace {

int16_t numberOf(const FieldValue &value)
{
    return value.isNull() ? int16_t(0) : int16_t(value.toInt());
}

// The common value so far and the next row's: the value, or ProMixed once they differ.
void mergeNumber(int16_t &common, int16_t next)
{
    // ProMixed never turns back into a value, because it differs from any other next value: 2, 2,
    // 3 gives ProMixed.
    if (common != next)
        common = ProMixed;
}

bool isStandardOrTemplate(int16_t folderNo)
{
    return folderNo == FolderStandard || folderNo == FolderTemplate;
}

void mergeFolder(int16_t &common, int16_t next)
{
    // For example, 0 then 7 gives -2; -2 then 0 stays -2; -2 then 3 gives ProMixed.
    if (common == next || common == ProMixed)
        return;
    // Standard and template folders can be set to one kind; an import-made kind cannot, so
    // once one takes part the folder kind stays out of reach.
    const bool onlyStandardOrTemplate =
        (common == ProMixedStandardOrTemplate || isStandardOrTemplate(common)) && isStandardOrTemplate(next);
    common = onlyStandardOrTemplate ? ProMixedStandardOrTemplate : ProMixed;
}

template <std::size_t N>
void disableAll(ProOptions<N> &options)
{
    options.enabled.fill(false);
}

int16_t positionWithin(int16_t position, int16_t entries)
{
    // A position outside the list shows no entry, so ProMixed or 6 with 6 entries gives -1.
    return position >= 0 && position < entries ? position : int16_t(-1);
}

constexpr int16_t RituEntries = 6;     // 全行 and the rate classes 1-5
constexpr int16_t KakariEntries = 10;  // 歩掛り1-10

void openFolderMode(BuzaiProForm &form, int16_t folderFlg)
{
    disableAll(form.kamoku);
    disableAll(form.keisan);
    disableAll(form.compAdd);
    form.ritu.enabled = false;
    form.kakari.enabled = false;
    form.callEnabled = false;
    form.inputsGreyed = true;
    // The import-made kind can never be chosen for a folder; a folder that already has it gets the
    // whole frame disabled below.
    form.tokusyu.enabled[ProOption::TokusyuImported] = false;
    if (folderFlg == FolderStandard) {
        form.tokusyu.chosen = ProOption::TokusyuStandard;
    } else if (folderFlg == FolderTemplate) {
        form.tokusyu.chosen = ProOption::TokusyuTemplate;
    } else if (folderFlg >= 1 && folderFlg <= 6) {
        // A folder made by an import keeps its kind: the imports find their rows by it.
        form.tokusyu.chosen = ProOption::TokusyuImported;
        disableAll(form.tokusyu);
    } else if (folderFlg == ProMixed) {
        disableAll(form.tokusyu);
    }
}

void openMaterialMode(BuzaiProForm &form, const BuzaiProData &data)
{
    // 未入力 is stored as 9 but shown as option 5, and such a row's frame is fully disabled. A kind
    // 0-4 only loses 未入力, and ProMixed leaves nothing chosen.
    if (data.Kubun == KanrenUnset) {
        form.kamoku.chosen = ProOption::KamokuUnset;
        disableAll(form.kamoku);
    } else if (data.Kubun >= 0 && data.Kubun <= 4) {
        form.kamoku.chosen = data.Kubun;
        form.kamoku.enabled[ProOption::KamokuUnset] = false;
    }
    // A mixed calculation kind skips ChooseKeisan and leaves both lists enabled.
    if (data.KeisanKbn >= 0 && data.KeisanKbn <= 6)
        ChooseKeisan(form, data.KeisanKbn);
    if (data.CompAddFlg == 0 || data.CompAddFlg == 1)
        form.compAdd.chosen = data.CompAddFlg;
    form.ritu.position = positionWithin(data.Ritu, RituEntries);
    form.kakari.position = positionWithin(data.Kakari, KakariEntries);
    form.call = data.CallFlg;
    disableAll(form.tokusyu);
}

int16_t chosenIfEnabled(bool enabled, int16_t chosen)
{
    return enabled ? chosen : int16_t(-1);
}

int16_t folderNoOfOption(int16_t option)
{
    switch (option) {
    case ProOption::TokusyuStandard: return FolderStandard;
    case ProOption::TokusyuTemplate: return FolderTemplate;
    default: return -1;   // the import-made kinds are never written
    }
}

} // namespace

BuzaiRowProps ReadBuzaiRowProps(const std::function<FieldValue(const QString &field)> &cell)
{
    BuzaiRowProps row;
    row.KanrenKbn = numberOf(cell(QStringLiteral("KanrenKbn")));
    row.KeisanKbn = numberOf(cell(QStringLiteral("KeisanKbn")));
    row.CompAdd = numberOf(cell(QStringLiteral("CompAdd")));
    row.CompKakariNo = numberOf(cell(QStringLiteral("CompKakariNo")));
    row.CompRituNo = numberOf(cell(QStringLiteral("CompRituNo")));
    const FieldValue callNo = cell(QStringLiteral("CallNo"));
    row.CallNo = callNo.isNull() ? QString() : callNo.toString();
    row.FolderNo = numberOf(cell(QStringLiteral("FolderNo")));
    return row;
}

BuzaiProData SetProData(const std::vector<BuzaiRowProps> &rows)
{
    BuzaiProData common;
    if (rows.empty())
        return common;
    const BuzaiRowProps &first = rows.front();
    // The first row seeds every common value, and each later row can only widen it to a mixed
    // value.
    common = {first.KanrenKbn, first.KeisanKbn, first.CompAdd, first.CompKakariNo,
              first.CompRituNo, first.CallNo, first.FolderNo};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const BuzaiRowProps &row = rows[i];
        mergeNumber(common.Kubun, row.KanrenKbn);
        mergeNumber(common.KeisanKbn, row.KeisanKbn);
        mergeNumber(common.CompAddFlg, row.CompAdd);
        mergeNumber(common.Kakari, row.CompKakariNo);
        mergeNumber(common.Ritu, row.CompRituNo);
        if (common.CallFlg != row.CallNo)
            common.CallFlg = MixedCallNoText;
        mergeFolder(common.FolderFlg, row.FolderNo);
    }
    return common;
}

BuzaiProMode ProModeOf(bool materialLevelShown, bool searchResultShown)
{
    // A search result holds materials only, whatever level button is pressed.
    return materialLevelShown || searchResultShown ? BuzaiProMode::Material : BuzaiProMode::Folder;
}

BuzaiProForm ProFormOnOpening(const BuzaiProData &data, BuzaiProMode mode)
{
    BuzaiProForm form;
    if (mode == BuzaiProMode::Folder)
        openFolderMode(form, data.FolderFlg);
    else
        openMaterialMode(form, data);
    return form;
}

void ChooseKeisan(BuzaiProForm &form, int16_t keisan)
{
    form.keisan.chosen = keisan;
    // Only the enabled states change; the list positions stay as they are.
    form.ritu.enabled = keisan == ProOption::KeisanSyokei || keisan == ProOption::KeisanBukakari;
    form.kakari.enabled = keisan == ProOption::KeisanBukakari;
}

bool ProRefused(const BuzaiProForm &form)
{
    return ProRefused(form.kamoku.chosen, form.keisan.chosen);
}

bool ProRefused(int16_t kamokuChosen, int16_t keisanChosen)
{
    // A material row in an estimate is priced, never calculated from other rows.
    return kamokuChosen == ProOption::KamokuBuzai && keisanChosen != ProOption::KeisanNone
        && keisanChosen != ProOption::KeisanOther;
}

BuzaiProValues ProValuesToWrite(const BuzaiProForm &form)
{
    BuzaiProValues values;
    // The state of one option stands for its frame: the frames are enabled or not as a whole,
    // but for 未入力 and the import-made folder kind.
    const int16_t kamoku = chosenIfEnabled(form.kamoku.enabled[1], form.kamoku.chosen);
    // Option 5 maps back to the stored 9. A disabled frame gives -1, which keeps each row's kind.
    values.KanrenKbn = kamoku == ProOption::KamokuUnset ? KanrenUnset : kamoku;
    values.KeisanKbn = chosenIfEnabled(form.keisan.enabled[1], form.keisan.chosen);
    values.CompAdd = chosenIfEnabled(form.compAdd.enabled[0], form.compAdd.chosen);
    // The standard option's state stands for this frame, so in material mode the folder kind stays
    // -1 and is never written.
    if (form.tokusyu.enabled[ProOption::TokusyuStandard])
        values.FolderNo = folderNoOfOption(form.tokusyu.chosen);
    values.CompKakariNo = chosenIfEnabled(form.kakari.enabled, form.kakari.position);
    values.CompRituNo = chosenIfEnabled(form.ritu.enabled, form.ritu.position);
    if (form.callEnabled && form.call != MixedCallNoText)
        values.CallNo = form.call;
    return values;
}

void WriteBuzaiProps(Recordset &list, double autoNo, const BuzaiProValues &values)
{
    list.FindFirst([autoNo](const Recordset &rs) { return rs.field("AutoNo").toDouble() == autoNo; });
    if (list.NoMatch())
        return;
    list.Edit();
    try {
        const std::pair<const char *, int16_t> numbers[] = {
            {"KanrenKbn", values.KanrenKbn},     {"KeisanKbn", values.KeisanKbn},
            {"CompAdd", values.CompAdd},         {"CompKakariNo", values.CompKakariNo},
            {"CompRituNo", values.CompRituNo},   {"FolderNo", values.FolderNo},
        };
        // Only values other than -1 are set, so a mixed or disabled property keeps each row's
        // stored value.
        for (const auto &[field, value] : numbers)
            if (value != -1)
                list.setField(field, value);
        if (values.CallNo)
            list.setField("CallNo", *values.CallNo);
        list.Update();
    } catch (...) {
        // A retry edits the row afresh.
        if (list.editMode() != Recordset::EditMode::None)
            list.CancelUpdate();
        // The error goes on to PutProData, which hands it to the reporter.
        throw;
    }
}

int16_t PutProData(const BuzaiProForm &form, const Recordset &shownList, const BuzaiProRows &rows,
                   ErrorFlow::Reporter reporter)
{
    // Refusing returns before the busy pointer is set, so there is nothing to undo.
    if (ProRefused(form)) {
        MsgBox(ProRefusalText, Vb::Critical | Vb::OKOnly, ProRefusalTitle);
        return -1;
    }
    SetBusyPointer(true);
    const BuzaiProValues values = ProValuesToWrite(form);
    for (;;) {
        try {
            // Each attempt uses a new clone. Rows already written have left the selection, so a
            // retry resumes at the row that failed.
            Recordset list = shownList.Clone();
            while (const std::optional<double> autoNo = rows.first()) {
                WriteBuzaiProps(list, *autoNo, values);
                // Taken out only once written, so that a retry writes the failed row again.
                rows.takeOutFirst();
            }
            break;
        } catch (...) {
            // Any answer other than Retry stops the writing and keeps the rows written so far; the
            // function still answers 0.
            ErrorResult = reporter(currentVbError());
            if (ErrorResult != ErrAnswer::Retry)
                break;
        }
    }
    SetBusyPointer(false);
    return 0;
}
