#include "mainui/UMainForm.h"

namespace corvantis {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Corvantis");
    resize(1024, 700);
}

}  // namespace corvantis
