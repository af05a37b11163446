/*
 * Maps a run-time error number to one row of a fixed table. The row decides whether a box appears,
 * its icon and buttons, its text, and the answer the caller gets. ErrorMsg looks up the row, shows
 * the box and, where the row leaves it open, turns the pressed button into an answer.
 * currentVbError recovers the active exception as a VbError. ErrorFlow::follow stores the
 * reporter's answer in ErrorResult and moves the flow to its exit point or end.
 */
#include "ErrorMsg.h"

#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <algorithm>
#include <vector>
#include <new>

namespace {
const QString CR = QStringLiteral("\r");

enum class BoxKind { Silent, SilentBeep, Stop, Warning, Choice };
inline constexpr int16_t ByButton = -1;

using TextOf = QString (*)(const QString &number, const QString &source, const QString &description);

// rowFor takes the first row that lists a number, so a number in two rows only ever gets the
// earlier one.
struct ErrorRow {
    std::vector<int> numbers;  // empty: every number not listed in another row
    BoxKind kind;
    TextOf text;
    int16_t answer;  // ByButton: the pressed button decides
};

// Used by the silent rows, whose text is never shown.
QString noText(const QString &, const QString &, const QString &) { return {}; }

// The first line of a numbered message, set off from its explanation by an empty line.
QString codedHeading(const QString &title, const QString &number)
{
    return title + QStringLiteral("　Code = ") + number + CR + CR;
}

QString memoryText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("メモリが不足しています。"), number)
        + QStringLiteral("開いているファイルの数を減らすか、") + CR
        + QStringLiteral("不要なプログラムを終了させるかしてください。");
}

QString libraryText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("DLLファイルが不正です。"), number)
        + QStringLiteral("EXE,DLLファイルが不正または見つかりません。") + CR
        + QStringLiteral("レジストリに正しく登録されていない場合もあります。");
}

QString systemFileText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("システムファイルが読込めません。"), number)
        + QStringLiteral("WINDOWSの　Ddeml.dll、Version.dll、Winspool.drv などの DLL ファイルが見つかりません。") + CR
        + QStringLiteral("正しいWINDOWSのファイルをセットアップし直してください。") + CR;
}

QString registryText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("システム レジストリにアクセスできません。"), number);
}

QString diskFullText(const QString &, const QString &, const QString &) { return QStringLiteral("ディスクがいっぱいです。"); }

QString tooLongText(const QString &, const QString &, const QString &) { return QStringLiteral("入力文字数が多過ぎます。"); }

QString notFoundText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("パスまたはファイルが見つかりません。"), number)
        + QStringLiteral("指定されたパスまたはファイルが見つかりませんでした。") + CR
        + QStringLiteral("もう一度実行しますか　？　");
}

QString deviceText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("デバイスにエラーが発生しました。"), number)
        + QStringLiteral("ディスク、プリンタ、もしくはネットワーク環境でうまく接続できません。") + CR
        + QStringLiteral("もう一度実行しますか　？　");
}

QString lockedText(const QString &, const QString &, const QString &)
{
    return QStringLiteral("ディスクが書込み禁止またはロックされています。");
}

QString notReadyText(const QString &, const QString &, const QString &)
{
    return QStringLiteral("ディスクをドライブに挿入してください。 ");
}

QString printerText(const QString &number, const QString &, const QString &)
{
    return codedHeading(QStringLiteral("プリンタにエラーが発生しました。"), number)
        + QStringLiteral("プリンタの設定や、電源、用紙などを確認してください。");
}

QString largeFontsText(const QString &, const QString &, const QString &)
{
    return QStringLiteral("本システムは、ウインドウズの大きなフォントに対応しておりません。") + CR + CR
        + QStringLiteral("画面のプロパティーでフォントサイズを小さなフォント") + CR
        + QStringLiteral("に変更して再度実行してください。") + CR;
}

QString damagedMasterText(const QString &, const QString &, const QString &)
{
    return QStringLiteral("部材マスタのファイルが壊れているため開けません。") + CR + CR
        + QStringLiteral("部材台帳整理（Mastrim）で修復してから、もう一度開いてください。");
}

// The unit master lies in the program's folder, which the user never chose: the message names
// it. A missing unit master is made anew, empty, the next time a unit list opens.
QString damagedUnitMasterText(const QString &, const QString &, const QString &path)
{
    // The path arrives as the error's description, the third argument.
    return QStringLiteral("単位マスタのファイルが壊れているため開けません。") + CR + CR + path + CR + CR
        + QStringLiteral("このファイルを別のフォルダへ移すと、") + CR
        + QStringLiteral("次に開くときに空の単位マスタが作られます。");
}

QString unsafeFolderText(const QString &, const QString &, const QString &folderAndReason)
{
    // The folder and reason also arrive as the description.
    return QStringLiteral("作業用のフォルダを使用できません。") + CR + CR + folderAndReason + CR + CR
        + QStringLiteral("フォルダの所有者とアクセス権を確認してください。");
}

QString internalText(const QString &number, const QString &source, const QString &)
{
    // The one message built from the error's source as well as its number.
    return QStringLiteral("内部エラーが発生しました。") + CR + CR + QStringLiteral("Source = ") + source
        + QStringLiteral("　　Code = ") + number + CR + CR;
}

// The whole behaviour of the reporter; the last row takes every number not listed.
const ErrorRow Rows[] = {
    {{6, 11, 18, 483, 35601}, BoxKind::Silent, noText, ErrAnswer::Next},
    {{94}, BoxKind::SilentBeep, noText, ErrAnswer::Next},
    {{7, 14, 28, 2446, 31001}, BoxKind::Stop, memoryText, ErrAnswer::ExitPoint},
    {{48, 336, 337, 338, 339, 367, 368, 369, 370, 523}, BoxKind::Stop, libraryText, ErrAnswer::ExitPoint},
    {{298}, BoxKind::Stop, systemFileText, ErrAnswer::ExitPoint},
    {{335}, BoxKind::Stop, registryText, ErrAnswer::ExitPoint},
    {{61}, BoxKind::Warning, diskFullText, ErrAnswer::ExitPoint},
    {{3163}, BoxKind::Warning, tooLongText, ErrAnswer::ExitPoint},
    {{52, 53, 75, 76}, BoxKind::Choice, notFoundText, ByButton},
    {{57, 68}, BoxKind::Choice, deviceText, ByButton},
    {{70}, BoxKind::Choice, lockedText, ByButton},
    {{71}, BoxKind::Choice, notReadyText, ByButton},
    {{482, 484}, BoxKind::Choice, printerText, ByButton},
    {{60002}, BoxKind::Stop, largeFontsText, ErrAnswer::Next},
    {{VbErr::DamagedMaterialMaster}, BoxKind::Stop, damagedMasterText, ErrAnswer::ExitPoint},
    {{VbErr::UnsafePrivateFolder}, BoxKind::Stop, unsafeFolderText, ErrAnswer::ExitPoint},
    {{VbErr::DamagedUnitMaster}, BoxKind::Stop, damagedUnitMasterText, ErrAnswer::ExitPoint},
    {{}, BoxKind::Choice, internalText, ByButton},
};

const ErrorRow &rowFor(int number)
{
    // A linear search in table order. The catch-all row's empty list never matches here.
    for (const ErrorRow &row : Rows)
        if (std::find(row.numbers.begin(), row.numbers.end(), number) != row.numbers.end())
            return row;
    // The last row is the fallback, so the catch-all must stay last. Example: number 9999 gets
    // internalText with Abort/Retry/Ignore.
    return std::end(Rows)[-1];
}

int buttonsOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Stop: return Vb::Critical | Vb::OKOnly;
    case BoxKind::Warning: return Vb::Exclamation | Vb::OKOnly;
    // Choice rows get Abort/Retry/Ignore. The silent kinds also land here, but ErrorMsg never
    // shows a box for them.
    default: return Vb::Exclamation | Vb::AbortRetryIgnore;
    }
}

// Retry runs the statement again, Ignore goes on; Abort, and a box closed without one of
// its buttons, leaves the procedure.
int16_t answerOfButton(int pressed)
{
    switch (pressed) {
    case Vb::Retry: return ErrAnswer::Retry;
    case Vb::Ignore: return ErrAnswer::Next;
    default: return ErrAnswer::ExitPoint;
    }
}
}

int16_t ErrorMsg(const VbError &error)
{
    const ErrorRow &row = rowFor(error.number());
    // A fixed answer is used as it stands. Only ByButton rows take the pressed button into
    // account.
    int16_t answer = row.answer;
    // SilentBeep only beeps and answers Next, with no box.
    if (row.kind == BoxKind::SilentBeep)
        Beep();
    if (row.kind != BoxKind::Silent && row.kind != BoxKind::SilentBeep) {
        const int pressed = MsgBox(row.text(QString::number(error.number()), error.source(), error.description()), buttonsOf(row.kind));
        // Stop and Warning boxes show only OK, and their row's fixed answer applies.
        if (answer == ByButton)
            answer = answerOfButton(pressed);
    }
    // The pointer is reset for a fixed ExitPoint and for Abort alike.
    if (answer == ErrAnswer::ExitPoint)
        SetBusyPointer(false);
    return answer;
}

VbError currentVbError()
{
    try {
        // Rethrows the exception being handled, which is valid only inside a catch handler. Types
        // not caught below propagate to the caller.
        throw;
    } catch (const VbError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return VbError(VbErr::OutOfMemory);
    }
}

bool TransactionEnded(const Database &db)
{
    // A closed database gives false without asking the engine about its transaction.
    return db.isOpen() && db.transactionEnded();
}

bool ErrorFlow::follow(const VbError &error)
{
    // ErrorResult is updated on every error, and step reads it right after to tell Retry from
    // Next.
    ErrorResult = m_reporter(error);
    // step loops again on Retry and returns true on Next.
    if (ErrorResult == ErrAnswer::Retry || ErrorResult == ErrAnswer::Next)
        return true;
    // Any answer other than Retry, Next or ExitPoint, not only 3, ends the procedure without
    // clean-up.
    m_state = ErrorResult == ErrAnswer::ExitPoint ? State::AtExitPoint : State::Ended;
    return false;
}
