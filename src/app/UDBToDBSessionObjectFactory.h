// The session object factory of database-to-database conversions: the four kinds and their classes.
#pragma once

#include "options/UConvertSessionObjectFactory.h"

namespace corvantis {

class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TDBToDBSessionObjectFactory();

    // Table item-map column objects for every type except "TableSet", which raises
    // "TDBToDBSessionObjectFactory.<operation> Error SourceType: " (or "DestType: ") + type.
    std::unique_ptr<TObject> NewItemMapSourceColumnOptions(const std::string& sourceType) override;
    std::unique_ptr<TObject> NewItemMapDestColumnOptions(const std::string& destType) override;
    std::unique_ptr<TObject> NewItemMapSourceColumnController(const std::string& sourceType) override;
    std::unique_ptr<TObject> NewItemMapDestColumnController(const std::string& destType) override;
    std::unique_ptr<TObject> NewItemMapFiledsConfigColumnController(const std::string& destType) override;
    // The table field map for a "Table" destination, else the base behaviour.
    std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions& options) override;
    bool ShowsAllFieldMapColumns() const override { return false; }

protected:
    void InitExtensions() override;
    void InitSessionFileSettings() override;
    void InitFormClasses() override {}
    void InitClassTables() override;
    std::string WizardDialogClass(const std::string& itemType, const std::string& dlgType) const override;
};

}  // namespace corvantis
