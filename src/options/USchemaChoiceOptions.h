// The choice of items of a many-item source: a schema and the tables chosen from it.
#pragma once

#include "options/USourceOptions.h"

#include <string>
#include <vector>

namespace corvantis {

class TSourceItemsOptions : public TDataConvertModel {
public:
    std::vector<std::string> SelectedItems;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
};

class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    // The name a destination table created for a source item gets.
    virtual std::string TranslateName(const std::string& name) const { return name; }
    virtual std::string FirstItemName() const = 0;
    virtual int ItemCount() const = 0;
    virtual int IndexOfItem(const std::string& name) const = 0;
    virtual std::vector<std::string> Items() const = 0;
    virtual std::string SetName() const = 0;
    // Points per-item options at item `index`.
    virtual void PointAt(TSourceOptions& options, int index) const = 0;
};

class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
    TSourceSchemaOptions Schema;
    TSourceItemsOptions ItemsOptions;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;

    std::string FirstItemName() const override;
    int ItemCount() const override { return static_cast<int>(ItemsOptions.SelectedItems.size()); }
    int IndexOfItem(const std::string& name) const override;
    std::vector<std::string> Items() const override { return ItemsOptions.SelectedItems; }
    // The schema, or the connection's database name when the schema is empty.
    std::string SetName() const override;
    void PointAt(TSourceOptions& options, int index) const override;
};

}  // namespace corvantis
