// The window from the keyboard: Tab walks each page in the order it reads
// (top to bottom, left to right, group by group), our own painted controls
// take the focus and show it, nothing keeps Tab to itself, and push buttons
// get an Alt+letter on a letter of their caption without the caption text
// itself changing (the program compares captions as the relay tool does).
#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProxyStyle>

class QAbstractButton;
class QFocusFrame;
class QWidget;

namespace ctl {

// Our controls that paint themselves (value fields, LEDs, gauges, plots,
// bars): the styles draw no focus for them and Qt knows nothing of their
// contents.
bool isPaintedControl(const QWidget* w);

// The widgets under root in the order the eye reads them: each layout's
// items in their visual order (a grid row by row, a form label then field,
// a box in its direction), the widgets of a control's own layout right
// after it, widgets outside any layout (floating panels) at the end.
QList<QWidget*> visualOrder(QWidget* root);

// Makes root usable from the keyboard: painted value controls take the
// focus by Tab and click (so Ctrl+C and a screen reader reach them), tables
// and text views pass Tab on instead of keeping it, and the tab order
// follows visualOrder().
void prepareKeyboard(QWidget* root);

// The position of letter in a caption where its underline goes: the first
// word starting with it, else its first occurrence; -1 when absent.
int mnemonicIndex(const QString& caption, QChar letter);
// The letter given to a button by assignMnemonics(), or a null QChar.
QChar mnemonicOf(const QAbstractButton* button);
// Gives each push button under root whose caption has a letter not in
// `taken` (nor taken by an earlier button, nor an '&' of its own) Alt+that
// letter, active while the button is shown and enabled. The caption text
// stays as it is; MnemonicStyle underlines the letter. Buttons that have
// one already keep it; commands are served before switches (checkable
// buttons). Returns the letters now taken.
QString assignMnemonics(QWidget* root, QString taken = {});

// Draws the underline of a button's assigned letter; otherwise the style it
// wraps. Installed as the application's style by useMnemonicStyle().
class MnemonicStyle : public QProxyStyle {
    Q_OBJECT
  public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
// Wraps the application's style (or `base`, which it takes) in a MnemonicStyle
// unless it is one already.
void useMnemonicStyle(QStyle* base = nullptr);

// One focus frame that follows the focus onto our painted controls, so the
// focus is always seen.
class FocusFrameKeeper : public QObject {
    Q_OBJECT
  public:
    explicit FocusFrameKeeper(QObject* parent = nullptr);
    // The control the frame is around now, or nullptr.
    QWidget* framed() const;

  private:
    void follow(QWidget* now);
    QPointer<QFocusFrame> m_frame;
};

} // namespace ctl
