#pragma once
// The places of a fixed list of fields in the rows of record sets, for code that fills many
// rows through the same sets: looking every name up for each row costs more than storing the
// row. The places are found again only when a set of other fields comes. Sets over one table
// share their field list, and the list last seen is held, so that its storage cannot be reused
// by another list: the same storage then means the same fields, and no name needs comparing.
#include "platform/Dao.h"

#include <QStringList>

#include <vector>

class FieldPlaces {
public:
    explicit FieldPlaces(QStringList names = {}) : m_names(std::move(names)) {}

    // Other names; their places are found at the next call.
    void setNames(QStringList names)
    {
        m_names = std::move(names);
        m_fields = {};
        m_places.clear();
    }
    const QStringList &names() const { return m_names; }

    // The place of each name in the rows of the set, in the order of the names; -1 for a field
    // the set lacks.
    const std::vector<int> &of(const Recordset &rs)
    {
        const QList<FieldDef> &now = rs.fieldDefs();
        if (m_places.size() != size_t(m_names.size()) || now.constData() != m_fields.constData()
            || now.size() != m_fields.size()) {
            m_fields = now;
            m_places.clear();
            for (const QString &name : m_names)
                m_places.push_back(rs.fieldIndex(name));
        }
        return m_places;
    }

private:
    QStringList m_names;
    QList<FieldDef> m_fields;
    std::vector<int> m_places;
};
