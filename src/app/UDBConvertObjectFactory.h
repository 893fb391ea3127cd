// Per side of a conversion: the reader, writer and date parser for the connection's database type.
#pragma once

#include "app/UClassCreators.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvantis {

class TUniConnection;

// The bases the created objects are checked against. Writers derive from TDBWriter, a kind of
// TDataWriter; date parsers derive from TDateFormatParser. Until those classes are part of the
// build the checks are against the nearest base that is.
using TDBWriterBase = TDataWriter;
inline constexpr std::string_view kDBWriterBaseName = "TDataWriter";
using TDateFormatParserBase = TObject;
inline constexpr std::string_view kDateFormatParserBaseName = "TObject";

// Constructor signatures registered with TClassCreators: a reader bound to the connection with its
// rows per fetch, a writer bound to the connection (neither owns the connection).
using TDBReaderCreator = std::function<std::unique_ptr<TObject>(TUniConnection& connection, int rowsPerFetch)>;
using TDBWriterCreator = std::function<std::unique_ptr<TObject>(TUniConnection& connection)>;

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
    // "U<type>Writer.T<type>Writer", e.g. TPostgresWriter or TMysqlWriter.
    std::unique_ptr<TDBWriterBase> NewWriter() const;
    // "U<type>DateFormatParser.T<type>DateFormatParser" for the given database type name.
    std::unique_ptr<TDateFormatParserBase> NewDateFormatParser(const std::string& dbTypeName) const;

private:
    TUniConnection& BoundConnection(std::string_view operation) const;

    TUniConnection* m_connection;   // non-owning
};

}  // namespace corvantis
