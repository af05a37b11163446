#pragma once
// Shared set-up of the print-form tests: default settings, an empty company record, no
// windows behind the hooks, and a private print-form folder.
#include "TestSupport.h"
#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/VbError.h"
#include "platform/MsgBox.h"
#include "printform/mdlPMoji.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetJisyaDefault();
        SetKankyoDefault();
        FormParam.clear();
        PrnPath = testTempDir(QStringLiteral("PrnForm"));
        StandPath = testTempDir(QStringLiteral("Standard"));
        PrnFormSlots.reset(1);
        PMojiHooks::ActiveMitu = {};
        PMojiHooks::Today = [] { return QDate(2024, 4, 1); };
        PrnFormHooks::ActivePrnFormSlot = {};
        PrnFormHooks::NewPrnFormSlot = {};
        PrnFormHooks::ShowPrnFormWindow = {};
        PrnFormHooks::ReMakeHaba = {};
        PrnFormHooks::FocusActiveChild = {};
        PrnFormHooks::MakeNewBuzai = {};
        PrnFormHooks::ReSetMitu = {};
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return msgBoxAnswer;
        });
    }

    void TearDown() override { setMsgBoxHook({}); }

    // A print form as a new one starts.
    static PrnFormData newForm()
    {
        PrnFormData form;
        ClearPrnFormHead(form);
        ClearPrnForm(form);
        return form;
    }

    std::vector<MsgBoxCall> boxes;
    int msgBoxAnswer = Vb::OK;
};
