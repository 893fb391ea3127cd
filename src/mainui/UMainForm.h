// The main window: object trees, SQL windows and the conversion commands live here.
#pragma once

#include <QMainWindow>

namespace corvantis {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};

}  // namespace corvantis
