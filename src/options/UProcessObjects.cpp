/*
 * Holds the factories published for the process in one global record, and lets a thread override
 * them with a record of its own through a thread-local pointer. Every accessor reads through
 * Current, which prefers the thread's record and otherwise uses the global one.
 */
#include "options/UProcessObjects.h"

#include "base/UErrors.h"

#include <string>

namespace corvantis {

namespace {

TProcessObjects g_objects;
thread_local const TProcessObjects* t_objects = nullptr;

const TProcessObjects& Current() { return t_objects ? *t_objects : g_objects; }

// Throws "<name> not create." when the slot is null, so a caller never receives a null reference.
template <class T>
T& Published(T* object, const char* name)
{
    if (!object)
        throw EConvertError(std::string(name) + " not create.");
    return *object;
}

}  // namespace

TConvertSessionObjectFactory& SessionObjectFactory() { return Published(Current().sessionFactory, "SessionObjectFactory"); }
TDBObjectFactory& SourceDBObjectFactory() { return Published(Current().sourceDB, "SourceDBObjectFactory"); }
TDBObjectFactory& TargetDBObjectFactory() { return Published(Current().targetDB, "TargetDBObjectFactory"); }
TDBConvertObjectFactory& SourceConvertObjectFactory()
{
    return Published(Current().sourceConvert, "SourceConvertObjectFactory");
}
TDBConvertObjectFactory& TargetConvertObjectFactory()
{
    return Published(Current().targetConvert, "TargetConvertObjectFactory");
}
bool HasSessionObjectFactory() { return Current().sessionFactory != nullptr; }

// Copies the pointers into the global record; a thread-local override keeps hiding it for its own
// thread.
void PublishProcessObjects(const TProcessObjects& objects) { g_objects = objects; }
const TProcessObjects& PublishedProcessObjects() { return Current(); }

// The record is copied into the guard, so it outlives the caller's. The previous thread pointer is
// kept so that nested guards restore the outer record when each one is destroyed, innermost first.
TThreadProcessObjects::TThreadProcessObjects(const TProcessObjects& objects) : m_objects(objects), m_before(t_objects)
{
    t_objects = &m_objects;
}

TThreadProcessObjects::~TThreadProcessObjects() { t_objects = m_before; }

}  // namespace corvantis
