#pragma once
// A print run whose reads the disk refuses from the moment a given text is laid out: the middle
// of a page, its row read and some of its lines drawn. The one box that follows is answered as
// the test says, room freed first when it says so.
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"

#include "ReadsRefused.h"
#include "WhenMeasured.h"

#include <gtest/gtest.h>

#include <memory>

// `forgetHeldRows`: the sets read their next value from the file, not from the row they hold, so
// that the refusal meets the read of the next cell rather than of the next row.
inline void refuseReadsFromLaidOutText(PrintDoc &doc, std::shared_ptr<const TextMeasurer> metric, const QString &text,
                                       ReadsRefused &refused, Database db, const QString &table, bool forgetHeldRows,
                                       const AnswerToARefusal &answer, QList<MsgBoxCall> &shown)
{
    doc.setMeasurer(std::make_shared<WhenMeasured>(std::move(metric), text, [&refused, db, table, forgetHeldRows] {
        if (forgetHeldRows)
            ReadsRefused::forgetHeldRows(db, table);
        EXPECT_TRUE(refused.arm(db, table));
    }));
    setMsgBoxHook([&shown, &refused, answer](const MsgBoxCall &call) {
        shown << call;
        if (answer.roomAtAnswer)
            refused.lift();
        return answer.answer;
    });
}
