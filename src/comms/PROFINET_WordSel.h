// The word picker: one selector of the word list and an "Ok" button.
#pragma once

#include <QDialog>

class QPushButton;
namespace ctl {
class ComboList;
}

class TFrmPROFINET_WordSel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPROFINET_WordSel(QWidget* parent = nullptr);

    ctl::ComboList* cbPROFINET_WordSel = nullptr;
    QPushButton* btOk = nullptr;

    // Enter in the selector closes the dialog with OK. Returns true when the
    // key was taken.
    bool cbPROFINET_WordSelKeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
