// The bit picker: one selector of the bit list and an "Ok" button.
#pragma once

#include <QDialog>

class QPushButton;
namespace ctl {
class ComboList;
}

class TFrmPROFINET_BitSel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPROFINET_BitSel(QWidget* parent = nullptr);

    ctl::ComboList* cbPROFINET_BitSel = nullptr;
    QPushButton* btOk = nullptr;

    // Enter in the selector closes the dialog with OK. Returns true when the
    // key was taken.
    bool cbPROFINET_BitSelKeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
