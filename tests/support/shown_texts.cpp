/*
 * Collects the texts a widget tree shows and checks them for Chinese characters on English
 * screens. One pass renders the tree into a device whose engine only records text; a second reads
 * the properties and models of the root and its visible descendants. The merged list goes through
 * textsWithHan, which removes the allowed pieces before looking for Han characters. Allowed pieces
 * come from a fixed list and from a process-wide stack that AllowedHanTexts objects push to and
 * pop from, so those objects must end in the reverse order of their creation.
 */
#include "support/shown_texts.h"

#include "base/calendar/lunar_day.h"
#include "base/intl/s.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A paint engine that draws nothing and keeps the text of every text item it is given. It
// claims every feature, so the painter hands it text items as they are instead of emulating.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    QStringList texts;

    // QPainter starts only when this gives true; with false nothing would be drawn and no text
    // recorded.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(
        const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    { }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        // An item holds one run of one line, so a wrapped text or one in mixed fonts arrives in
        // pieces. The whole strings come from addWidgetTexts.
        texts.append(item.text());
    }
    Type type() const override { return QPaintEngine::User; }
};

// A device of a widget's size that paints through TextRecordingEngine.
class TextRecordingDevice : public QPaintDevice
{
public:
    explicit TextRecordingDevice(QSize size)
        : size_(size)
    { }

    QPaintEngine *paintEngine() const override { return &engine_; }
    QStringList texts() const { return engine_.texts; }

protected:
    // Describes a 96 dpi screen with a pixel ratio of 1, whatever the real screen is. The sizes in
    // millimetres follow from that: 960 pixels give 960 * 25.4 / 96 = 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / 96);
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt passes the ratio as an integer multiplied by this scale and divides it again, so
            // the scale alone stands for a ratio of 1.
            return int(devicePixelRatioFScale());
        default:
            break;
        }
        return 0;
    }

private:
    QSize size_;
    // Mutable because paintEngine() is const in QPaintDevice yet must hand out an engine that
    // painting changes.
    mutable TextRecordingEngine engine_;
};

QStringList paintedTexts(QWidget *root)
{
    // A widget without width or height still gets a device of at least 1 by 1 pixel, since a
    // painter needs a real area.
    TextRecordingDevice device(root->size().expandedTo(QSize(1, 1)));
    {
        // The inner block ends the painter, and with it the engine's work, before the recorded
        // texts are read.
        QPainter painter(&device);
        root->render(
            &painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return device.texts();
}

// Walks the model depth first, each row's children right after the cell they hang from. The row
// cap applies to each parent separately, not to the whole tree.
void addModelTexts(
    const QAbstractItemModel *model, const QModelIndex &parent, int depth, QStringList &out)
{
    // Enough rows for any screen of a test; the cap keeps a huge model from slowing a check.
    constexpr int kMaxRows = 2000;
    const int rows = std::min(model->rowCount(parent), kMaxRows);
    const int columns = model->columnCount(parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (const int role :
                { int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole) }) {
                const QVariant value = index.data(role);
                // Only strings and string lists count; numbers, dates, icons and roles without
                // data are passed over.
                if (value.typeId() == QMetaType::QString)
                    out << value.toString();
                else if (value.typeId() == QMetaType::QStringList)
                    out << value.toStringList();
            }
            // Children are looked up under column 0 alone, where Qt's tree models keep them. The
            // first call has depth 0 and the last recursion starts at depth 2, so at most four
            // levels are read, which also bounds a model that nests without end.
            if (column == 0 && depth < 3 && model->hasChildren(index))
                addModelTexts(model, index, depth + 1, out);
        }
    }
}

// The casts are separate tests rather than an else chain, and unset properties go in as empty
// strings, which shownTexts removes at the end.
void addWidgetTexts(QWidget *widget, QStringList &out)
{
    out << widget->windowTitle() << widget->toolTip() << widget->accessibleName()
        << widget->accessibleDescription();
    for (const QAction *action : widget->actions())
        out << action->text() << action->toolTip();
    // This is the raw text, so a rich label adds its markup, tags included, beside the words that
    // painting recorded.
    if (auto *label = qobject_cast<QLabel *>(widget))
        out << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        out << button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        out << edit->text() << edit->placeholderText();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        out << edit->toPlainText() << edit->placeholderText();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        out << edit->toPlainText() << edit->placeholderText();
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        out << group->title();
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    }
    // Starts at the view's root index, so a view set on a branch of a shared model adds only that
    // branch.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model())
        addModelTexts(view->model(), view->rootIndex(), 0, out);
}

// One list for the whole process, created at first use; every AllowedHanTexts changes it through
// this reference.
QStringList &allowedStack()
{
    static QStringList texts;
    return texts;
}

} // namespace

QStringList shownTexts(QWidget *root)
{
    QStringList texts = paintedTexts(root);
    addWidgetTexts(root, texts);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the child would show if `root` did, so a root that was never
        // shown is still read in full, while pages and widgets hidden inside it are left out.
        if (child->isVisibleTo(root))
            addWidgetTexts(child, texts);
    }
    // A null QString equals an empty one, so this drops both kinds. Repeats stay in the list.
    texts.removeAll(QString());
    return texts;
}

bool hasHan(const QString &text)
{
    // Going through UCS-4 joins surrogate pairs, so rarer Han characters outside the basic plane
    // are tested as one code point.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

QStringList textsWithHan(const QStringList &texts, const QStringList &allowed)
{
    QStringList pieces = allowed;
    pieces.removeAll(QString());
    // With "AB" and "ABC" allowed, taking "AB" out of "ABC" first would leave "C" behind and
    // report it; the longer piece must go first.
    std::stable_sort(pieces.begin(), pieces.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList found;
    for (const QString &text : texts) {
        // Works on a copy, so the report shows the full text. Each piece becomes a space, not
        // nothing, so that its neighbours cannot join into another piece: "ACDB" without "CD" is
        // "A B", which "AB" does not match.
        QString rest = text;
        for (const QString &piece : pieces)
            rest.replace(piece, QStringLiteral(" "));
        if (hasHan(rest) && !found.contains(text))
            found << text;
    }
    return found;
}

QStringList fixtureHanTexts()
{
    QStringList texts;
    // A lunar month has at most 30 days.
    for (int day = 1; day <= 30; ++day)
        texts << LunarDay::dayName(day);
    return texts;
}

AllowedHanTexts::AllowedHanTexts(QStringList texts)
    : count_(texts.size())
{
    allowedStack() << texts;
}

AllowedHanTexts::~AllowedHanTexts()
{
    QStringList &stack = allowedStack();
    // Cuts the last `count_` entries: with 3 outer texts and 2 of this scope, it removes 2 from
    // index 3. Ending an outer scope first would take the inner one's texts instead.
    stack.remove(stack.size() - count_, count_);
}

QStringList AllowedHanTexts::current()
{
    return allowedStack();
}

void expectNoHanInEnglish(QWidget *root, const QString &where)
{
    // Only the language is compared, so English of any country is checked.
    if (S::locale().language() != QLocale::English)
        return;
    const QStringList found
        = textsWithHan(shownTexts(root), fixtureHanTexts() + AllowedHanTexts::current());
    for (const QString &text : found)
        ADD_FAILURE() << "Chinese text on the English screen " << where.toStdString() << ": \""
                      << text.toStdString() << '"';
}

QString shownLabelText(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    const bool rich
        = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    // The document drops the tags and decodes entities: "<b>a</b> &amp; b" becomes "a & b".
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}
