// What the main window needs of one database: log off, connection state and description.
#pragma once

#include "base/URttiUtil.h"

#include <string>

namespace corvantis {

class TDBObjectFactory;

class TDBFacade : public TObject {
public:
    void SetObjectFactory(TDBObjectFactory* factory) { m_factory = factory; }
    TDBObjectFactory* ObjectFactory() const { return m_factory; }

    // Disconnects; answers true when the connection is closed afterwards.
    bool Logoff();
    bool IsConnected() const;
    // The dictionary's connection description; "" while the factory has no dictionary.
    std::string GetConnectionText() const;

private:
    TDBObjectFactory* m_factory = nullptr;   // non-owning
};

}  // namespace corvantis
