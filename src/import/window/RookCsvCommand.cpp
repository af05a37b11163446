/*
 * Connects the CAD parts-list reader to the estimate window. InstallRookCsvImport sets the
 * template picker and makes MituHooks::LoadRookCsv call LoadRookCsv inside an EstimateWindowHooks
 * object. For that call, status text, enabling and event passing reach the loaded estimate window;
 * afterwards the earlier hooks come back.
 */
#include "import/window/RookCsvCommand.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmMitu.h"
#include "import/ImportHooks.h"
#include "import/RookCsv.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnFormDialogs.h"

namespace {
const QString StatusPanel = QStringLiteral("Memo");

// The hooks of one run aimed at the estimate window, and put back as they were after it.
class EstimateWindowHooks {
public:
    // Keeps the three hooks' earlier values. Each new hook looks up the loaded estimate window at
    // every call and does nothing when none is loaded.
    EstimateWindowHooks()
        : m_status(ImportHooks::StatusText), m_enable(ImportHooks::EnableOwner), m_events(ImportHooks::LetEventsThrough)
    {
        ImportHooks::StatusText = [](const QString &text) {
            if (frmMitu *window = frmMitu::Loaded())
                window->setPanelText(StatusPanel, text);
        };
        ImportHooks::EnableOwner = [](bool enabled) {
            if (frmMitu *window = frmMitu::Loaded())
                window->setEnabled(enabled);
        };
        ImportHooks::LetEventsThrough = [] { DoEvents(); };
    }
    ~EstimateWindowHooks()
    {
        ImportHooks::StatusText = m_status;
        ImportHooks::EnableOwner = m_enable;
        ImportHooks::LetEventsThrough = m_events;
    }
    // Not copyable, so only one object restores the kept hooks.
    EstimateWindowHooks(const EstimateWindowHooks &) = delete;
    EstimateWindowHooks &operator=(const EstimateWindowHooks &) = delete;

private:
    std::function<void(const QString &)> m_status;
    std::function<void(bool)> m_enable;
    std::function<void()> m_events;
};
}

void InstallRookCsvImport()
{
    ImportHooks::ShowTemplatePicker = ShowFrmMoji;
    MituHooks::LoadRookCsv = [](const QString &path, int16_t slot) -> int16_t {
        // The hooks are restored when this object is destroyed, when LoadRookCsv returns and also
        // when it throws.
        const EstimateWindowHooks hooks;
        return LoadRookCsv(path, slot);
    };
}
