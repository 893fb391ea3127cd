// Per side of a conversion: the reader, writer and date parser for the connection's database type.
#pragma once

#include "base/UClassCreators.h"
#include "engine/UDBWriter.h"
#include "engine/UDataReader.h"
#include "engine/UDateFormatParser.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvantis {

class TUniConnection;

// Rows per fetch and the connection a new reader gets (a creator registered with TClassCreators;
// the reader does not own the connection).
using TDBReaderCreator = std::function<std::unique_ptr<TObject>(TUniConnection& connection, int rowsPerFetch)>;

class TDBConvertObjectFactory : public TObject {
public:
    // The connection is not owned; the application object sets it and keeps it alive.
    explicit TDBConvertObjectFactory(TUniConnection* connection = nullptr) : m_connection(connection) {}

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; }

    // "Postgres" or "Mysql", from the connection's provider name.
    std::string DBTypeName() const;
    // "UUniDBReader.TUniDBReader" for every type but "DB2", which has its own reader class; checked
    // to be a TDataReader.
    std::unique_ptr<TDataReader> NewReader() const;
    // "U<type>Writer.T<type>Writer", e.g. TPostgresWriter or TMysqlWriter, bound to the connection.
    std::unique_ptr<TDBWriter> NewWriter() const;
    // "U<type>DateFormatParser.T<type>DateFormatParser" for the given database type name.
    std::unique_ptr<TDateFormatParser> NewDateFormatParser(const std::string& dbTypeName) const;

private:
    TUniConnection& BoundConnection(std::string_view operation) const;

    TUniConnection* m_connection;   // non-owning
};

}  // namespace corvantis
