// The framework's growable array of object pointers, reduced to what the library uses.
#pragma once

#include <vector>

#include "platform/afx/afxDebug.h"
#include "platform/afx/afxObject.h"

// Entries are not owned. Indices run from 0 to GetSize() - 1; an index outside is a failed assertion
// and reads as null (or changes nothing).
class CObArray {
public:
    INT GetSize() const { return static_cast<INT>(m_items.size()); }
    CObject* GetAt(INT index) const
    {
        ASSERT(index >= 0 && index < GetSize());
        return index >= 0 && index < GetSize() ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }
    // Appends and returns the new entry's index.
    INT Add(CObject* item)
    {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    void RemoveAt(INT index, INT count = 1)
    {
        ASSERT(index >= 0 && count >= 0 && index + count <= GetSize());
        if (index < 0 || count < 0 || index + count > GetSize())
            return;
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CObject*> m_items;
};
