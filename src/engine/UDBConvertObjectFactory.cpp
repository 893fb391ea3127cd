/*
 * Builds the reader, writer and date-format parser for the database type of a bound connection,
 * choosing each class by a name derived from that type. Every method that needs the connection
 * raises an error naming the operation when none is bound.
 */
#include "engine/UDBConvertObjectFactory.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "db/UUniConnection.h"
#include "engine/UUniDBWriter.h"

namespace corvantis {

std::string TDBConvertObjectFactory::DBTypeName() const
{
    return DBTypeNameFromProvider(BoundConnection("DBTypeName").ProviderName());
}

std::unique_ptr<TDataReader> TDBConvertObjectFactory::NewReader() const
{
    TUniConnection& connection = BoundConnection("NewReader");
    const std::string typeName = DBTypeName();
    // DB2 gets its own reader class; every other type uses the generic reader class.
    const std::string className =
        typeName == "DB2" ? QualifiedClassName(typeName, "Reader") : std::string("UUniDBReader.TUniDBReader");
    return CheckedCast<TDataReader>(
        TClassCreators::Create<TDBReaderCreator>(className, connection, AppConfig().ReaderReadBuffer()), className,
        "TDataReader");
}

std::unique_ptr<TDBWriter> TDBConvertObjectFactory::NewWriter() const
{
    TUniConnection& connection = BoundConnection("NewWriter");
    auto writer = TRttiUtil::CreateAs<TDBWriter>(QualifiedClassName(DBTypeName(), "Writer"), "TDBWriter");
    // Only a writer that is a TUniDBWriter receives the connection; other writer classes are
    // returned without one.
    if (auto* uniWriter = dynamic_cast<TUniDBWriter*>(writer.get()))
        uniWriter->SetConnection(&connection);
    return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::NewDateFormatParser(const std::string& dbTypeName) const
{
    return TRttiUtil::CreateAs<TDateFormatParser>(QualifiedClassName(dbTypeName, "DateFormatParser"),
                                                  "TDateFormatParser");
}

// A missing connection raises, for example, "TDBConvertObjectFactory.NewWriter Error: no
// connection".
TUniConnection& TDBConvertObjectFactory::BoundConnection(std::string_view operation) const
{
    if (!m_connection)
        throw EConvertError("TDBConvertObjectFactory." + std::string(operation) + " Error: no connection");
    return *m_connection;
}

}  // namespace corvantis
