// A configured conversion: six option models saved to and loaded from one session file.
#pragma once

#include "options/UConvertSessionObjectFactory.h"
#include "options/UConvertTypeOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;
class TSettingsStore;

class TTaskSession : public TObject {
public:
    explicit TTaskSession(const TSessionFileSetting& setting);

    virtual void SaveToFile(const std::string& fileName);
    virtual void LoadFromFile(const std::string& fileName);
    virtual bool SameAs(const TTaskSession& other) const = 0;
    virtual void WriteToFile(const std::string& fileName) = 0;
    virtual bool IsBlank() const = 0;
    virtual std::unique_ptr<TTaskSession> NewEmptyLikeThis() const = 0;
    virtual std::string GetDescription() const = 0;

    const std::string& FileName() const { return m_fileName; }
    const TSessionFileSetting& Setting() const { return m_setting; }
    // The kind's section, or "Convert" when the kind has none.
    std::string SectionName() const;
    // The per-user store of the most-recently-used lists (the user's own unless a test sets another).
    static void SetSettingsStore(TSettingsStore* store);
    // The store set by a test, else the user's settings file as the environment names it now.
    static TSettingsStore SettingsStore();

protected:
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    void AddToRecentList(const std::string& fileName);

private:
    TSessionFileSetting m_setting;
    std::string m_fileName;
};

class TConvertSession : public TTaskSession {
public:
    TConvertSession(std::unique_ptr<TConvertTypeOptions> options, const TSessionFileSetting& setting);
    ~TConvertSession() override;

    void LoadFromFile(const std::string& fileName) override;
    // Reads the six models from the file, as LoadFromFile does, without making it the session's
    // file or adding it to the recent list (a worker's copy of a running session).
    void ReadModels(const std::string& fileName);
    bool SameAs(const TTaskSession& other) const override;
    void WriteToFile(const std::string& fileName) override;
    bool IsBlank() const override;
    std::unique_ptr<TTaskSession> NewEmptyLikeThis() const override;
    std::string GetDescription() const override;

    TConvertTypeOptions& ConvertTypeOptions() { return *m_convertType; }
    const TConvertTypeOptions& ConvertTypeOptions() const { return *m_convertType; }
    TSourceSetOptions& SourceSet() { return *m_sourceSet; }
    TDestSetOptions& DestSet() { return *m_destSet; }
    TItemMapOptions& ItemMap() { return *m_itemMap; }
    TConvertRowsSelectOptions& RowsSelect() { return *m_rowsSelect; }
    TConvertMiscOptions& Misc() { return *m_misc; }
    // The six models in their fixed order (non-owning views).
    std::vector<TDataConvertModel*> Models() const;

    int ItemCount() const;
    // Configures item i through the item map and logs every model's description.
    void ConfigOne(int index);
    void AfterConvertOne(int index);

    // Writes the session without backup or recent-list entry to AppDataFolder("Corvantis")/recent.<ext>;
    // failures are only logged.
    void DumpRecent();

private:
    std::unique_ptr<TConvertTypeOptions> m_convertType;
    std::unique_ptr<TSourceSetOptions> m_sourceSet;
    std::unique_ptr<TDestSetOptions> m_destSet;
    std::unique_ptr<TItemMapOptions> m_itemMap;
    std::unique_ptr<TConvertRowsSelectOptions> m_rowsSelect;
    std::unique_ptr<TConvertMiscOptions> m_misc;
};

}  // namespace corvantis
