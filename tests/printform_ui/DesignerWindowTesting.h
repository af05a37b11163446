#pragma once
// A designer window on a seeded standard form, read into slot 1 and loaded as the estimate
// window opens it (zoom 75), at 1200 × 800 pixels.
#include "printform/PrintFormTesting.h"

#include "printform/window/frmPrnForm.h"

#include <QFile>

#include <functional>
#include <memory>

class DesignerWindow : public PrintFormTest {
protected:
    void TearDown() override
    {
        window.reset();
        PrintFormTest::TearDown();
    }
    // afterRead runs between the file's read and the window's load.
    frmPrnForm &open(const char *file, const std::function<void()> &afterRead = {})
    {
        QFile seed(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(file));
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        PrnFormData &form = PrnFormSlots(1);
        ClearPrnFormHead(form);
        EXPECT_EQ(ReadPrnForm(seed.readAll(), form, PrnPath), 0);
        form.FreeFlg = 0;
        form.SaveFlg = -1;
        if (afterRead)
            afterRead();
        window = std::make_unique<frmPrnForm>(int16_t(1));
        window->resize(1200, 800);
        window->setWindowTitle(QString::fromUtf8(file));
        window->show();
        window->Form_Load();
        return *window;
    }
    std::unique_ptr<frmPrnForm> window;
};
