// What a conversion run inside the test process needs: both database sides logged on, their
// factories published as the program publishes them, a settings store and a documents folder of
// the test's own. Everything is undone when the object goes: the objects published before it are
// published again, so that whatever runs next in the process finds them as they were.
#pragma once

#include "app/UDBToDBSessionObjectFactory.h"
#include "base/USettingsStore.h"
#include "engine/UDBConvertObjectFactory.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "support/UTempDir.h"
#include "support/UTestServers.h"

#include <memory>
#include <string>

namespace corvantis::test {

class TRunSides {
public:
    // dir: the test's own temporary folder (settings.ini and documents/ go there).
    explicit TRunSides(const TTempDir& dir);
    ~TRunSides();
    TRunSides(const TRunSides&) = delete;
    TRunSides& operator=(const TRunSides&) = delete;

    // Logs both sides on with these settings; raises with the server's message when one fails.
    void Logon(const TServerSettings& pg, const TServerSettings& my);

    TDBObjectFactory& Pg() { return *m_pg; }
    TDBObjectFactory& My() { return *m_my; }
    TDBToDBSessionObjectFactory& SessionFactory() { return m_sessionFactory; }

private:
    TSettingsStore m_store;
    TDBToDBSessionObjectFactory m_sessionFactory;
    std::unique_ptr<TDBObjectFactory> m_pg;
    std::unique_ptr<TDBObjectFactory> m_my;
    std::unique_ptr<TDBConvertObjectFactory> m_pgConvert;
    std::unique_ptr<TDBConvertObjectFactory> m_myConvert;
    TProcessObjects m_publishedBefore;
    std::string m_savedDocuments;
    bool m_hadDocuments = false;
};

}  // namespace corvantis::test
