// The help pages: a folder of HTML pages installed with the program and opened in the browser.
#pragma once

#include <QString>

class QWidget;

namespace corvantis {

// The first of <program folder>/../share/corvantis/help (installed) and <program folder>/help,
// <program folder>/../help (build tree) that holds index.html; "" when none does.
QString HelpFolder();

// The page of a topic such as "logon/postgresql_logon.html"; "" when there is no such page.
QString HelpTopicFile(const QString& topic);

// Opens the topic's page in the browser; tells the user when the help is not installed.
void OpenHelpTopic(QWidget* parent, const QString& topic);

}  // namespace corvantis
