/*
 * Keeps up to kCapacity paths under m_keyPath as values File1, File2 and so on, most recent first.
 * Add and Remove each read the whole list with Items and then rewrite it through Write.
 */
#include "app/UMruList.h"

#include <algorithm>

namespace corvantis {

namespace {
std::string EntryName(std::size_t index) { return "File" + std::to_string(index + 1); }
}  // namespace

std::vector<std::string> TMruList::Items()
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < kCapacity; ++i) {
        // Reading stops at the first missing name, so entries after a gap are never read.
        if (!m_store.ValueExists(m_keyPath, EntryName(i)))
            break;
        items.push_back(m_store.ReadString(m_keyPath, EntryName(i)));
    }
    return items;
}

void TMruList::Add(const std::string& path)
{
    auto items = Items();
    std::erase(items, path);
    items.insert(items.begin(), path);
    if (items.size() > kCapacity)
        items.resize(kCapacity);
    Write(items);
}

void TMruList::Remove(const std::string& path)
{
    auto items = Items();
    std::erase(items, path);
    Write(items);
}

void TMruList::Write(const std::vector<std::string>& items)
{
    // Deleting the key first drops stale names beyond the new count, e.g. File10 after one of ten
    // paths is removed.
    m_store.DeleteKey(m_keyPath);
    for (std::size_t i = 0; i < items.size(); ++i)
        m_store.WriteString(m_keyPath, EntryName(i), items[i]);
}

}  // namespace corvantis
