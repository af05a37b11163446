#pragma once
// What the design mode of the placeholders (see mdlPMoji.h) makes of a print form's texts, kept
// with the form. A header of its own, light enough for the form's record.
#include <QHash>
#include <QString>

#include <array>
#include <optional>

inline constexpr int PMojiCodeCount = 64;

// What the design-mode expansion of a text reads besides the text: the values design mode
// fills in (the company settings and the environment's item names) and whether the material
// list is being printed. Under equal inputs a text expands alike.
struct PMojiDesignInputs {
    std::array<QString, PMojiCodeCount> values;
    bool buzai = false;

    bool operator==(const PMojiDesignInputs &) const = default;
};
PMojiDesignInputs CurrentPMojiDesignInputs();

// The design-mode expansions of texts (ChangePMoji(text, 0, 0)) under the inputs they were
// expanded with. A print form keeps one: reading its file expands each text, and the designer
// shows every object afresh at each zoom and layout, several times while the form opens; a
// text is expanded again only when the inputs have changed since. It is a cache, no part of
// the form's value: two forms compare equal whatever their caches hold.
class PMojiDesignTexts {
public:
    // Starts a pass over a form's texts: the inputs are read once for the pass. Expansions
    // under other inputs are forgotten, and so are those no text asked for in the last pass.
    void startPass();
    // The design-mode expansion of text.
    QString textOf(const QString &text);

    bool operator==(const PMojiDesignTexts &) const { return true; }

private:
    std::optional<PMojiDesignInputs> m_inputs;
    QHash<QString, QString> m_thisPass;
    QHash<QString, QString> m_lastPass;
};
