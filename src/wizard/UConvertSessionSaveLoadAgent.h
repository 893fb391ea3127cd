// Saves and loads a wizard's session together with its pages: the pages' values go into the models
// before a save, the models' values into the pages after a load.
#pragma once

#include <string>

class QWidget;

namespace corvantis {

class TConvertSession;
class TConvertSessionFormMapper;

class TConvertSessionSaveLoadAgent {
public:
    // Neither is owned; parent is the window the dialogs open over.
    TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionFormMapper& mapper, QWidget* parent)
        : m_session(session), m_mapper(mapper), m_parent(parent)
    {
    }

    // Whether the wizard may close: asks to save a changed session and saves it when the user says so.
    bool CheckSaveOnClose();
    // Validates the pages, copies them into the models and asks for the file; answers whether the
    // session file exists afterwards.
    bool Save();
    void Load(const std::string& fileName);

private:
    // The window under the wizard's: a dialog the save opens (the batch-file dialog) must outlive
    // the wizard that closes after it.
    QWidget* Survivor() const;

    TConvertSession& m_session;
    TConvertSessionFormMapper& m_mapper;
    QWidget* m_parent;
};

}  // namespace corvantis
