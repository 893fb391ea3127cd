#include "engine/UBadFileCreator.h"

#include "base/UAppFolders.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "dialect/UDBHelper.h"
#include "engine/UDataReader.h"

#include <cstdio>
#include <filesystem>

namespace corvantis {

namespace {

std::string RejectedRowFolder()
{
    const std::string folder = DocumentsFolder() + "Corvantis/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

// Whether a file can be written at the path, without touching an existing file's content.
bool CanWriteAt(const std::string& path)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    std::fclose(file);
    if (!existed)
        std::remove(path.c_str());
    return true;
}

}  // namespace

std::string SafeBadFileStem(const std::string& tableName)
{
    std::string stem = LowerCase(tableName);
    for (char& c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            c = '_';
    }
    while (!stem.empty() && stem.front() == '.')
        stem.erase(0, 1);
    return stem;
}

std::string BadFileNameFor(const std::string& tableName)
{
    return RejectedRowFolder() + SafeBadFileStem(tableName) + "_bad.csv";
}

TBadFileCreator::TBadFileCreator()
{
    m_writer.SetEncoding(kEncodingUtf8Bom);
}

void TBadFileCreator::SetReader(TDataReader& reader)
{
    m_reader = &reader;
    m_filePath = reader.BadFileName();
    m_writer.SetDelimiter(",");
    m_writer.SetQuoteChar('"');
    m_writer.SetWriteHeader(reader.HasHeaderRow());
    m_columnCount = reader.FieldCount();
    std::vector<std::string> names;
    for (int i = 0; i < m_columnCount; ++i)
        names.push_back(reader.FieldName(i));
    m_writer.SetColumns(names, names);
}

void TBadFileCreator::OpenForFirstRow()
{
    if (!CanWriteAt(m_filePath))
        m_filePath = RejectedRowFolder() + std::filesystem::path(m_filePath).filename().string();
    m_filePath = ExpandDatePlaceholders(m_filePath);
    m_writer.SetFileName(m_filePath);
    m_writer.BeforeWork();
    m_fileOpen = true;
    m_createdThisItem = true;
}

bool TBadFileCreator::EnsureOpen()
{
    try {
        if (!m_fileOpen)
            OpenForFirstRow();
        return true;
    } catch (const std::exception& e) {
        LogDebug(std::string("Create bad file error: ") + e.what());
        return false;
    }
}

void TBadFileCreator::WriteValues(const std::vector<std::string>& values)
{
    if (!m_reader || !EnsureOpen())
        return;
    try {
        m_writer.BeginRecord();
        for (int i = 0; i < m_columnCount; ++i)
            m_writer.SetValue(i, i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : "");
        m_writer.Write();
        m_rowsWritten = true;
    } catch (const std::exception& e) {
        LogDebug(std::string("Write bad file error: ") + e.what());
    }
}

void TBadFileCreator::WriteRow()
{
    if (!m_reader || !EnsureOpen())
        return;
    try {
        m_writer.BeginRecord();
        for (int i = 0; i < m_columnCount; ++i)
            m_writer.SetValue(i, m_reader->FieldValue(i));
        m_writer.Write();
        m_rowsWritten = true;
    } catch (const std::exception& e) {
        LogDebug(std::string("Write bad file error: ") + e.what());
    }
}

void TBadFileCreator::Finish()
{
    if (m_fileOpen) {
        m_fileOpen = false;
        try {
            m_writer.AfterWork();
        } catch (const std::exception& e) {
            LogDebug(std::string("Close bad file error: ") + e.what());
        }
    }
    if (!m_rowsWritten && m_createdThisItem)
        std::remove(m_filePath.c_str());
    m_createdThisItem = false;
}

}  // namespace corvantis
