#include "options/UProcessObjects.h"

#include "base/UErrors.h"

#include <string>

namespace corvantis {

namespace {

TProcessObjects g_objects;

template <class T>
T& Published(T* object, const char* name)
{
    if (!object)
        throw EConvertError(std::string(name) + " not create.");
    return *object;
}

}  // namespace

TConvertSessionObjectFactory& SessionObjectFactory() { return Published(g_objects.sessionFactory, "SessionObjectFactory"); }
TDBObjectFactory& SourceDBObjectFactory() { return Published(g_objects.sourceDB, "SourceDBObjectFactory"); }
TDBObjectFactory& TargetDBObjectFactory() { return Published(g_objects.targetDB, "TargetDBObjectFactory"); }
TDBConvertObjectFactory& SourceConvertObjectFactory()
{
    return Published(g_objects.sourceConvert, "SourceConvertObjectFactory");
}
TDBConvertObjectFactory& TargetConvertObjectFactory()
{
    return Published(g_objects.targetConvert, "TargetConvertObjectFactory");
}
bool HasSessionObjectFactory() { return g_objects.sessionFactory != nullptr; }

void PublishProcessObjects(const TProcessObjects& objects) { g_objects = objects; }
const TProcessObjects& PublishedProcessObjects() { return g_objects; }

}  // namespace corvantis
