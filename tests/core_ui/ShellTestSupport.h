#pragma once
// Recorders for the message boxes and click sounds of the program shell, and the tidying of
// windows between tests.
#include "platform/ClickSound.h"
#include "platform/MsgBox.h"
#include "TestSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <vector>

// Records every message box while alive and answers each with the given button.
class MsgBoxRecorder {
public:
    explicit MsgBoxRecorder(int answer = Vb::OK)
    {
        setMsgBoxHook([this, answer](const MsgBoxCall &call) {
            calls.push_back(call);
            return answer;
        });
    }
    ~MsgBoxRecorder() { setMsgBoxHook({}); }
    std::vector<MsgBoxCall> calls;
};

// Records the click sounds played (resource number) and stopped (0) while alive.
class SoundRecorder {
public:
    SoundRecorder()
    {
        ClickSound::setHook([this](int number) { events.push_back(number); });
    }
    ~SoundRecorder() { ClickSound::setHook({}); }
    int plays() const
    {
        int n = 0;
        for (int e : events)
            n += e != 0;
        return n;
    }
    std::vector<int> events;
};

// The material and unit windows sit above this library: while alive, their openers record each
// opening (with the material master handed over) instead of showing a window.
class WindowOpenRecorder {
public:
    WindowOpenRecorder();
    ~WindowOpenRecorder();
    QStringList materialOpens;   // the master handed to each opening of the material window
    int unitOpens = 0;
};

// Closes and deletes every top-level window so that each test starts with none.
void closeAllWindows();
