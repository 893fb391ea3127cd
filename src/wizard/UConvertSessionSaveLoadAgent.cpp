/*
 * Keeps the session file and the wizard pages in step. A save first copies the pages into the
 * models, and a load fills the models from the file and then the pages. CheckSaveOnClose decides
 * whether the wizard may close, and it logs any exception instead of passing it on.
 */
#include "wizard/UConvertSessionSaveLoadAgent.h"

#include "app/UConvertSession.h"
#include "app/ui/USessionManager.h"
#include "base/ULog.h"
#include "wizard/UDataConvertController.h"
#include "wizard/UServerCall.h"

#include <QWidget>

namespace corvantis {

bool TConvertSessionSaveLoadAgent::CheckSaveOnClose()
{
    bool mayClose = true;
    try {
        m_mapper.SaveAll();
        if (!SessionManager().AskSave(m_session, m_parent))
            return true;
        // From here until validation passes, a failed check or an exception keeps the wizard open.
        mayClose = false;
        if (!m_mapper.ValidateAll())
            return false;
        mayClose = true;
        SessionManager().SaveAs(m_session, Survivor());
    } catch (const std::exception& e) {
        LogError(std::string("CheckSaveOnClose: ") + e.what());
    }
    return mayClose;
}

QWidget* TConvertSessionSaveLoadAgent::Survivor() const
{
    QWidget* under = m_parent ? m_parent->window()->parentWidget() : nullptr;
    return under ? under : m_parent;
}

bool TConvertSessionSaveLoadAgent::Save()
{
    if (!m_mapper.ValidateAll())
        return false;
    m_mapper.SaveAll();
    return SessionManager().SaveAs(m_session, m_parent);
}

void TConvertSessionSaveLoadAgent::Load(const std::string& fileName)
{
    CallServer(m_parent, [&] { m_session.LoadFromFile(fileName); });
    m_mapper.LoadAll();
}

}  // namespace corvantis
