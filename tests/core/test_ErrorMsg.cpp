/*
 * Checks how ErrorMsg turns a VbError into one message box, or none, and a short answer. It also
 * checks how ErrorFlow and TidyUp run statements and route their errors through that answer.
 * BoxRecorder's hook catches every box, records its prompt, buttons and title, and answers with a
 * chosen button, so no window opens. Each table gives, for a number, its box kind and either a
 * preset answer or one that follows the pressed button. The ErrorFlow tests trace what each answer
 * does: run the failing statement again, go on, leave through the exit point, or end at once.
 */
#include "core/shared/ErrorMsg.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <gtest/gtest.h>

#include <QList>
#include <stdexcept>

namespace {
// Message lines are joined by a carriage return alone.
const QString CR = QStringLiteral("\r");
// NoBox marks numbers that show no box. ByButton marks numbers whose answer follows the pressed
// button rather than a preset.
constexpr int NoBox = -1;
constexpr int16_t ByButton = -1;
// Box kinds are combinations of an icon flag and a button flag.
constexpr int StopBox = Vb::Critical | Vb::OKOnly;
constexpr int WarningBox = Vb::Exclamation | Vb::OKOnly;
constexpr int ChoiceBox = Vb::Exclamation | Vb::AbortRetryIgnore;

// Records every box and answers with a chosen button.
class BoxRecorder {
public:
    explicit BoxRecorder(int button = Vb::OK)
    {
        // The hook is global, so only one recorder may live at a time. Every box gets the same
        // button.
        setMsgBoxHook([this, button](const MsgBoxCall &call) {
            calls.append(call);
            return button;
        });
    }
    // Removes the hook so later tests do not record into a destroyed list.
    ~BoxRecorder() { setMsgBoxHook({}); }
    QList<MsgBoxCall> calls;
};

// One representative number per row with its full text, written out from the message table.
struct TextCase {
    int number;
    int buttons;
    QString text;
    // Passed to VbError. The 60005 text repeats it, here a path, between blank lines.
    QString description = {};   // what the failing statement said (a message may name it)
};

// 11 and 94 show nothing. 91 and -5 both get the internal-error text, which names the source
// passed to VbError ("Tamaro") and the code.
const TextCase TextCases[] = {
    {11, NoBox, {}},
    {94, NoBox, {}},
    {7, StopBox,
     QStringLiteral("メモリが不足しています。　Code = 7\r\r開いているファイルの数を減らすか、\r"
                    "不要なプログラムを終了させるかしてください。")},
    {339, StopBox,
     QStringLiteral("DLLファイルが不正です。　Code = 339\r\rEXE,DLLファイルが不正または見つかりません。\r"
                    "レジストリに正しく登録されていない場合もあります。")},
    {298, StopBox,
     QStringLiteral("システムファイルが読込めません。　Code = 298\r\r"
                    "WINDOWSの　Ddeml.dll、Version.dll、Winspool.drv などの DLL ファイルが見つかりません。\r"
                    "正しいWINDOWSのファイルをセットアップし直してください。\r")},
    {335, StopBox, QStringLiteral("システム レジストリにアクセスできません。　Code = 335\r\r")},
    {61, WarningBox, QStringLiteral("ディスクがいっぱいです。")},
    {3163, WarningBox, QStringLiteral("入力文字数が多過ぎます。")},
    {53, ChoiceBox,
     QStringLiteral("パスまたはファイルが見つかりません。　Code = 53\r\r"
                    "指定されたパスまたはファイルが見つかりませんでした。\rもう一度実行しますか　？　")},
    {68, ChoiceBox,
     QStringLiteral("デバイスにエラーが発生しました。　Code = 68\r\r"
                    "ディスク、プリンタ、もしくはネットワーク環境でうまく接続できません。\rもう一度実行しますか　？　")},
    {70, ChoiceBox, QStringLiteral("ディスクが書込み禁止またはロックされています。")},
    {71, ChoiceBox, QStringLiteral("ディスクをドライブに挿入してください。 ")},
    {484, ChoiceBox,
     QStringLiteral("プリンタにエラーが発生しました。　Code = 484\r\rプリンタの設定や、電源、用紙などを確認してください。")},
    {60002, StopBox,
     QStringLiteral("本システムは、ウインドウズの大きなフォントに対応しておりません。\r\r"
                    "画面のプロパティーでフォントサイズを小さなフォント\rに変更して再度実行してください。\r")},
    {60003, StopBox,
     QStringLiteral("部材マスタのファイルが壊れているため開けません。\r\r"
                    "部材台帳整理（Mastrim）で修復してから、もう一度開いてください。")},
    {60005, StopBox,
     QStringLiteral("単位マスタのファイルが壊れているため開けません。\r\r/home/u/Standard/Tani.tarx\r\r"
                    "このファイルを別のフォルダへ移すと、\r次に開くときに空の単位マスタが作られます。"),
     QStringLiteral("/home/u/Standard/Tani.tarx")},
    {91, ChoiceBox, QStringLiteral("内部エラーが発生しました。\r\rSource = Tamaro　　Code = 91\r\r")},
    {-5, ChoiceBox, QStringLiteral("内部エラーが発生しました。\r\rSource = Tamaro　　Code = -5\r\r")},
};

TEST(ErrorMsg, EachRowShowsItsTextInItsBoxTitledWithTheApplicationTitle)
{
    for (const TextCase &c : TextCases) {
        SCOPED_TRACE(c.number);
        // Ignore is pressed so choice boxes return without ending anything.
        BoxRecorder boxes(Vb::Ignore);
        ErrorMsg(VbError(c.number, QStringLiteral("Tamaro"), c.description));
        if (c.buttons == NoBox) {
            EXPECT_TRUE(boxes.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.calls.size(), 1);
        EXPECT_EQ(boxes.calls[0].prompt, c.text);
        EXPECT_EQ(boxes.calls[0].buttons, c.buttons);
        // The title is the same for every number.
        EXPECT_EQ(boxes.calls[0].title, QStringLiteral("見積工房かなめまる"));
    }
}

// Every listed number with its box and its preset answer.
struct NumberCase {
    int number;
    int buttons;
    int16_t answer;
};

// Numbers without a box answer 1. Stop and warning boxes answer 2, except 60002, which answers 1.
// Choice boxes follow the button.
const NumberCase NumberCases[] = {
    {6, NoBox, 1},       {11, NoBox, 1},      {18, NoBox, 1},      {483, NoBox, 1},     {35601, NoBox, 1},
    {94, NoBox, 1},      {7, StopBox, 2},     {14, StopBox, 2},    {28, StopBox, 2},    {2446, StopBox, 2},
    {31001, StopBox, 2}, {48, StopBox, 2},    {336, StopBox, 2},   {337, StopBox, 2},   {338, StopBox, 2},
    {339, StopBox, 2},   {367, StopBox, 2},   {368, StopBox, 2},   {369, StopBox, 2},   {370, StopBox, 2},
    {523, StopBox, 2},   {298, StopBox, 2},   {335, StopBox, 2},   {61, WarningBox, 2}, {3163, WarningBox, 2},
    {52, ChoiceBox, ByButton},  {53, ChoiceBox, ByButton},  {75, ChoiceBox, ByButton},
    {76, ChoiceBox, ByButton},  {57, ChoiceBox, ByButton},  {68, ChoiceBox, ByButton},
    {70, ChoiceBox, ByButton},  {71, ChoiceBox, ByButton},  {482, ChoiceBox, ByButton},
    {484, ChoiceBox, ByButton}, {60002, StopBox, 1},        {60003, StopBox, 2},        {60005, StopBox, 2},        {91, ChoiceBox, ByButton},
    {0, ChoiceBox, ByButton},   {5, ChoiceBox, ByButton},   {-53, ChoiceBox, ByButton},
};

// The pressed button and what a choice box answers for it; a preset answer ignores it.
struct ButtonCase {
    int pressed;
    int16_t choiceAnswer;
};

// On a choice box Abort gives 2, Retry 0 and Ignore 1. Cancel and OK, which a choice box does not
// offer, count as 2 as well.
const ButtonCase ButtonCases[] = {
    {Vb::Abort, 2}, {Vb::Retry, 0}, {Vb::Ignore, 1}, {Vb::Cancel, 2}, {Vb::OK, 2},
};

TEST(ErrorMsg, AnswersByPresetOrByThePressedButton)
{
    for (const NumberCase &n : NumberCases) {
        for (const ButtonCase &b : ButtonCases) {
            SCOPED_TRACE(QStringLiteral("error %1, button %2").arg(n.number).arg(b.pressed).toStdString());
            BoxRecorder boxes(b.pressed);
            const int16_t answer = ErrorMsg(VbError(n.number));
            // A preset answer wins whatever the recorder pressed. Otherwise the pressed button
            // decides.
            EXPECT_EQ(answer, n.answer == ByButton ? b.choiceAnswer : n.answer);
            if (n.buttons == NoBox) {
                EXPECT_TRUE(boxes.calls.isEmpty());
            } else {
                ASSERT_EQ(boxes.calls.size(), 1);
                EXPECT_EQ(boxes.calls[0].buttons, n.buttons);
            }
        }
    }
}

TEST(ErrorMsg, OnlyAnInvalidUseOfNullBeeps)
{
    int beeps = 0;
    setBeepHook([&beeps] { ++beeps; });
    for (const NumberCase &n : NumberCases) {
        BoxRecorder boxes(Vb::Ignore);
        beeps = 0;
        ErrorMsg(VbError(n.number));
        // Exactly one number, the one named InvalidUseOfNull, beeps. Every other number listed
        // stays silent.
        EXPECT_EQ(beeps, n.number == VbErr::InvalidUseOfNull ? 1 : 0) << n.number;
    }
    setBeepHook({});
}

TEST(ErrorMsg, InternalErrorNamesTheSourceOfTheError)
{
    BoxRecorder boxes(Vb::Abort);
    // 440 has no row of its own, so it gets the internal-error text naming the source clsBuzai.
    ErrorMsg(VbError(440, QStringLiteral("clsBuzai")));
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].prompt,
              QStringLiteral("内部エラーが発生しました。") + CR + CR + QStringLiteral("Source = clsBuzai　　Code = 440") + CR + CR);
}

TEST(ErrorMsg, PointerIsTheDefaultArrowExactlyWhenTheProcedureIsLeft)
{
    // The pointer is reset when the answer leaves the procedure: Abort, or 7 and 61 answering 2.
    // It stays busy when the procedure goes on: Retry, Ignore, 60002 answering 1, and the silent
    // 11.
    struct Case {
        int number;
        int pressed;
        bool busyAfter;
    } const cases[] = {
        {53, Vb::Abort, false}, {53, Vb::Retry, true}, {53, Vb::Ignore, true},
        {7, Vb::OK, false},     {61, Vb::OK, false},   {60002, Vb::OK, true}, {11, Vb::OK, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        BoxRecorder boxes(c.pressed);
        SetBusyPointer(true);
        ErrorMsg(VbError(c.number));
        EXPECT_EQ(IsBusyPointer(), c.busyAfter);
        // Back to the normal pointer, so the next case starts from the same state.
        SetBusyPointer(false);
    }
}

TEST(ErrorMsg, LeavesTheGlobalAnswerToTheHandler)
{
    BoxRecorder boxes(Vb::Retry);
    // ErrorMsg returns 0 for Retry but leaves ErrorResult at the 7 set here. Only ErrorFlow writes
    // it.
    ErrorResult = 7;
    EXPECT_EQ(ErrorMsg(VbError(53)), 0);
    EXPECT_EQ(ErrorResult, 7);
}

// --- the flow of a handling procedure ------------------------------------------------------

TEST(ErrorFlow, RetryRunsTheFailingStatementAgain)
{
    // The first two attempts throw and the third passes, so two boxes appear and the step reports
    // that the procedure goes on.
    BoxRecorder boxes(Vb::Retry);
    int attempts = 0;
    ErrorFlow flow;
    const bool goesOn = flow.step([&] {
        if (++attempts < 3)
            throw VbError(VbErr::FileNotFound);
    });
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(boxes.calls.size(), 2);
    EXPECT_EQ(ErrorResult, 0);
    EXPECT_TRUE(flow.running());
}

TEST(ErrorFlow, IgnoreSkipsToTheNextStatement)
{
    BoxRecorder boxes(Vb::Ignore);
    QStringList ran;
    ErrorFlow flow;
    flow.step([&] {
        ran << QStringLiteral("first");
        throw VbError(VbErr::DeviceIo);
        // Never runs: Ignore goes on with the next step instead of resuming inside the failing
        // one.
        ran << QStringLiteral("never");
    });
    flow.step([&] { ran << QStringLiteral("second"); });
    EXPECT_EQ(ran, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(ErrorResult, 1);
    EXPECT_TRUE(flow.running());
}

TEST(ErrorFlow, SilentErrorGoesOnWithoutABox)
{
    BoxRecorder boxes;
    int next = 0;
    ErrorFlow flow;
    // The failing step still returns true, and the step after it runs.
    EXPECT_TRUE(flow.step([&] { throw VbError(VbErr::DivisionByZero); }));
    EXPECT_TRUE(flow.step([&] { next = 1; }));
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(boxes.calls.isEmpty());
}

TEST(ErrorFlow, AbortLeavesThroughTheExitPointAndRunsNoFurtherStep)
{
    BoxRecorder boxes(Vb::Abort);
    SetBusyPointer(true);
    bool laterStepRan = false;
    ErrorFlow flow;
    // After Abort, each later step returns false without running its statement. The flow stays at
    // the exit point without being ended, and the busy pointer is reset.
    EXPECT_FALSE(flow.step([&] { throw VbError(VbErr::PathNotFound); }));
    EXPECT_FALSE(flow.step([&] { laterStepRan = true; }));
    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(flow.atExitPoint());
    EXPECT_FALSE(flow.ended());
    EXPECT_EQ(ErrorResult, 2);
    EXPECT_FALSE(IsBusyPointer());
}

TEST(ErrorFlow, AnyOtherAnswerEndsTheProcedureAtOnce)
{
    // Answers other than 0, 1 and 2 end the procedure at once and land in ErrorResult unchanged.
    for (int16_t answer : {int16_t(3), int16_t(4), int16_t(-1)}) {
        SCOPED_TRACE(answer);
        // The handler lambda reads the answer from a static, so it needs no capture.
        static int16_t given;
        given = answer;
        ErrorFlow flow([](const VbError &) { return given; });
        EXPECT_FALSE(flow.step([] { throw VbError(VbErr::FileNotFound); }));
        EXPECT_TRUE(flow.ended());
        EXPECT_FALSE(flow.atExitPoint());
        EXPECT_EQ(ErrorResult, answer);
    }
}

TEST(ErrorFlow, OutOfMemoryIsReportedAsError7)
{
    BoxRecorder boxes;
    ErrorFlow flow;
    // std::bad_alloc is shown as error 7, a stop box. Its answer 2 sends the flow to the exit
    // point.
    EXPECT_FALSE(flow.step([] { throw std::bad_alloc(); }));
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.contains(QStringLiteral("Code = 7\r")));
    EXPECT_TRUE(flow.atExitPoint());
}

TEST(ErrorFlow, OtherExceptionsAreProgrammingFaultsAndPassThrough)
{
    BoxRecorder boxes;
    ErrorFlow flow;
    // Neither step nor TidyUp catches exceptions other than VbError and std::bad_alloc.
    EXPECT_THROW(flow.step([] { throw std::logic_error("fault"); }), std::logic_error);
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_THROW(TidyUp([] { throw std::logic_error("fault"); }), std::logic_error);
}

TEST(TidyUp, IgnoresEveryErrorAndRunsEachStatement)
{
    BoxRecorder boxes;
    QStringList ran;
    // Each statement runs even after the one before it threw, and no box is shown for a VbError or
    // for std::bad_alloc.
    TidyUp([&] { ran << QStringLiteral("unload"); throw VbError(VbErr::FileNotFound); },
           [&] { ran << QStringLiteral("clear"); throw std::bad_alloc(); },
           [&] { ran << QStringLiteral("delete"); });
    EXPECT_EQ(ran, QStringList({QStringLiteral("unload"), QStringLiteral("clear"), QStringLiteral("delete")}));
    EXPECT_TRUE(boxes.calls.isEmpty());
}
}
