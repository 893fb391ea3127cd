// The form-manager interface of the main window's child windows, and its MDI implementation over
// the tab pager.
#pragma once

#include "mainui/UMDIPager.h"

namespace corvantis {

class TFormManager {
public:
    virtual ~TFormManager() = default;
    virtual void Activate(int index) = 0;
    virtual int Count() const = 0;
    virtual void CloseAll() = 0;
};

class TMDIFormManager : public TFormManager {
public:
    // The pager is owned by its Qt parent, the main window, which outlives the manager.
    explicit TMDIFormManager(TMDIPager& pager) : m_pager(&pager) {}

    void Activate(int index) override { m_pager->Activate(index); }
    int Count() const override { return m_pager->Count(); }
    void CloseAll() override { m_pager->CloseAll(); }
    TMDIPager& Pager() const { return *m_pager; }

private:
    QPointer<TMDIPager> m_pager;
};

// The application's workspace: bound to the main window's form manager, nothing more.
class TWorkspace {
public:
    explicit TWorkspace(TFormManager& formManager) : m_formManager(formManager) {}
    TFormManager& FormManager() const { return m_formManager; }

private:
    TFormManager& m_formManager;
};

}  // namespace corvantis
