#include "controls/Widgets.h"

#include "controls/Accessible.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace ctl {

ComboList::ComboList(QWidget* parent) : QComboBox(parent) {
    // Sized by the length of its longest item, not by measuring every item's
    // text: the window has hundreds of these lists, and measuring them all
    // made up much of the start-up time (see sizeHint()).
    setMinimumContentsLength(kMinimumChars);
}

void ComboList::setItemIndexQuiet(int index) {
    const QSignalBlocker block(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void ComboList::setItems(const QStringList& items) {
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    qsizetype longest = 0;
    for (const QString& item : items)
        longest = qMax(longest, item.trimmed().size());
    // The width is reckoned in capital X's, which are wider than most text.
    const int chars = int(qMin<qsizetype>(longest, kMaximumChars) * 4 / 5) + 1;
    const int wanted = qMax(kMinimumChars, chars);
    if (wanted != minimumContentsLength()) {
        setMinimumContentsLength(wanted);
        m_hint = QSize();
        updateGeometry();
    }
}

QSize ComboList::sizeHint() const {
    if (m_hint.isValid())
        return m_hint;
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const QSize icon = iconSize();
    QSize sh(minimumContentsLength() * fm.horizontalAdvance(u'X') + icon.width() + 4,
             qMax(qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2, icon.height() + 2));
    if (!placeholderText().isEmpty())
        sh.setWidth(qMax(sh.width(), fm.boundingRect(placeholderText()).width()));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, sh, this);
    return m_hint;
}

QSize ComboList::minimumSizeHint() const { return sizeHint(); }

void ComboList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_hint = QSize();
    QComboBox::changeEvent(event);
}

QStringList ComboList::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(itemText(i));
    return out;
}

TriCheck::TriCheck(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void TriCheck::setCheckedQuiet(bool on) {
    const QSignalBlocker block(this);
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

CaptionGroup::CaptionGroup(const QString& baseCaption, QWidget* parent)
    : QGroupBox(baseCaption, parent), m_base(baseCaption) {}

const QStaticText& ShapedTexts::get(const QString& text, const QFont& font) {
    const auto kept =
        std::find_if(m_kept.begin(), m_kept.end(), [&](const QStaticText& t) { return t.text() == text; });
    if (kept != m_kept.end()) {
        std::rotate(m_kept.begin(), kept, kept + 1);
        return m_kept.front();
    }
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    if (m_kept.size() >= kKept)
        m_kept.pop_back();
    m_kept.insert(m_kept.begin(), std::move(shaped));
    return m_kept.front();
}

const QImage& TextPictures::get(const QString& text, const Look& look,
                                const std::function<void(QPainter&)>& draw) {
    if (!(look == m_look)) {
        m_kept.clear();
        m_look = look;
    }
    const auto kept =
        std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& k) { return k.first == text; });
    if (kept != m_kept.end()) {
        std::rotate(m_kept.begin(), kept, kept + 1);
        return m_kept.front().second;
    }
    QImage picture = textPicture(look.size, look.scale, look.dpiX, look.dpiY, QColor::fromRgba(look.back),
                                 look.font, QColor::fromRgba(look.ink), draw);
    if (m_kept.size() >= kKept) m_kept.pop_back();
    m_kept.insert(m_kept.begin(), {text, std::move(picture)});
    return m_kept.front().second;
}

QImage textPicture(const QSize& size, qreal scale, int dpiX, int dpiY, const QColor& back, const QFont& font,
                   const QColor& ink, const std::function<void(QPainter&)>& draw) {
    QImage picture(size * scale,
                   back.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    // The widget's own resolution, so that the font comes out the same size
    // (the scale is the picture's pixel ratio's business).
    picture.setDotsPerMeterX(qRound(dpiX / 0.0254));
    picture.setDotsPerMeterY(qRound(dpiY / 0.0254));
    picture.fill(back);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(ink);
    draw(p);
    return picture;
}

Memo::Memo(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    // Same room in a layout as the text boxes these fields used to be.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QStringList Memo::lines() const {
    if (m_text.isEmpty())
        return {};
    return m_text.split(u'\n');
}

void Memo::setLines(const QStringList& lines) { setText(lines.join(u'\n')); }

QString Memo::line(int index) const {
    const QStringList all = lines();
    return index >= 0 && index < all.size() ? all[index] : QString();
}

void Memo::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    showText();
    announceValueChange(this);
}

// Only the inside changes with the text; the frame is left as painted.
void Memo::showText() { update(contentsRect()); }

void Memo::appendPlainText(const QString& line) {
    m_text = m_text.isEmpty() ? line : m_text + u'\n' + line;
    showAppended(line);
}

void Memo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        m_shaped.clear();
    QFrame::changeEvent(event);
}

QSize Memo::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("Rev 5c  ")) + 12, fontMetrics().height() + 12};
}

QSize Memo::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 2 + 8, fontMetrics().height() + 4}; }

bool Memo::onWholePixels(const QRect& area) const {
    // A picture copied to a place between two screen pixels would not come
    // out as the text drawn there does.
    const qreal scale = devicePixelRatioF();
    if (scale == std::floor(scale)) return true;
    const QPointF at = QPointF(mapTo(window(), area.topLeft())) * scale;
    const QSizeF size = QSizeF(area.size()) * scale;
    return at.x() == std::round(at.x()) && at.y() == std::round(at.y()) &&
           size.width() == std::round(size.width()) && size.height() == std::round(size.height());
}

void Memo::paintEvent(QPaintEvent* event) {
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event); // the frame: only when more than the inside is repainted
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    const QRect area = contentsRect().adjusted(3, 1, -3, -1);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    const QFontMetrics fm = fontMetrics();
    // One line fits and is centred on the field's height; more run from the top.
    const int lineCount = int(m_text.count(u'\n')) + 1;
    int y = lineCount == 1 && area.height() < 2 * fm.lineSpacing() ? area.top() + (area.height() - fm.height()) / 2
                                                                    : area.top();
    const QBrush& back = palette().brush(backgroundRole());
    if (lineCount == 1 && back.style() == Qt::SolidPattern && back.color().alpha() == 255 &&
        !area.isEmpty() && onWholePixels(area)) {
        // A live value: one line on the plain field, kept as a picture.
        const TextPictures::Look look{font(),       ink.rgba(),          back.color().rgba(),
                                      area.size(),  devicePixelRatioF(), logicalDpiX(),
                                      logicalDpiY()};
        p.drawImage(area.topLeft(), m_pictures.get(m_text, look, [&](QPainter& picture) {
            picture.drawStaticText(0, y - area.top(), m_shaped.get(m_text, font()));
        }));
        return;
    }
    p.setClipRect(area);
    p.setPen(ink);
    for (qsizetype from = 0; from <= m_text.size() && y < area.bottom(); y += fm.lineSpacing()) {
        qsizetype to = m_text.indexOf(u'\n', from);
        if (to < 0)
            to = m_text.size();
        p.drawStaticText(area.left(), y, m_shaped.get(m_text.mid(from, to - from), font()));
        from = to + 1;
    }
}

void Memo::copyText() const {
    if (QClipboard* clip = QGuiApplication::clipboard())
        clip->setText(m_text);
}

void Memo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy))
        copyText();
    else
        QFrame::keyPressEvent(event);
}

void Memo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    menu.addAction(tr("&Copy"), this, &Memo::copyText)->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

ScrollMemo::ScrollMemo(QWidget* parent) : Memo(parent), m_view(new QPlainTextEdit(this)) {
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_view);
}

void ScrollMemo::showText() { m_view->setPlainText(text()); }

Led::Led(QWidget* parent) : QWidget(parent) {}

void Led::setActive(bool on) {
    if (m_active != on) {
        m_active = on;
        update();
        announceValueChange(this);
    }
}

void Led::setActiveColor(const QColor& c) {
    m_on = c;
    update();
}

void Led::setInactiveColor(const QColor& c) {
    m_off = c;
    update();
}

void Led::setCenterText(const QString& t) {
    m_text = t;
    update();
}

void Led::setRectangular(bool on) {
    m_rectangular = on;
    updateGeometry();
    update();
}

QSize Led::roundSizeFor(const QString& text) const {
    // A bare lamp is a little taller than a line of text. One with text keeps
    // the text's ink well inside its disc: its diagonal about 7/8 of the
    // disc's width, so it clears the outline.
    const QFontMetrics fm = fontMetrics();
    if (text.isEmpty())
        return {fm.height() + 2, fm.height() + 2};
    const QRect ink = fm.tightBoundingRect(text);
    const int side = qMax(fm.height() + 8, int(std::ceil(std::hypot(ink.width(), ink.height()) * 1.15)) + 2);
    return {side, side};
}

QSize Led::sizeHint() const {
    if (!m_rectangular)
        return roundSizeFor(m_text);
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(m_text) + fm.height(), fm.height() + 6};
}

QString Led::stateText() const {
    QString name = accessibleName();
    const QString centre = m_text.trimmed();
    if (name.isEmpty())
        name = centre;
    else if (!centre.isEmpty() && !name.endsWith(centre))
        name += u' ' + centre;
    const QString state = m_active ? QStringLiteral("on") : QStringLiteral("off");
    return name.isEmpty() ? state : name + QStringLiteral(": ") + state;
}

bool Led::event(QEvent* event) {
    // Reckoned when asked: no text is kept up to date for every record.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), stateText(), this);
        return true;
    }
    return QWidget::event(event);
}

QColor Led::textColorOn(const QColor& fill) {
    // Perceived brightness, so text on lime and yellow is black, on red white.
    const double luma = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luma > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QSize Led::minimumSizeHint() const {
    if (m_rectangular || !m_text.isEmpty())
        return sizeHint();
    return {fontMetrics().height(), fontMetrics().height()};
}

void Led::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An inactive colour left unset is the window's own; the meaning colours
    // keep their hue and are outlined in the palette's text colour, so they
    // stand out on a light or a dark window alike.
    const QColor fill = m_active ? m_on : (m_off.isValid() ? m_off : palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.setBrush(fill);
    QRectF r;
    if (m_rectangular) {
        r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, 3, 3);
    } else {
        const int d = qMin(width(), height()) - 2;
        r = QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        p.drawEllipse(r);
    }
    if (!m_text.isEmpty()) {
        p.setPen(textColorOn(fill));
        p.drawText(r, Qt::AlignCenter, m_text);
    }
}

class ActivityPanel : public QWidget {
public:
    explicit ActivityPanel(QWidget* parent) : QWidget(parent) {
        setFixedWidth(100);
        // It redraws on every system-timer tick while connected: painting its
        // own background spares the status bar and the window a repaint each time.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int value = 0;
    // Mark i of the bar (from 0).
    QRect markRect(int i) const { return QRect(i * 10 + 1, 3, 8, height() - 6); }

protected:
  void paintEvent(QPaintEvent* event) override {
      // Ten times a second one mark is added: only what was asked for is filled.
      const QRect asked = event->rect();
      QPainter p(this);
      p.fillRect(asked, palette().brush(QPalette::Window));
      const int marks = LinkStatusBar::marksFor(value);
      for (int i = 0; i < marks; ++i)
          if (const QRect mark = markRect(i); mark.intersects(asked)) p.fillRect(mark, QColor(0, 160, 0));
  }
};

LinkStatusBar::LinkStatusBar(QWidget* parent) : QStatusBar(parent) {
    const int widths[3] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
    }
    m_activity = new ActivityPanel(this);
    addWidget(m_panels[0]);
    addWidget(m_activity);
    addWidget(m_panels[2]);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("StatusNote"));
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addWidget(m_note, 1);
    m_panels[1]->hide();
    setSizeGripEnabled(false);
}

QString LinkStatusBar::panelText(int index) const { return m_panels[index]->text(); }

void LinkStatusBar::setPanelText(int index, const QString& text) {
    m_panels[index]->setText(text);
    // The port text may be longer than its design width ("/dev/ttyUSB0 Connected.").
    m_panels[index]->setMinimumWidth(qMax(index == 2 ? 50 : 100, m_panels[index]->sizeHint().width()));
}

int LinkStatusBar::marksFor(int linkActivity) {
    if (linkActivity <= 0)
        return 0;
    return qMin(10, (linkActivity + 9) / 10);
}

void LinkStatusBar::setLinkActivity(int value) {
    const int before = marksFor(m_activity->value);
    const int after = marksFor(value);
    m_activity->value = value;
    // While the relay answers the bar grows by one mark a tick: only the new
    // mark is painted then.
    if (after > before)
        m_activity->update(m_activity->markRect(before).united(m_activity->markRect(after - 1)));
    else if (after != before)
        m_activity->update();
}

int LinkStatusBar::linkActivity() const { return m_activity->value; }

void LinkStatusBar::setNote(const QString& text) {
    m_note->setText(text);
    m_note->setToolTip(text);
}

QString LinkStatusBar::note() const { return m_note->text(); }

} // namespace ctl
