// The about box: the program's version, the libraries it links and their licences, and the licence
// of the sample data that comes with it.
#pragma once

#include <QDialog>

namespace corvantis {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The licence notices shown in the box, as HTML.
    static QString LicenceHtml();
};

}  // namespace corvantis
