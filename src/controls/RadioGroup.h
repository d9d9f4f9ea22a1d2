// A captioned group of radio buttons whose value is the 0-based index of the
// chosen item (-1: none chosen).
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace ctl {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption = {}, QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    int itemIndex() const;
    // Chooses an item and emits clicked() when the choice changes.
    void setItemIndex(int index);
    // Chooses an item without running user handlers (-1 or out of range: none).
    void setItemIndexQuiet(int index);
    QRadioButton* button(int index) const;

signals:
    // The user picked an item, or setItemIndex changed the choice.
    void clicked();

private:
    void choose(int index);
    QButtonGroup* m_group;
};

} // namespace ctl
