/*
 * Builds a second, unconnected pair of database objects from the published process objects. Each
 * side gets a fresh object factory with the connection settings copied over, and each connection
 * gets a convert factory. When source and target are the same object, one factory and connection
 * serve both sides. m_objects starts as a copy of the process objects, and then its four database
 * pointers are redirected to the lane's own objects. Connect and Disconnect act only on the lane's
 * connections, and the destructor disconnects.
 */
#include "app/URunLane.h"

#include "base/UErrors.h"
#include "db/UUniConnection.h"
#include "engine/UDBConvertObjectFactory.h"
#include "logon/UDBObjectFactory.h"

namespace corvantis {

TRunLane::TRunLane(const TProcessObjects& process)
{
    // Both sides are needed because the type name and connection of each are read below.
    if (!process.sourceDB || !process.targetDB)
        throw EConvertError("TRunLane: both database sides must be published");
    m_objects = process;
    m_source = std::make_unique<TDBObjectFactory>(process.sourceDB->GetTypeName());
    CopyConnectionSettings(process.sourceDB->GetConnection(), m_source->GetConnection());
    TDBObjectFactory* target = m_source.get();
    // This is a pointer comparison: when the same object is published for both sides, no second
    // factory is made.
    if (process.targetDB != process.sourceDB) {
        m_target = std::make_unique<TDBObjectFactory>(process.targetDB->GetTypeName());
        CopyConnectionSettings(process.targetDB->GetConnection(), m_target->GetConnection());
        target = m_target.get();
    }
    m_sourceConvert = std::make_unique<TDBConvertObjectFactory>(&m_source->GetConnection());
    // When there is one database, the target convert factory wraps the same connection as the
    // source one.
    m_targetConvert = std::make_unique<TDBConvertObjectFactory>(&target->GetConnection());
    m_objects.sourceDB = m_source.get();
    m_objects.targetDB = target;
    m_objects.sourceConvert = m_sourceConvert.get();
    m_objects.targetConvert = m_targetConvert.get();
}

TRunLane::~TRunLane() { Disconnect(); }

void TRunLane::Connect()
{
    m_source->GetConnection().Connect();
    if (m_target)
        m_target->GetConnection().Connect();
}

void TRunLane::Disconnect() noexcept
{
    // The target closes before the source, the reverse of Connect.
    if (m_target)
        m_target->GetConnection().Disconnect();
    m_source->GetConnection().Disconnect();
}

TUniConnection& TRunLane::Source() { return m_source->GetConnection(); }
// Falls back to the source connection when there is one database.
TUniConnection& TRunLane::Target() { return (m_target ? m_target : m_source)->GetConnection(); }

}  // namespace corvantis
