#pragma once
// The tests of the estimate window's file commands: message boxes are answered by `answer`
// (OK when unset) and their texts kept in `messages` as well as in `boxes`.
#include "MituWindowFixture.h"

#include "estimate/documents/mdlRecentFile.h"

#include <QCoreApplication>

class EstimateFiles : public MituWindowFixture {
protected:
    EstimateFiles()
    {
        answerBox = [this](const MsgBoxCall &call) {
            messages << call.prompt;
            return answer ? answer(call) : int(Vb::OK);
        };
    }

    // Closes a document window for good (an unchanged one asks nothing).
    static void closeDocument(frmDoc *doc)
    {
        doc->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The cover of the new estimate: an addressee and a date.
    static void fillCover(int16_t slot)
    {
        MituSlot &m = MituSlots(slot);
        m.Atena = FixedText(u"田中工業", 30);
        m.Nen = 2024;
        m.Tuki = 5;
        m.Hi = 7;
    }

    QStringList messages;
    // The answer to a message box; OK when unset.
    std::function<int(const MsgBoxCall &)> answer;
};
