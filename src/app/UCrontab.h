// A user's crontab, read and written through the crontab command (no shell in between), and the
// scheduled tasks kept in it.
#pragma once

#include "app/UCronTable.h"

#include <optional>
#include <string>
#include <vector>

namespace corvantis {

class TCrontab {
public:
    // The crontab of user ("" or the name of the user running the program: their own). command is
    // how crontab is started; "-u USER" is added for another user's crontab, which needs root.
    explicit TCrontab(std::string user = "", std::vector<std::string> command = {"crontab"});

    // The owner's name as given ("" for the user running the program).
    const std::string& User() const { return m_user; }
    // The crontab of another user, started the same way.
    TCrontab OfUser(std::string user) const { return TCrontab(std::move(user), m_command); }
    // The owner's name, never empty.
    std::string OwnerName() const;

    // The whole crontab; "" when the user has none. Raises EConvertError with crontab's message.
    std::string Read() const;
    // Installs text as the whole crontab. Raises EConvertError with crontab's message.
    void Write(const std::string& text) const;

private:
    std::vector<std::string> Arguments(const std::string& action) const;

    std::string m_user;
    std::vector<std::string> m_command;
};

// The tasks of one crontab. Every change reads the crontab right before it writes it, so lines
// another program added in between are kept.
class TCronScheduler {
public:
    explicit TCronScheduler(TCrontab crontab) : m_crontab(std::move(crontab)) {}

    const TCrontab& Crontab() const { return m_crontab; }

    std::vector<TCronTask> Tasks() const;
    std::optional<TCronTask> Find(const std::string& name) const;
    // Adds the task, or replaces the task of the same name. Raises EConvertError for a task the
    // crontab cannot hold (TaskFieldError).
    void Save(const TCronTask& task) const;
    // false when there is no such task.
    bool Delete(const std::string& name) const;

private:
    TCrontab m_crontab;
};

// The name of the user running the program.
std::string CurrentUserName();
bool RunningAsRoot();

}  // namespace corvantis
