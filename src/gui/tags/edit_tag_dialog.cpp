/*
 * Edits a tag's name and colour and passes both to a callback; it stores nothing itself. The grid
 * paints the shared palette and reports a click to selectCell(), which changes the selected colour
 * and has the grid repainted. The name decides whether Save has a handler, and setBusy() withdraws
 * that handler and blocks edits while the owner works. Both Save and the Return key end in
 * confirm(), which checks the state once more before it calls back.
 */
#include "gui/tags/edit_tag_dialog.h"

#include "base/intl/s.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 4;
constexpr double kCellAspect = 1.8;

// The sixteen colour cells, 1.8 times as wide as high.
class PaletteGrid : public QWidget
{
public:
    PaletteGrid(EditTagDialog *dialog)
        : QWidget(dialog)
        , dialog_(dialog)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the number of rows up, so a partly filled last row still gets its height. With 16
    // colours that is (16 + 3) / 4 = 4 rows; at a width of 288 a cell is 72 wide and 40 high, so
    // the grid needs 160.
    int heightForWidth(int width) const override
    {
        const int rows = int(EditTagDialog::palette().size() + kColumns - 1) / kColumns;
        return int(rows * (width / double(kColumns)) / kCellAspect);
    }
    QSize sizeHint() const override { return { 288, heightForWidth(288) }; }
    QSize minimumSizeHint() const override { return { 200, heightForWidth(200) }; }
    // Painting, hit testing and cellRect() share this geometry, so the picture and the clickable
    // area agree. At a width of 288, index 5 is column 1 of row 1 and gives a cell of 72 by 40 at
    // (72, 40).
    QRect cell(int index) const
    {
        const double w = width() / double(kColumns);
        const double h = w / kCellAspect;
        return QRectF((index % kColumns) * w, (index / kColumns) * h, w, h).toRect();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<QRgb> &colors = EditTagDialog::palette();
        for (int i = 0; i < colors.size(); ++i) {
            const QRectF box = cell(i);
            // The shorter side sets the size, so the circles fit in the cell: one of 72 by 40
            // gives a ring of 36 and a dot of about 26 pixels across.
            const double ring = std::min(box.width(), box.height()) * 0.9;
            const double dot = ring * 0.72;
            const QColor color = QColor::fromRgba(colors.at(i));
            const QPointF c = box.center();
            if (i == dialog_->markedIndex()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withOpacity(color, 0.15));
                painter.drawEllipse(c, ring / 2, ring / 2);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(c, dot / 2, dot / 2);
            if (i == dialog_->markedIndex())
                Icons::paint(
                    &painter, QRectF(c.x() - 8, c.y() - 8, 16, 16), Icons::kCheck, Qt::white);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < EditTagDialog::palette().size(); ++i) {
            if (cell(i).contains(event->position().toPoint())) {
                dialog_->selectCell(i);
                return;
            }
        }
    }

private:
    EditTagDialog *dialog_;
};

} // namespace

// The order is the order of the cells from left to right and top to bottom, and the indexes used
// by selectCell() and markedIndex() refer to it. The grid works out its rows from the length of
// the list.
const QList<QRgb> &EditTagDialog::palette()
{
    static const QList<QRgb> colors { 0xFFF0A8D0, 0xFFDC0083, 0xFFFF8000, 0xFFDB2323, 0xFF00A497,
        0xFF088395, 0xFF23771E, 0xFF005C78, 0xFF3792FA, 0xFF326BEB, 0xFF6D24DA, 0xFF884A39,
        0xFF708090, 0xFF824880, 0xFF6E7955, 0xFF494A41 };
    return colors;
}

EditTagDialog::EditTagDialog(std::optional<Tag> tag,
    std::function<void(const QString &, const QColor &)> onConfirm,
    std::optional<QColor> startColor, QWidget *parent)
    : QWidget(parent)
    , onConfirm_(std::move(onConfirm))
    , title_(new QLabel(this))
    , name_(new DecoratedLineEdit(DecoratedLineEdit::Border::Outlined, this))
    , grid_(new PaletteGrid(this))
    , save_(new NXButtonCommon(S::current().common_save()))
{
    // An existing tag takes its own colour and ignores startColor, which counts for a new tag
    // alone; the default colour fills in when the one that applies is missing.
    if (tag)
        selected_ = tag->getTagColor().value_or(QColor::fromRgba(kDefaultColor));
    else
        selected_ = startColor.value_or(QColor::fromRgba(kDefaultColor));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(tag ? S::current().tag_edit_tag() : S::current().tag_new_tag());
    bindTextStyle(title_, [] {
        TextStyle bold = AppTheme::current().titleLarge;
        bold.weight = QFont::Bold;
        return bold;
    });
    layout->addWidget(title_);
    layout->addSpacing(12);
    name_->setAlignment(Qt::AlignCenter);
    name_->setPlaceholderText(S::current().tag_new_tag_hint());
    name_->setMaxLength(kMaxNameLength);
    if (tag)
        name_->setText(tag->name);
    layout->addWidget(name_);
    layout->addSpacing(12);
    layout->addWidget(grid_);
    layout->addSpacing(12);
    save_->setParent(this);
    layout->addWidget(save_);

    // The name was set before textChanged is connected, so the first state has to be worked out
    // here. An empty function as the handler stands for a Save that does nothing.
    saveEnabled_ = tag && !tag->name.trimmed().isEmpty();
    save_->setOnPressed(
        saveEnabled_ ? std::function<void()>([this] { confirm(); }) : std::function<void()>());
    connect(name_, &QLineEdit::textChanged, this, [this] { updateSaveEnabled(); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { confirm(); });
}

// Gives -1 when the selected colour is not in the palette. No cell is marked then, yet the colour
// is kept and confirm() still passes it on.
int EditTagDialog::markedIndex() const
{
    return int(palette().indexOf(selected_.rgba()));
}

void EditTagDialog::selectCell(int index)
{
    if (busy_ || index < 0 || index >= palette().size())
        return;
    selected_ = QColor::fromRgba(palette().at(index));
    grid_->update();
}

QRect EditTagDialog::cellRect(int index) const
{
    // The cast relies on the constructor always putting a PaletteGrid into grid_. The shift turns
    // the grid's coordinates into the dialog's.
    return static_cast<PaletteGrid *>(grid_)->cell(index).translated(grid_->pos());
}

void EditTagDialog::updateSaveEnabled()
{
    const bool enabled = !name_->text().trimmed().isEmpty();
    // The handler changes only when the name turns blank or stops being blank, not at every
    // letter. While busy the new state is still recorded, and setBusy(false) uses it to give Save
    // its handler back.
    if (enabled == saveEnabled_)
        return;
    saveEnabled_ = enabled;
    save_->setOnPressed(
        enabled && !busy_ ? std::function<void()>([this] { confirm(); }) : std::function<void()>());
}

void EditTagDialog::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    // The name stays readable but cannot be changed, and selectCell() refuses clicks through the
    // same flag, so what was confirmed stays on show.
    name_->setReadOnly(busy);
    save_->setOnPressed(saveEnabled_ && !busy ? std::function<void()>([this] { confirm(); })
                                              : std::function<void()>());
}

void EditTagDialog::confirm()
{
    const QString name = name_->text().trimmed();
    // The Return key comes here directly, whatever handler Save has, so a blank name and a busy
    // dialog must be turned away here too.
    if (busy_ || name.isEmpty() || !onConfirm_)
        return;
    // A copy is called so that the function survives if the callback destroys the dialog.
    const auto confirmed = onConfirm_;
    confirmed(name, selected_);
}

void EditTagDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus is set once control is back in the event loop, after the show has been handled.
    // With the field as the timer's context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, name_, [field = name_] { field->setFocus(); });
}
