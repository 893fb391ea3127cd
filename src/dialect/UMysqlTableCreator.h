// Table creator for MySQL: backquoted names, AUTO_INCREMENT, utf8mb4 tables, 64-character names.
#pragma once

#include "dialect/UTableCreator.h"

#include <optional>
#include <string>

namespace corvantis {

// What the server offers for keys: a binary collation that compares trailing blanks (so that keys
// distinct in PostgreSQL stay distinct), and unique keys of any length built on a hash
// (MariaDB 10.4 and later).
struct TMysqlKeyTraits {
    std::string collation = "utf8mb4_bin";
    bool hashedUniqueKeys = false;
};

// Read from the server: utf8mb4_nopad_bin (MariaDB) or utf8mb4_0900_bin (MySQL 8), else utf8mb4_bin.
TMysqlKeyTraits ReadMysqlKeyTraits(TUniConnection& connection);

class TMysqlTableCreator : public TTableCreator {
public:
    TMysqlTableCreator();

    // The traits are read from the connection at the first build with one; set them to build
    // without one (without either, the statements use utf8mb4_bin and no hashed keys).
    void SetKeyTraits(const TMysqlKeyTraits& traits) { m_keyTraits = traits; }
    std::string GetCollateClause() const override;

    std::string ClassName() const override { return "TMysqlTableCreator"; }

    std::string GetFieldTypeText(const std::string& type) const override;
    std::string GetDefaultClause() const override;
    std::string GetAutoIncrementClause() const override { return " AUTO_INCREMENT"; }
    std::string GetTableOptions() const override { return " default charset utf8mb4"; }
    bool KeepIndexNames() const override { return true; }
    int MaxTableNameLength() const override { return 64; }
    int MaxFieldNameLength() const override { return 64; }
    std::string NormalizeCase(const std::string& name) const override;
    bool ShowsAutoIncrement() const override { return true; }

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    std::string IndexColumnText(const std::string& quotedName, const std::string& type) const override;
    // Unique keys whole (hashed where they hold a text column or exceed the key length, when the
    // server can; else left out with a note); plain indexes with a prefix of text columns, left
    // out with a note when even that exceeds the key length.
    std::string IndexSql(const std::string& name, bool unique, const std::vector<TIndexColumn>& columns) const override;

private:
    const TMysqlKeyTraits& KeyTraits() const;

    mutable std::optional<TMysqlKeyTraits> m_keyTraits;
};

}  // namespace corvantis
