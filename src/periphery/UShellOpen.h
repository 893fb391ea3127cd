// Opens files and addresses with the desktop's own programs (browser, mail program, viewers).
#pragma once

#include <QUrl>

#include <functional>

class QWidget;

namespace corvantis {

// Answers whether the desktop took the address.
using TUrlOpener = std::function<bool(const QUrl& url)>;

// Hands url to the desktop (xdg-open). The program opens nothing on its own: every call comes
// from a user's command.
bool OpenUrl(const QUrl& url);

// Replaces how addresses are opened (tests record them instead of starting programs); an empty
// function restores the desktop's.
void SetUrlOpener(TUrlOpener opener);

// Opens url; when the desktop cannot, tells the user where the file or page is.
void OpenOrShowLocation(QWidget* parent, const QUrl& url);

}  // namespace corvantis
