#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// Icons of the application, drawn from the Material Icons font by ligature name, so they are
// crisp at every size and scale and take any colour. Each picture the views ask for maps to
// the glyph that fits through the names below; use them rather than literal ligatures.
class Icons
{
public:
    // Ligatures of the glyphs the shell and the view kit use.
    static inline const QString kBack = QStringLiteral("arrow_back");
    static inline const QString kClose = QStringLiteral("close");
    static inline const QString kRefresh = QStringLiteral("refresh");
    static inline const QString kAdd = QStringLiteral("add");
    static inline const QString kMore = QStringLiteral("more_vert");
    static inline const QString kSettings = QStringLiteral("settings");
    static inline const QString kSearch = QStringLiteral("search");
    static inline const QString kHome = QStringLiteral("home");
    static inline const QString kBook = QStringLiteral("menu_book");
    static inline const QString kWallet = QStringLiteral("account_balance_wallet");
    static inline const QString kChart = QStringLiteral("insert_chart");
    static inline const QString kCalendar = QStringLiteral("calendar_today");
    static inline const QString kReceipt = QStringLiteral("receipt_long");
    static inline const QString kInfo = QStringLiteral("info_outline");
    static inline const QString kCheck = QStringLiteral("check");
    static inline const QString kChevronRight = QStringLiteral("chevron_right");
    static inline const QString kChevronLeft = QStringLiteral("chevron_left");
    static inline const QString kEdit = QStringLiteral("edit");
    static inline const QString kDelete = QStringLiteral("delete_outline");
    static inline const QString kCheckCircle = QStringLiteral("check_circle");
    static inline const QString kChevronDown = QStringLiteral("expand_more");
    static inline const QString kClearFilled = QStringLiteral("cancel");
    // The app lock: its picture, the biometric key, the code's delete key, help, the error
    // picture of the forgotten-code sheet, and the places of the code display.
    static inline const QString kSecurity = QStringLiteral("lock_outline");
    static inline const QString kFaceId = QStringLiteral("face");
    // The lock modes of the settings' security row: biometrics and the numeric code.
    static inline const QString kFingerprint = QStringLiteral("fingerprint");
    static inline const QString kPassword = QStringLiteral("password");
    static inline const QString kBackspace = QStringLiteral("backspace");
    static inline const QString kHelp = QStringLiteral("help_outline");
    static inline const QString kError = QStringLiteral("error_outline");
    static inline const QString kCircle = QStringLiteral("radio_button_unchecked");
    // Currencies and their exchange rates.
    static inline const QString kCurrency = QStringLiteral("currency_exchange");
    static inline const QString kVisibilityOff = QStringLiteral("visibility_off");
    // The statistics filter button of phone layouts.
    static inline const QString kFilter = QStringLiteral("filter_list");
    // Categories: the entry of the category pages, the badge of a parent with sub-categories,
    // the "add sub-category" cell and the handle that drags a row into a new place.
    static inline const QString kCategory = QStringLiteral("category");
    static inline const QString kCategoryMore = QStringLiteral("more_horiz");
    static inline const QString kAddCircle = QStringLiteral("add_circle_outline");
    static inline const QString kDragHandle = QStringLiteral("drag_handle");
    static inline const QString kTag = QStringLiteral("sell");
    static inline const QString kNewFolder = QStringLiteral("create_new_folder");
    // Image attachments: the picture of the add tile, the crop page's done action and the mark
    // of a failed upload.
    static inline const QString kImage = QStringLiteral("image");
    static inline const QString kDone = QStringLiteral("done");
    static inline const QString kPriorityHigh = QStringLiteral("priority_high");
    // Accounts: the grace-period entry, the account picker's display modes, its no-account
    // entry and the add-account block.
    static inline const QString kEventAvailable = QStringLiteral("event_available");
    static inline const QString kGridView = QStringLiteral("grid_view");
    static inline const QString kListView = QStringLiteral("view_list");
    static inline const QString kBlock = QStringLiteral("block");
    static inline const QString kInbox = QStringLiteral("inbox");
    static inline const QString kBank = QStringLiteral("account_balance");
    // The kinds of account, drawn while an account (or a type) has no picture of its own: funds,
    // credit cards, stored-value cards, investments, debts and loans.
    static inline const QString kFunds = QStringLiteral("account_balance_wallet");
    static inline const QString kCreditCard = QStringLiteral("credit_card");
    static inline const QString kStoredValue = QStringLiteral("card_membership");
    static inline const QString kInvestment = QStringLiteral("trending_up");
    static inline const QString kDebt = QStringLiteral("call_received");
    static inline const QString kLoan = QStringLiteral("call_made");
    // Statistics: the chart cards' mode button (bars, lines).
    static inline const QString kBarChart = QStringLiteral("bar_chart");
    static inline const QString kLineChart = QStringLiteral("stacked_line_chart");
    // The sort action and the statistics action of the bill sheets; the expander of the
    // statistics overview.
    static inline const QString kSort = QStringLiteral("sort");
    static inline const QString kDataUsage = QStringLiteral("data_usage");
    static inline const QString kChevronUp = QStringLiteral("expand_less");
    // The rise and fall of the month-end balances; the drop-down mark of the period bar's title.
    static inline const QString kArrowUpward = QStringLiteral("arrow_upward");
    static inline const QString kArrowDownward = QStringLiteral("arrow_downward");
    static inline const QString kArrowDropDown = QStringLiteral("arrow_drop_down");
    // The dot of a bulleted line (a filled circle two thirds as wide as its box).
    static inline const QString kDot = QStringLiteral("fiber_manual_record");

    // Loads the icon font compiled into the program (once); false only when it cannot be read,
    // in which case icons draw nothing rather than their names.
    static bool load();
    static bool available();

    // The icon font at `pixelSize` logical pixels.
    static QFont font(int pixelSize);
    // Draws the glyph `name` centred in `rect`, as large as the rectangle's shorter side.
    static void paint(
        QPainter *painter, const QRectF &rect, const QString &name, const QColor &color);
    // A scalable icon of the glyph; disabled icons use `disabledColor` when it is valid, else
    // `color` at 38 % opacity.
    static QIcon icon(const QString &name, const QColor &color, const QColor &disabledColor = {});
};
