// The destination side a session holds: one table, or a schema that receives every item.
#pragma once

#include "options/UDestOptions.h"
#include "options/UTableDestOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDestSetContainOptions : public TDataConvertModel {
public:
    // Points the destination options at the item's table in this container.
    virtual void ApplyItem(TDestOptions& options, const std::string& destItemName) = 0;
    virtual bool IsNewItem(const std::string& name) const = 0;
    virtual std::string SetName() const = 0;
    virtual std::string CleanName(const std::string& name) const = 0;
};

class TSchemaContainOptions : public TDestSetContainOptions {
public:
    TDestSchemaOptions Schema;
    TDestBatchDBOptions Batch;
    std::vector<std::string> ExistingTables;   // not persisted

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    // Re-reads the tables that exist in the schema (needs a target logon).
    void Refresh() override;

    void ApplyItem(TDestOptions& options, const std::string& destItemName) override;
    bool IsNewItem(const std::string& name) const override;
    std::string SetName() const override;
    // "\" and "/" become "_".
    std::string CleanName(const std::string& name) const override;
};

class TDestSetOptions : public TDataConvertModel {
public:
    ~TDestSetOptions() override;
    const std::string& TypeName() const { return m_typeName; }
    TDestOptions& DestOptions() { return *m_options; }
    const TDestOptions& DestOptions() const { return *m_options; }
    virtual void ApplyItem(const std::string& destItemName) = 0;
    virtual std::string GetDisplayName() const = 0;

protected:
    TDestSetOptions(std::string typeName, std::unique_ptr<TDestOptions> options);

private:
    std::string m_typeName;
    std::unique_ptr<TDestOptions> m_options;
};

class T1ItemDestSetOptions : public TDestSetOptions {
public:
    explicit T1ItemDestSetOptions(const std::string& typeName);
    T1ItemDestSetOptions(const std::string& typeName, std::unique_ptr<TDestOptions> options);

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    // Loads the destination, then refreshes it when a target logon exists.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    void ApplyItem(const std::string& /*destItemName*/) override {}
    std::string GetDisplayName() const override { return DestOptions().GetDestCaption(); }
};

class TNItemDestSetOptions : public TDestSetOptions {
public:
    explicit TNItemDestSetOptions(const std::string& typeName);
    TNItemDestSetOptions(const std::string& typeName, std::unique_ptr<TDestOptions> options,
                         std::unique_ptr<TDestSetContainOptions> contain);

    // Only the container is stored: per-item destinations of a schema are never saved.
    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    void Refresh() override { m_contain->Refresh(); }
    void ApplyItem(const std::string& destItemName) override;
    std::string GetDisplayName() const override { return m_contain->SetName(); }
    TDestSetContainOptions& Contain() { return *m_contain; }

private:
    std::unique_ptr<TDestSetContainOptions> m_contain;
};

// Whether destination options can reach their database now (a target logon is published and connected).
bool TargetIsReachable();

}  // namespace corvantis
