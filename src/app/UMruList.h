// A most-recently-used list of file paths kept in the per-user settings store.
#pragma once

#include "base/USettingsStore.h"

#include <string>
#include <vector>

namespace corvantis {

class TMruList {
public:
    static constexpr std::size_t kCapacity = 10;

    // keyPath: e.g. "Software\Quorvane\Corvantis\TableSessions". The store is not owned.
    TMruList(TSettingsStore& store, std::string keyPath) : m_store(store), m_keyPath(std::move(keyPath)) {}

    std::vector<std::string> Items();   // most recent first
    // Moves the path to the front (adding it when new); keeps at most ten entries.
    void Add(const std::string& path);
    void Remove(const std::string& path);

private:
    void Write(const std::vector<std::string>& items);

    TSettingsStore& m_store;
    std::string m_keyPath;
};

}  // namespace corvantis
