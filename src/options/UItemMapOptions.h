// Which source items go into which destination items, and how each item is prepared before it runs.
#pragma once

#include "dialect/UTableInfo.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDataConvertModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDestSetOptions;
class TSourceSetOptions;

inline constexpr const char* kToBeCreated = "To Be Created";

struct TItemMapItem {
    bool Selected = false;
    std::string SourceItem;
    std::string DestItem;   // a table name, or "To Be Created"
    bool operator==(const TItemMapItem& other) const = default;
};
using TItemMapItems = std::vector<TItemMapItem>;

class TItemMapOptions : public TDataConvertModel {
public:
    // Non-owning links to the session's source and destination sets.
    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { m_sourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions* destSet) { m_destSet = destSet; }
    virtual int GetItemCount() const;
    virtual void ConfigOne(int index) = 0;
    virtual void AfterConvertOne(int /*index*/) {}
    // The linked sets (null before linking), for the item-map page.
    TSourceSetOptions* SourceSetLink() const { return m_sourceSet; }
    TDestSetOptions* DestSetLink() const { return m_destSet; }

    void SaveToFile(const std::string&, const std::string&) override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsEqual(const TDataConvertModel&) const override { return true; }

protected:
    TSourceSetOptions& SourceSet() const;
    TDestSetOptions& DestSet() const;

private:
    TSourceSetOptions* m_sourceSet = nullptr;
    TDestSetOptions* m_destSet = nullptr;
};

class T1To1ItemMapOptions : public TItemMapOptions {
public:
    void ConfigOne(int /*index*/) override {}
};

class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    void ConfigOne(int index) override;
};

// Creates a destination table that does not exist yet for a source item; answers the name it got.
// Installed by the table-creation code; without one a missing table fails the item when it is prepared.
using TDestTableCreatorHook =
    std::function<std::string(TSourceSetOptions& sourceSet, TDestSetOptions& destSet, const std::string& name)>;
void SetDestTableCreatorHook(TDestTableCreatorHook hook);

class TNToNItemMapOptions : public TItemMapOptions {
public:
    TNToNItemMapOptions() = default;
    explicit TNToNItemMapOptions(const TConvertTypeOptions& options);

    TItemMapItems Items;
    TNameValueList FieldsMaps;   // source item = field-map string
    bool CreatedNow = false;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;

    int GetItemCount() const override;
    int GetOriginIndex(int k) const;
    void ConfigOne(int k) override;
    void AfterConvertOne(int /*index*/) override { CreatedNow = false; }

    // Fills the items from source names: every item selected, destination empty.
    void SetItemsFromNames(const std::vector<std::string>& names);

private:
    std::string ResolveDestination(const std::string& source, const std::string& dest);
    void ApplyFieldMap(const std::string& sourceItem);
};

}  // namespace corvantis
