// Small controls with the behaviour the program relies on.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QStaticText>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPainter;

namespace ctl {

// Drop-down list whose value is the 0-based item index (-1: no selection).
class ComboList : public QComboBox {
    Q_OBJECT
public:
    explicit ComboList(QWidget* parent = nullptr);
    int itemIndex() const { return currentIndex(); }
    // Sets the index without running user handlers (an out-of-range index
    // selects nothing).
    void setItemIndexQuiet(int index);
    // Replaces the items; the list is made wide enough for the longest.
    void setItems(const QStringList& items);
    QStringList items() const;

    // Sized by minimumContentsLength() in capital X's plus room for an icon,
    // as QComboBox::AdjustToMinimumContentsLengthWithIcon sizes it, but
    // without setting that policy: setting it builds the list's popup and
    // starts a timer in every one of the window's hundreds of lists.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kMinimumChars = 3;
    static constexpr int kMaximumChars = 40;
    mutable QSize m_hint; // kept until the font, the style or the length changes
};

// Check box with a greyed third state; only "checked" counts as ticked.
class TriCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit TriCheck(const QString& caption = {}, QWidget* parent = nullptr);
    bool isTicked() const { return checkState() == Qt::Checked; }
    void setCheckedQuiet(bool on);
};

// Group box whose caption tells where the values came from; the base text
// plus one of the endings below.
class CaptionGroup : public QGroupBox {
    Q_OBJECT
public:
    CaptionGroup(const QString& baseCaption, QWidget* parent = nullptr);
    QString baseCaption() const { return m_base; }
    QString caption() const { return title(); }
    void setCaption(const QString& text) { setTitle(text); }
    void setEnding(const QString& ending) { setTitle(m_base + ending); }

    static inline const QString FromRelay = QStringLiteral(" - From Relay");
    static inline const QString UserSettings = QStringLiteral(" - User Settings");
    static inline const QString FromFile = QStringLiteral(" - From File");

private:
    QString m_base;
};

// Text shaped once and kept for the next paints. Live values come back to
// the few texts they showed a moment ago, so a field keeps the last few it
// drew, and a repaint with one of them only draws its glyphs.
class ShapedTexts {
public:
    // The shaped text in the font it is drawn in, made now if it is not
    // among the kept ones; valid until the next call.
    const QStaticText& get(const QString& text, const QFont& font);
    // After a change of font.
    void clear() { m_kept.clear(); }

private:
    static constexpr size_t kKept = 8;
    std::vector<QStaticText> m_kept; // the latest first
};

// Single-line texts drawn once on a field's own plain background and kept
// as pictures: a repaint with one of the last few texts copies pixels
// instead of drawing glyphs. Kept while the look (font, colours, size, scale)
// stays the same.
class TextPictures {
  public:
    struct Look {
        QFont font;
        QRgb ink = 0, back = 0;
        QSize size;
        qreal scale = 1;
        int dpiX = 0, dpiY = 0;
        bool operator==(const Look&) const = default;
    };
    // The picture of `text`, made by `draw` on a picture filled with the
    // background unless one is kept for this look; valid until the next call.
    const QImage& get(const QString& text, const Look& look, const std::function<void(QPainter&)>& draw);
    void clear() { m_kept.clear(); }

  private:
    static constexpr size_t kKept = 8;
    Look m_look;
    std::vector<std::pair<QString, QImage>> m_kept; // the latest first
};

// A picture of text to be copied instead of drawn: `size` in a widget's
// pixels at its scale and resolution, filled with `back` (which may be
// transparent), `draw` painting in `font` and `ink`.
QImage textPicture(const QSize& size, qreal scale, int dpiX, int dpiY, const QColor& back, const QFont& font,
                   const QColor& ink, const std::function<void(QPainter&)>& draw);

// Read-only text with lines, shown in a light field: it keeps its text,
// repaints only when the text changes and never asks its page to lay out
// again (live values arrive several times a second). Colours come from the
// palette (Base behind, Text in front). Ctrl+C or the context menu copies it.
class Memo : public QFrame {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    QStringList lines() const;
    void setLines(const QStringList& lines);
    QString line(int index) const;
    QString text() const { return m_text; }
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // Adds a line at the end (a scrolling memo shows it and scrolls to it).
    void appendPlainText(const QString& line);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Shows a changed text; the plain field just repaints.
    virtual void showText();
    virtual void showAppended(const QString&) { showText(); }
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void changeEvent(QEvent* event) override;

private:
    void copyText() const;
    // Whether `area` starts and ends on whole pixels of the screen.
    bool onWholePixels(const QRect& area) const;
    QString m_text;
    ShapedTexts m_shaped;
    TextPictures m_pictures;
};

// A memo the user scrolls through (lists of any length): the same text
// interface over a read-only plain-text view.
class ScrollMemo : public Memo {
    Q_OBJECT
public:
    explicit ScrollMemo(QWidget* parent = nullptr);
    QPlainTextEdit* view() const { return m_view; }
    void setReadOnly(bool on) { m_view->setReadOnly(on); }

protected:
    void showText() override;
    void showAppended(const QString& line) override { m_view->appendPlainText(line); }
    void paintEvent(QPaintEvent*) override {}

private:
    QPlainTextEdit* m_view;
};

// Round indicator with a colour and optional centre text.
class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget* parent = nullptr);
    bool isActive() const { return m_active; }
    void setActive(bool on);
    QColor activeColor() const { return m_on; }
    void setActiveColor(const QColor& c);
    QColor inactiveColor() const { return m_off; }
    void setInactiveColor(const QColor& c);
    QString centerText() const { return m_text; }
    void setCenterText(const QString& t);
    // A rectangular LED fills its whole rectangle and is as wide as its text.
    bool isRectangular() const { return m_rectangular; }
    void setRectangular(bool on);
    // The size of a round lamp that shows `text` inside, in its font; a page
    // that switches texts sizes the lamp for the longest.
    QSize roundSizeFor(const QString& text) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The centre text's colour on a fill: black or white, whichever reads better.
    static QColor textColorOn(const QColor& fill);
    // Its name and state in words ("Overcurrent: on"): the tool tip, so the
    // state is never told by colour alone.
    QString stateText() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* event) override;

  private:
    bool m_active = false;
    bool m_rectangular = false;
    QColor m_on = Qt::green;
    QColor m_off = QColor(0, 64, 0);
    QString m_text;
};

// Status bar with three panels: port text, the link-activity marks (drawn by
// us) and an empty one.
class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit LinkStatusBar(QWidget* parent = nullptr);
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // Number of marks the activity panel shows for a given counter value.
    static int marksFor(int linkActivity);
    void setLinkActivity(int value);
    int linkActivity() const;
    // The last thing a command reports having done or failed to do
    // ("Saved to …"), beside the port panels until the next one.
    void setNote(const QString& text);
    QString note() const;

private:
    QLabel* m_panels[3];
    QLabel* m_note;
    class ActivityPanel* m_activity;
};

} // namespace ctl
