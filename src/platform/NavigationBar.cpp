#include "platform/NavigationBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/IconOutline.h"
#include "system/QtText.h"

namespace tolvar {

namespace {

constexpr int kIconSize = 32;
constexpr int kPadding = 5;    // around the icon and under the text
constexpr int kTextLines = 2;  // room kept for a text that wraps once
constexpr int kTextGap = 3;    // between icon and text

// Texts are shown as they stand: "&" is no mnemonic marker here.
QString Escaped(const std::string& text) {
    return ToQString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::string Unescaped(QString text) {
    return ToStdString(text.replace(QStringLiteral("&&"), QStringLiteral("&")));
}

// The lines a caption takes in `width` pixels: wrapped at word boundaries, at most `maxLines`
// of them, a line that still does not fit (a long word, or the rest of the text on the last
// line) elided. A caption never runs past its room into the next item.
QStringList CaptionLines(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (static_cast<int>(lines.size()) == maxLines - 1) {
            lines.push_back(
                metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        lines.push_back(metrics.elidedText(shown, Qt::ElideRight, width));
    }
    layout.endLayout();
    return lines;
}

// A button whose caption may be shown cut short: its tooltip follows every change of size, font
// or style, which may cut the caption or give it room.
class CutCaptionButton : public QToolButton {
  public:
    using QToolButton::QToolButton;
    // The whole caption as tooltip while it is shown cut short; none otherwise.
    virtual void UpdateToolTip() {}

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QToolButton::resizeEvent(event);
        UpdateToolTip();
    }

    void changeEvent(QEvent* event) override {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            UpdateToolTip();
        }
    }
};

// One item: a flat tool button with the large icon centred above its text. The button gives
// keyboard use and the accessible name and state; only its look is ours, so that the clicked
// item stands out in every style and the text may wrap under the icon.
class NavigationItem : public CutCaptionButton {
  public:
    explicit NavigationItem(QWidget* parent) : CutCaptionButton(parent) {
        setCheckable(true);
        setAutoRaise(true);
        setAttribute(Qt::WA_Hover);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(kIconSize, kIconSize));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const int textHeight = fontMetrics().lineSpacing() * kTextLines;
        return {kIconSize + 2 * kPadding, kPadding + kIconSize + kTextGap + textHeight + kPadding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    QStringList ShownLines() const {
        return CaptionLines(ToQString(Unescaped(text())), font(), TextRect().width(), kTextLines);
    }
    int TextWidth() const { return TextRect().width(); }
    QRect IconRect() const {
        const QRect area = Area();
        return {area.center().x() - kIconSize / 2 + 1, area.top() + kPadding, kIconSize, kIconSize};
    }

    void UpdateToolTip() override {
        const QString whole = ToQString(Unescaped(text()));
        const bool cut = ShownLines().join(QLatin1Char(' ')) != whole.simplified();
        setToolTip(cut ? whole : QString());
    }

  protected:
    // A click leaves the checked state alone: it shows the bar's highlight, which the bar sets.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area = Area();
        QColor fill;
        QPalette::ColorRole textRole = QPalette::Text;
        if (isChecked() || isDown()) {
            fill = palette().color(QPalette::Highlight);
            if (isDown() && !isChecked()) {
                fill = fill.darker(115);
            }
            textRole = QPalette::HighlightedText;
        } else if (underMouse() && isEnabled()) {
            fill = palette().color(QPalette::Highlight);
            fill.setAlpha(60);
        }
        if (fill.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(area, 3, 3);
        }

        // The icon stands out from what it is drawn on: the bar, or the fill over it.
        QColor background = palette().color(QPalette::Base);
        if (fill.isValid()) {
            const qreal alpha = fill.alphaF();
            background.setRgbF(fill.redF() * alpha + background.redF() * (1 - alpha),
                               fill.greenF() * alpha + background.greenF() * (1 - alpha),
                               fill.blueF() * alpha + background.blueF() * (1 - alpha));
        }
        const QColor textColour =
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, textRole);
        PaintIconWithOutline(painter, IconRect(), icon(),
                             isEnabled() ? QIcon::Normal : QIcon::Disabled, background, textColour);

        painter.setPen(textColour);
        QRect line = TextRect();
        line.setHeight(fontMetrics().lineSpacing());
        for (const QString& text : ShownLines()) {
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
            line.translate(0, fontMetrics().lineSpacing());
        }

        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = area.adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

  private:
    QRect Area() const { return rect().adjusted(2, 1, -2, -1); }
    QRect TextRect() const {
        const QRect area = Area();
        const QRect iconRect = IconRect();
        return {area.left() + 2, iconRect.bottom() + 1 + kTextGap, area.width() - 4,
                area.bottom() - iconRect.bottom() - kTextGap};
    }
};

// A folder's header button: its text elided where the bar is too narrow for it, in any style,
// with the whole text as tooltip.
class FolderHeader : public CutCaptionButton {
  public:
    explicit FolderHeader(QWidget* parent) : CutCaptionButton(parent) {}

    // The bar may be narrower than the text: the text is elided then.
    QSize minimumSizeHint() const override { return {kIconSize, sizeHint().height()}; }

    QString ShownText() const {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return ShownText(option);
    }

    void UpdateToolTip() override {
        const QString whole = ToQString(Unescaped(text()));
        setToolTip(ShownText() != text() ? whole : QString());
    }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = ShownText(option);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

  private:
    // The room for the text is what the style's size for the whole text leaves around it.
    QString ShownText(const QStyleOptionToolButton& option) const {
        const QFontMetrics metrics = fontMetrics();
        const QString shown = ToQString(Unescaped(text()));
        const int textWidth = metrics.horizontalAdvance(shown);
        const QSize whole = style()->sizeFromContents(QStyle::CT_ToolButton, &option,
                                                      QSize(textWidth, metrics.height()), this);
        const int room = width() - (whole.width() - textWidth);
        if (textWidth <= room) {
            return text();
        }
        return Escaped(ToStdString(metrics.elidedText(shown, Qt::ElideRight, std::max(room, 0))));
    }
};

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Navigation"));
    setBackgroundRole(QPalette::Base);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(0);
    // Takes up the room below the headers while no folder is selected.
    layout_->addStretch(1);
}

NavigationBar::~NavigationBar() = default;

int NavigationBar::AddFolder(const std::string& name) {
    Folder folder;
    const int index = FolderCount();
    auto* header = new FolderHeader(this);
    folder.header = header;
    header->setText(Escaped(name));
    header->UpdateToolTip();
    folder.header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    folder.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    folder.header->setFocusPolicy(Qt::TabFocus);
    connect(folder.header, &QToolButton::clicked, this, [this, index] { SelectFolder(index); });

    folder.page = new QScrollArea(this);
    folder.page->setFrameShape(QFrame::NoFrame);
    folder.page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folder.page->setWidgetResizable(true);
    folder.page->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    folder.layout = new QVBoxLayout(content);
    folder.layout->setContentsMargins(0, 2, 0, 2);
    folder.layout->setSpacing(2);
    folder.layout->addStretch(1);
    folder.page->setWidget(content);
    // The bar's own background shows through, as the items are painted on it.
    folder.page->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    folder.page->hide();

    // Header and page go in front of the trailing stretch.
    const int at = layout_->count() - 1;
    layout_->insertWidget(at, folder.header);
    layout_->insertWidget(at + 1, folder.page);
    folders_.push_back(folder);
    UpdateTabOrder();
    return index;
}

void NavigationBar::InsertItem(int folder, int position, const std::string& text,
                               const QIcon& icon) {
    if (folder < 0 || folder >= FolderCount()) {
        return;
    }
    Folder& target = folders_[static_cast<std::size_t>(folder)];
    position = std::clamp(position, 0, static_cast<int>(target.items.size()));
    auto* item = new NavigationItem(target.page->widget());
    item->setText(Escaped(text));
    item->UpdateToolTip();
    item->setIcon(icon);
    item->installEventFilter(this);
    connect(item, &QToolButton::clicked, this, [this, item] { OnItemClicked(item); });
    // Assistive technology toggles a checkable button instead of clicking it; that is a click
    // too. The bar's own changes of the highlight do not count.
    connect(item, &QToolButton::toggled, this, [this, item] {
        if (!updatingHighlight_) {
            OnItemClicked(item);
        }
    });
    target.layout->insertWidget(position, item);
    target.items.insert(target.items.begin() + position, item);
    // The highlight stays on the item it was on.
    if (folder == selected_ && highlighted_ >= position) {
        ++highlighted_;
    }
    UpdateHighlight();
    UpdateTabOrder();
}

void NavigationBar::SetItemText(int folder, int position, const std::string& text) {
    if (QToolButton* item = ItemButton(folder, position)) {
        item->setText(Escaped(text));
        static_cast<NavigationItem*>(item)->UpdateToolTip();
    }
}

void NavigationBar::SelectFolder(int folder) {
    if (folder < 0 || folder >= FolderCount()) {
        return;
    }
    if (folder != selected_) {
        selected_ = folder;
        highlighted_ = -1;
        UpdateLayout();
        UpdateHighlight();
    }
    Q_EMIT FolderSelected(folder);
}

int NavigationBar::ItemCount(int folder) const {
    if (folder < 0 || folder >= FolderCount()) {
        return 0;
    }
    return static_cast<int>(folders_[static_cast<std::size_t>(folder)].items.size());
}

int NavigationBar::HighlightedItem() const {
    return highlighted_;
}

void NavigationBar::SetHighlightedItem(int position) {
    highlighted_ = ValidItem(selected_, position) ? position : -1;
    UpdateHighlight();
}

std::string NavigationBar::ItemText(int folder, int position) const {
    const QToolButton* item = ItemButton(folder, position);
    return item != nullptr ? Unescaped(item->text()) : std::string();
}

QToolButton* NavigationBar::ItemButton(int folder, int position) const {
    if (!ValidItem(folder, position)) {
        return nullptr;
    }
    return folders_[static_cast<std::size_t>(folder)].items[static_cast<std::size_t>(position)];
}

QStringList NavigationBar::ShownCaption(int folder, int position) const {
    const QToolButton* item = ItemButton(folder, position);
    return item != nullptr ? static_cast<const NavigationItem*>(item)->ShownLines() : QStringList();
}

QRect NavigationBar::ItemIconRect(int folder, int position) const {
    const QToolButton* item = ItemButton(folder, position);
    return item != nullptr ? static_cast<const NavigationItem*>(item)->IconRect() : QRect();
}

int NavigationBar::CaptionWidth(int folder, int position) const {
    const QToolButton* item = ItemButton(folder, position);
    return item != nullptr ? static_cast<const NavigationItem*>(item)->TextWidth() : 0;
}

QString NavigationBar::ShownFolderCaption(int folder) const {
    const QToolButton* header = FolderButton(folder);
    return header != nullptr ? static_cast<const FolderHeader*>(header)->ShownText() : QString();
}

QToolButton* NavigationBar::FolderButton(int folder) const {
    if (folder < 0 || folder >= FolderCount()) {
        return nullptr;
    }
    return folders_[static_cast<std::size_t>(folder)].header;
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Locate(watched).first >= 0) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
                MoveFocus(watched, -1);
                return true;
            case Qt::Key_Down:
                MoveFocus(watched, 1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // A tool button answers Space only; Enter clicks too, and stops here so it
                // never reaches the window's own Enter handling.
                static_cast<QToolButton*>(watched)->click();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}

bool NavigationBar::ValidItem(int folder, int position) const {
    return position >= 0 && position < ItemCount(folder);
}

std::pair<int, int> NavigationBar::Locate(const QObject* item) const {
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        const auto& items = folders_[f].items;
        const auto found = std::find(items.begin(), items.end(), item);
        if (found != items.end()) {
            return {static_cast<int>(f), static_cast<int>(found - items.begin())};
        }
    }
    return {-1, -1};
}

void NavigationBar::OnItemClicked(const QToolButton* item) {
    const auto [folder, position] = Locate(item);
    if (folder < 0) {
        return;
    }
    if (folder != selected_) {
        // Only the selected folder's items are on show, but a click is a click.
        SelectFolder(folder);
    }
    highlighted_ = position;
    UpdateHighlight();
    Q_EMIT ItemClicked(position);
}

void NavigationBar::MoveFocus(const QObject* from, int step) {
    const auto [folder, position] = Locate(from);
    const int target = std::clamp(position + step, 0, ItemCount(folder) - 1);
    QToolButton* item = ItemButton(folder, target);
    if (item == nullptr) {
        return;
    }
    item->setFocus(Qt::TabFocusReason);
    folders_[static_cast<std::size_t>(folder)].page->ensureWidgetVisible(item);
}

void NavigationBar::UpdateHighlight() {
    const bool wasUpdating = std::exchange(updatingHighlight_, true);
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        const auto& items = folders_[f].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->setChecked(static_cast<int>(f) == selected_ &&
                                 static_cast<int>(i) == highlighted_);
        }
    }
    updatingHighlight_ = wasUpdating;
}

void NavigationBar::UpdateLayout() {
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        const bool selected = static_cast<int>(f) == selected_;
        folders_[f].page->setVisible(selected);
        layout_->setStretchFactor(folders_[f].page, selected ? 1 : 0);
    }
    // The trailing stretch is only for a bar with no folder open.
    layout_->setStretch(layout_->count() - 1, selected_ < 0 ? 1 : 0);
}

void NavigationBar::UpdateTabOrder() {
    // Items inserted in front of others were created later; the chain follows the bar instead.
    QWidget* previous = nullptr;
    for (const Folder& folder : folders_) {
        if (previous != nullptr) {
            setTabOrder(previous, folder.header);
        }
        previous = folder.header;
        for (QToolButton* item : folder.items) {
            setTabOrder(previous, item);
            previous = item;
        }
    }
}

}  // namespace tolvar
