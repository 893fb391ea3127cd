// one_by_one: one parameterised statement per row inside periodic transactions.
#include "engine/UOneByOneExecutor.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/URttiUtil.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "engine/UColumnValueRules.h"

namespace corvantis {

namespace {

constexpr std::size_t kMaxIntegerDigits = 9;
constexpr std::int64_t kDateTraceRows = 20;

bool IsIntegerGroup(TFieldType type)
{
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftWord ||
           type == TFieldType::ftAutoInc;
}

bool IsFloatGroup(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD ||
           type == TFieldType::ftFMTBcd || type == TFieldType::ftLargeint;
}

// The text between the first "(" and the next ")", for numbers written as (12).
std::string Unbracket(std::string text)
{
    const std::size_t open = text.find('(');
    if (open == std::string::npos)
        return text;
    const std::size_t close = text.find(')', open + 1);
    return Trim(text.substr(open + 1, close == std::string::npos ? close : close - open - 1));
}

bool IsTrueText(const std::string& number)
{
    return IsSqlNumber(number) && std::stod(number) != 0.0;
}

}  // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetDataSet(TUniQuery* query)
{
    TDBWriteExecutor::SetDataSet(query);
    m_providerName = Connection().ProviderName();
    m_helper = TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(m_providerName, "DBHelper"), "TDBHelper");
}

void TOneByOneExecutor::Prepare()
{
    m_dateTrace.clear();
    m_providerName = LowerCase(Connection().ProviderName());
    m_batchSize = m_helper->CommitInterval();
    m_unicode = Connection().SpecificOptions().AsBool("UseUnicode", false);
    m_usesTransactions = m_helper->UsesTransactions();
    TUniConnection& connection = Connection();
    if (m_usesTransactions && connection.InTransaction())
        connection.Rollback();
    UseStrictMode();

    TUniQuery& query = Query();
    const std::string statement = Creator().BuildModeStatement();
    m_sendNothing = statement.empty();
    if (m_sendNothing)
        LogInfo("TOneByOneExecutor: the key field is the only column of " + Creator().FullTableName() +
                "; there is nothing to update and nothing is sent.");
    query.SetSQL(statement);
    if (m_usesTransactions)
        connection.StartTransaction();

    m_params.clear();
    m_fieldTypes.clear();
    for (int column = 0; column < ColumnCount(); ++column) {
        m_params.push_back(query.FindParam(Creator().ParameterName(column)));
        m_fieldTypes.push_back(Creator().FieldType(column));
    }
}

void TOneByOneExecutor::BeginRow(std::int64_t row)
{
    m_currentRow = row;
    for (TUniParam* param : m_params)
        if (param)
            param->SetNull();
}

void TOneByOneExecutor::SetNull(std::int64_t /*row*/, int column)
{
    if (TUniParam* param = m_params[static_cast<std::size_t>(column)])
        param->SetNull();
}

void TOneByOneExecutor::SetValue(std::int64_t /*row*/, int column, std::string_view value)
{
    TUniParam* param = m_params[static_cast<std::size_t>(column)];
    if (!param)
        return;
    try {
        param->Clear();
        BindValue(column, *param, value);
    } catch (const std::exception& error) {
        param->SetNull();
        RethrowValueError(column, error);
    }
}

void TOneByOneExecutor::BindValue(int column, TUniParam& param, std::string_view value)
{
    const TFieldType type = m_fieldTypes[static_cast<std::size_t>(column)];
    if (Creator().IsNullMarker(column, value))
        return;   // stays NULL
    if (IsMemoFieldType(type)) {
        param.SetAsString(std::string(value));
        return;
    }
    if (IsBlobFieldType(type) || type == TFieldType::ftBytes) {
        param.SetAsBytes(std::string(value));
        return;
    }
    if (Creator().ColumnKind(column) == TSqlCreator::TColumnKind::Bit && IsBitString(Trim(value))) {
        param.SetAsBytes(BitStringBytes(Trim(value)));   // a bit value, byte by byte
        return;
    }
    if (IsIntegerGroup(type) || IsFloatGroup(type)) {
        BindNumber(column, param, value, type);
        return;
    }
    if (type == TFieldType::ftBoolean) {
        if (Creator().IsBlankNumber(value))
            return;
        const std::string number = Creator().ParseNumber(column, std::string(value), kNumberTargetDB);
        const bool truth = IsTrueText(number);   // unrecognised text is false
        Creator().Helper().BindBoolean(param, truth);
        return;
    }
    if (IsDateTimeFieldType(type)) {
        BindDate(column, param, value);
        return;
    }
    param.SetAsString(std::string(value));
}

void TOneByOneExecutor::BindNumber(int column, TUniParam& param, std::string_view value, TFieldType type)
{
    std::string text = Trim(value);
    if (Creator().IsBlankNumber(text))
        return;
    text = Unbracket(std::move(text));
    const std::string normal = Creator().ParseNumber(column, text, kNumberTargetDB);
    if (!IsSqlNumber(normal))
        throw EConvertError("'" + std::string(value) + "' is not a number");
    Creator().CheckNumberFits(column, normal);
    long long integer = 0;
    if (IsIntegerGroup(type)) {
        if (normal.size() <= kMaxIntegerDigits && TryParseInt(normal, integer))
            param.SetAsLargeInt(integer);
        else
            param.SetAsString(normal);
    } else if (type == TFieldType::ftLargeint && TryParseInt(normal, integer)) {
        param.SetAsLargeInt(integer);
    } else if (type == TFieldType::ftFloat) {
        param.SetAsFloat(std::stod(normal));
    } else {
        param.SetAsString(normal);   // BCD and currency keep every digit
    }
}

void TOneByOneExecutor::BindDate(int column, TUniParam& param, std::string_view value)
{
    const std::string text = Trim(value);
    m_dateTrace += ColumnName(column) + "=>\"" + text + "\"    ";
    if (Creator().IsTypedDateColumn(column)) {
        // ISO text of a typed column, bound as it is: the statement holds no layout for it.
        std::string iso;
        if (Creator().IsoDateText(column, text, iso))
            param.SetAsString(iso);
        return;
    }
    if (Creator().IsNullDate(text))
        return;
    Creator().CheckRepresentableDate(text);
    param.SetAsString(Creator().FormatDate(column, text));
}

void TOneByOneExecutor::Post(std::int64_t row)
{
    m_currentRow = row;
    if (!m_sendNothing) {
        try {
            Query().Execute();
            AddWritten(1);
        } catch (const std::exception& error) {
            if (row <= kDateTraceRows && !m_dateTrace.empty())
                LogError("In TUniDBWriter.Write, All Date: " + m_dateTrace);
            m_dateTrace.clear();
            throw EDatabaseError(Query().SQL() + std::string(kCrLf) + error.what());
        }
    }
    m_dateTrace.clear();
    if (m_usesTransactions && (row + 1) % m_batchSize == 0) {
        Connection().Commit();
        Connection().StartTransaction();
    }
}

void TOneByOneExecutor::Finish()
{
    if (m_usesTransactions && Connection().InTransaction())
        Connection().Commit();
    m_dateTrace.clear();
}

}  // namespace corvantis
