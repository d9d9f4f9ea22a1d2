// The file error dialog: the problems found in a settings file, one per line.
#pragma once

#include <QDialog>

namespace ctl {
class ScrollMemo;
}

class TfrmFileError : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileError(QWidget* parent = nullptr);
    ctl::ScrollMemo* mErrorList = nullptr;
};
