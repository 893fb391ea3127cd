// The source side a session holds: one per-item source, or a choice of items walked one by one.
#pragma once

#include "options/USchemaChoiceOptions.h"
#include "options/USourceOptions.h"

#include <memory>
#include <string>

namespace corvantis {

class TSourceSetOptions : public TDataConvertModel {
public:
    ~TSourceSetOptions() override;

    const std::string& TypeName() const { return m_typeName; }
    TSourceOptions& SourceOptions() { return *m_options; }
    const TSourceOptions& SourceOptions() const { return *m_options; }

    virtual void SetContext(void* /*context*/) {}
    virtual void SelectItem(int index) = 0;
    virtual int GetItemCount() const = 0;
    virtual std::string GetDisplayName() const = 0;

protected:
    // The per-item options come from the session object factory for the type; tests may hand
    // them over directly.
    TSourceSetOptions(std::string typeName, std::unique_ptr<TSourceOptions> options);

private:
    std::string m_typeName;
    std::unique_ptr<TSourceOptions> m_options;
};

class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    explicit T1ItemSourceSetOptions(const std::string& typeName);
    T1ItemSourceSetOptions(const std::string& typeName, std::unique_ptr<TSourceOptions> options);

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    // Loads the per-item options, then refreshes them (opening the source) when a source logon exists.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    void SelectItem(int /*index*/) override {}
    int GetItemCount() const override { return 1; }
    std::string GetDisplayName() const override { return SourceOptions().GetSourceCaption(); }
};

class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    TNItemSourceSetOptions(const std::string& typeName, const std::string& setType);
    TNItemSourceSetOptions(const std::string& typeName, const std::string& setType,
                           std::unique_ptr<TSourceOptions> options, std::unique_ptr<TSourceSetChoiceOptions> choice);

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    void SelectItem(int index) override;
    int GetItemCount() const override { return m_choice->ItemCount(); }
    std::string GetDisplayName() const override { return m_choice->SetName(); }

    const std::string& SetType() const { return m_setType; }
    TSourceSetChoiceOptions& Choice() { return *m_choice; }
    std::vector<std::string> Items() const { return m_choice->Items(); }
    int IndexOfItem(const std::string& name) const { return m_choice->IndexOfItem(name); }

private:
    std::string m_setType;
    std::unique_ptr<TSourceSetChoiceOptions> m_choice;
};

// Whether per-item options can open their source now (a source logon is published and connected).
bool SourceIsReachable();

}  // namespace corvantis
