#pragma once
// A print document's measurer that runs an action the first time it is asked for the extent of
// a given text, then measures as the measurer it wraps does. A print run measures a cell's text
// as it lays the cell out, so a check reaches a point in the middle of a page (a line's row
// already read, the rest of the page not yet drawn) without a hook in the print code.
#include "platform/TextMeasurer.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class WhenMeasured : public TextMeasurer {
public:
    WhenMeasured(std::shared_ptr<const TextMeasurer> inner, QString text, std::function<void()> action)
        : m_inner(std::move(inner)), m_text(std::move(text)), m_action(std::move(action))
    {
    }
    QSizeF measure(const PrintFont &font, const QString &text) const override
    {
        if (m_action && text == m_text)
            std::exchange(m_action, {})();
        return m_inner->measure(font, text);
    }

private:
    std::shared_ptr<const TextMeasurer> m_inner;
    QString m_text;
    mutable std::function<void()> m_action;
};
