// The generated catalogue: its keys, the texts each language has or lacks, and exact texts.

#include "intl_fixture.h"

#include "base/bill/bill_list_summary.h"
#include "base/budget/budget_figures.h"
#include "base/cycle/repeat_task_utils.h"
#include "base/home/side_menu_rules.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/intl/count_unit.h"
#include "base/intl/message_catalog.h"
#include "base/statistics/bill_sheet_loaders.h"

#include <QRegularExpression>

#include <functional>
#include <set>
#include <string>

namespace {

using Catalogue = IntlTest;

// Every key whose English text is empty (the other language needs a piece there).
const std::set<std::string> kEmptyEnglish {
    "account_pay_date_fix_prefix",
    "account_pay_date_fix_suffix",
    "baoxiao_has_done",
    "bill_image_count_suffix",
    "budget_title_annual",
    "category_delete_option_with_category_suffix2",
    "common_day",
    "common_gong2",
    "common_hour",
    "common_minute",
    "common_month",
    "common_year",
    "currency_convert_to_base",
    "date_prefix",
    "installment_status_prepaid_suffix",
    "no_bill_data_this_year_suffix",
    "repeat_task_value_format_day",
    "repeat_task_value_format_month",
    "repeattask_end_by_date_suffix",
    "repeattast_next_time_suffix",
    "security_code_wait_suffix",
    "tag_search_add_group_suffix",
    "tag_search_add_tag_suffix",
};

// The keys without a Chinese text: the Chinese display shows their English text.
const std::set<std::string> kWithoutChinese { "repeattask_repeat_error",
    "repeattask_transefer_fee_hint", "search_page_count_prefix" };

// The keys whose Chinese text is empty: the Chinese display shows nothing for them.
const std::set<std::string> kEmptyChinese { "asset_pay_day_x_prefix", "common_money_space",
    "repeattast_next_time_prefix" };

TEST_F(Catalogue, HoldsEveryKeyOnceInAscendingOrder)
{
    const auto rows = MessageCatalog::rows();
    // The number is fixed on purpose: whoever adds or removes a key must change it here and in the
    // next line, so a key lost during generation is noticed.
    ASSERT_EQ(S::keyCount(), 1846);
    ASSERT_EQ(rows.size(), 1846u);
    // Strictly ascending neighbours prove two things at once: the rows are sorted and no key
    // appears twice. The loop starts at 1 because every row is compared with the one before it.
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_LT(rows[i - 1].key, rows[i].key) << "at " << rows[i].key;
    // "_" sorts after the digits and before the letters, so these neighbours keep this order.
    EXPECT_LT(
        MessageCatalog::indexOf("a11_calculate_add"), MessageCatalog::indexOf("a11y_add_bill_btn"));
    // After the shared "asset_" comes "_" in one key and "a" in the other. "_" is 0x5F and "a" is
    // 0x61, so the key with two underscores stands directly before asset_add.
    EXPECT_EQ(
        MessageCatalog::indexOf("asset__stat_title") + 1, MessageCatalog::indexOf("asset_add"));
    // Looking up a row's key must lead back to that row, which covers the first and last rows as
    // well as those in the middle.
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(MessageCatalog::indexOf(rows[i].key), int(i)) << rows[i].key;
}

TEST_F(Catalogue, KeysKeepTheirExactSpelling)
{
    // These spellings are the keys themselves, odd as some look. Correcting one in the catalogue
    // would break each lookup that uses it, so a rename has to fail here first.
    for (const char *key : { "tranfser", "tranfser_credit_simple", "repeattast_next_time_prefix",
             "repeattaks_end_by_date_include", "transfee_panel_close_tips", "debgloan_has_cleared",
             "asset__stat_title", "a11_calculate_substract", "title_debt_payed_amount",
             "repeattask_transefer_fee_hint", "category_mange_guide1", "export_group_advanced" })
        EXPECT_TRUE(S::contains(key)) << key;
    // The lookup is exact. It neither trims ("common_confirm " with a blank at the end) nor
    // ignores case, and it does not know the tidier spellings. The accessor asset_stat_title()
    // exists all the same, but it reads the key asset__stat_title.
    for (const char *key :
        { "transfer", "asset_stat_title", "", "common_confirm ", "COMMON_CONFIRM" })
        EXPECT_FALSE(S::contains(key)) << key;
}

TEST_F(Catalogue, EnglishIsEmptyOnlyWhereAnotherLanguageNeedsAPiece)
{
    // Collects what the catalogue really holds and compares whole sets, so a failure shows keys
    // that have become empty as well as keys that no longer are.
    std::set<std::string> empty;
    for (const MessageRow &row : MessageCatalog::rows()) {
        if (row.english.empty())
            empty.insert(std::string(row.key));
    }
    EXPECT_EQ(empty, kEmptyEnglish);
    for (const std::string &key : kEmptyEnglish) {
        const MessageRow &row = MessageCatalog::rows()[MessageCatalog::indexOf(key)];
        // An empty English text is accepted where Chinese has something to show. With both empty
        // the key would show nothing in either language.
        EXPECT_TRUE(row.hasChinese && !row.chinese.empty()) << key;
    }
}

TEST_F(Catalogue, ChineseIsMissingOrEmptyExactlyForTheKnownKeys)
{
    std::set<std::string> missing;
    std::set<std::string> empty;
    for (const MessageRow &row : MessageCatalog::rows()) {
        // Missing and empty are different states and a key falls into one of them at most:
        // hasChinese is asked first, and just a text that exists can count as empty. The display
        // treats the two differently, so they are kept in two sets.
        if (!row.hasChinese)
            missing.insert(std::string(row.key));
        else if (row.chinese.empty())
            empty.insert(std::string(row.key));
    }
    EXPECT_EQ(missing, kWithoutChinese);
    EXPECT_EQ(empty, kEmptyChinese);
}

TEST_F(Catalogue, ChineseDisplayFallsBackToEnglishOnlyForMissingTexts)
{
    // Three texts without Chinese are known; two of them are checked here word for word, before
    // the loop below applies the same rule to the whole catalogue.
    const S &s = chinese();
    EXPECT_EQ(s.repeattask_repeat_error(), QStringLiteral("Please select a recurring cycle"));
    EXPECT_EQ(s.search_page_count_prefix(), QStringLiteral("Loaded"));
    // An empty Chinese text is shown as empty, never replaced by the English one.
    EXPECT_EQ(s.common_money_space(), QString());
    EXPECT_EQ(s.asset_pay_day_x_prefix(), QString());
    EXPECT_EQ(s.repeattast_next_time_prefix(), QString());

    for (const MessageRow &row : MessageCatalog::rows()) {
        // hasChinese decides, not whether the text is empty. Testing for emptiness instead would
        // bring "Repay within " into the Chinese line for the repayment days.
        const QString expected = QString::fromUtf8(row.hasChinese ? row.chinese : row.english);
        ASSERT_EQ(s.text(row.key), expected) << row.key;
        // S::english() gives the English text whatever the display language is; here the display
        // is Chinese.
        ASSERT_EQ(S::english(row.key), QString::fromUtf8(row.english)) << row.key;
    }
    const S &e = english();
    for (const MessageRow &row : MessageCatalog::rows())
        ASSERT_EQ(e.text(row.key), QString::fromUtf8(row.english)) << row.key;
}

// One key with the accessor that should read it and its expected texts. A null text means that no
// exact wording is fixed: for English the text must then merely not be empty, for Chinese the
// accessor and the lookup must merely agree.
struct Sample
{
    const char *key;
    // A pointer to the accessor, so the table can pair it with a key of another spelling, as it
    // does for asset__stat_title and S::asset_stat_title.
    QString (S::*accessor)() const;
    const char *english;
    const char *chinese;
};

// Texts across the application, each with the text it must show in either language. The
// accessor and the lookup by key must agree with them.
const Sample kSamples[] = {
    { "common_confirm", &S::common_confirm, "Confirm", "确定" },
    { "common_cancel", &S::common_cancel, "Cancel", "取消" },
    { "tranfser", &S::tranfser, "Transfer", "转账" },
    { "zhaiwu_shoukuan", &S::zhaiwu_shoukuan, "Debt - Receive Payment", "债务-收款" },
    { "asset_type_debtloan", &S::asset_type_debtloan, "Debt & Loan", "债务" },
    { "network_error_timeout", &S::network_error_timeout, "Request failed: Connection timed out",
        "请求失败: 连接超时" },
    { "week_sunday", &S::week_sunday, "Sun", "周日" },
    { "date_yesterday", &S::date_yesterday, "Yesterday", "昨天" },
    { "date_yesterday_short", &S::date_yesterday_short, "-1 Day", "昨" },
    { "app_name", &S::app_name, "Nelvox", "纳沃" },
    { "x_year", &S::x_year, "X Year", "X年" },
    { "x_year_y_month", &S::x_year_y_month, "X-Year Y-Month", "X年Y月" },
    { "account_pay_date_xdays", &S::account_pay_date_xdays, "N days after billing date",
        "出账日后N天" },
    { "account_credit_limit_shared", &S::account_credit_limit_shared, "Limit(shared)", nullptr },
    { "clear_book_confirm_msg", &S::clear_book_confirm_msg,
        "This is a dangerous operation. Please enter the confirmation code below:",
        "这是一个危险操作，请在下方输入此确认码: " },
    { "common_colon", &S::common_colon, ": ", ": " },
    { "common_comma", &S::common_comma, ", ", "，" },
    { "title_book_col_1", &S::title_book_col_1, " 1 ", nullptr },
    { "asset_pay_day_x_prefix", &S::asset_pay_day_x_prefix, "Repay within ", "" },
    { "asset_pay_day_x_suffix", &S::asset_pay_day_x_suffix, " days", "天内还款" },
    { "asset_detail_has_installment_prefix", &S::asset_detail_has_installment_prefix, "( ",
        "(含 " },
    { "asset_detail_has_installment_suffix", &S::asset_detail_has_installment_suffix,
        " installment)", " 分期)" },
    { "asset_summary_count_1", &S::asset_summary_count_1, " assets", nullptr },
    { "common_bi", &S::common_bi, " txns", "笔" },
    { "common_gong2", &S::common_gong2, "", "共" },
    { "date_prefix", &S::date_prefix, "", "号" },
    { "category_delete_option_with_category_suffix2",
        &S::category_delete_option_with_category_suffix2, "", "】中" },
    { "register_day_suffix", &S::register_day_suffix, "days", "天" },
    { "register_day_suffix_1", &S::register_day_suffix_1, "day", "天" },
    // The profile row that shows the account signed up with, never an offer to sign up anew.
    { "register_new_account", &S::register_new_account, "Signed Up With", "注册方式" },
    { "category_move_to_level1_msg", &S::category_move_to_level1_msg,
        "Are you sure you want to change this category to level 1?", nullptr },
    { "tag_manage_tips", &S::tag_manage_tips,
        "🔔: Tags are designed to mark bills with more dimensions. Please add tags reasonably to "
        "avoid increasing the complexity.",
        nullptr },
    { "book_hide_tips_message", &S::book_hide_tips_message,
        "Can be restored on the \"Hidden Books\" page", nullptr },
    { "balance_sheet_wiki", &S::balance_sheet_wiki,
        "An accounting concept that primarily includes the 'Assets' and 'Liabilities' sections, "
        "presenting the current financial status.",
        "会计学概念，主要包含 \"资产\" 与 \"负债\" 两部分，完整呈现当前的财务情况" },
    { "bill_item_not_sync", &S::bill_item_not_sync, "[Not Synchronized]", "[未同步]" },
    // What import says to someone signed out.
    { "import_not_login_tips", &S::import_not_login_tips,
        "Unlogged-in users do not support import because the data source cannot be distinguished",
        "未登录用户不支持导入，因为无法区分数据来源" },
    { "security_code_step_1", &S::security_code_step_1, "Step 1: Enter Password",
        "第1步：请输入密码" },
    { "auth_failed_guide", &S::auth_failed_guide,
        "If you are unable to verify securely, you will not be able to access Nelvox. You can "
        "choose to log out and log back in. Security verification will be reset",
        "如果无法进行安全验证，将不能进入纳沃，可选择退出登录，"
        "然后重新登录，同时，安全验证将被重置" },
    { "installment_pre_pay_rule1", &S::installment_pre_pay_rule1,
        "1. Upon repayment, the installment plan will be marked as terminated, and no further "
        "billing for the remaining periods will occur.",
        "1. 还款后，分期将标记为终止，剩余期数将不再进行出账" },
    { "tag_option_delete_tag_message", &S::tag_option_delete_tag_message,
        "Are you sure you want to delete this tag? This tag will be removed from all bills and "
        "cannot "
        "be restored.\n\nIf you do not want to use this tag, it is recommended to use the "
        "\"Archive\" "
        "action. This label will no longer appear in the selection list.",
        "删除标签是一个危险操作，将无法再使用此标签，同时，已经添加了此标签的账单，也将去除此标签（"
        "账单"
        "不会被删除）。\n\n如果你不想使用此标签，建议使用【归档】操作，以后将不会出现在选择列表"
        "。" },
    { "asset_submit_diff_has_unsync_data", &S::asset_submit_diff_has_unsync_data,
        "Unsynced bills found. Please sync before modifying asset amount:\n\nOn the Nelvox App "
        "homepage, manually pull down to refresh and resync bills.",
        nullptr },
    { "register_by_bind_not_supported_3", &S::register_by_bind_not_supported_3,
        "\nAccounts registered always can log-in.", nullptr },
    { "currency_converting", &S::currency_converting, "Converting...", "转换中..." },
    { "export_group_advanced", &S::export_group_advanced, "Advanced options", "高级选项" },
    { "asset__stat_title", &S::asset_stat_title, nullptr, nullptr },
    // The stored-value account kind, named as the service's type list names it.
    { "asset_type_recharge", &S::asset_type_recharge, "Stored Value", "充值" },
    { "card_manage_guide", &S::card_manage_guide, "What are cards?", "什么是卡片备份？" },
};

TEST_F(Catalogue, SampleTextsAreExactInBothLanguages)
{
    for (const Sample &sample : kSamples) {
        SCOPED_TRACE(sample.key);
        // Fetched again in every turn, because chinese() further down switches the display
        // language.
        const S &e = english();
        const QString en = (e.*sample.accessor)();
        // The accessor, the lookup in the current language and the fixed English lookup must give
        // one text. An accessor tied to a neighbouring key would fail here even if its sample had
        // no expected text.
        EXPECT_EQ(en, e.text(sample.key));
        EXPECT_EQ(en, S::english(sample.key));
        if (sample.english) {
            EXPECT_EQ(en, QString::fromUtf8(sample.english));
        } else {
            EXPECT_FALSE(en.isEmpty());
        }

        const S &z = chinese();
        const QString zh = (z.*sample.accessor)();
        EXPECT_EQ(zh, z.text(sample.key));
        // Asked once more under the Chinese display: the English lookup must not follow the
        // language.
        EXPECT_EQ(S::english(sample.key), en);
        // An empty string is still an expected text and is compared; asset_pay_day_x_prefix
        // expects "" in Chinese. Just a null pointer skips the comparison.
        if (sample.chinese) {
            EXPECT_EQ(zh, QString::fromUtf8(sample.chinese));
        }
    }
}

TEST_F(Catalogue, JoinedPiecesAreThePlainConcatenation)
{
    // The application builds such sentences as prefix, number, suffix with nothing in between, so
    // the blanks must be part of the pieces. "Repay within " and " days" around "5" read
    // correctly; without their blanks they would give "Repay within5days".
    const S &e = english();
    EXPECT_EQ(
        e.card_owner_too_long_prefix() + QStringLiteral("32") + e.card_owner_too_long_suffix(),
        QStringLiteral("Holder's name cannot exceed 32 characters"));
    EXPECT_EQ(e.asset_pay_day_x_prefix() + QStringLiteral("5") + e.asset_pay_day_x_suffix(),
        QStringLiteral("Repay within 5 days"));

    // The same joins work in Chinese, although the words stand elsewhere: the prefix is empty and
    // the suffix "天内还款" carries the whole meaning after the number.
    const S &z = chinese();
    EXPECT_EQ(z.asset_pay_day_x_prefix() + QStringLiteral("5") + z.asset_pay_day_x_suffix(),
        QStringLiteral("5天内还款"));
    // common_gong2 is the opposite case, a piece that is empty in English and needed in Chinese,
    // where it opens the count "共12笔".
    EXPECT_EQ(z.common_gong2() + QStringLiteral("12") + z.common_bi(), QStringLiteral("共12笔"));
    // Prefix and space are both empty in Chinese, so the line starts directly with the date and
    // the suffix says the rest.
    EXPECT_EQ(z.repeattast_next_time_prefix() + z.common_money_space()
            + QStringLiteral("2024-05-01") + z.repeattast_next_time_suffix(),
        QStringLiteral("2024-05-01将再次执行"));
}

// The unit pieces that stand after a number of the code's, each with its singular: English says
// "1 txn" and "2 txns", Chinese has one form.
struct CountUnit
{
    // The key used for counts such as 0, 2 or 24.
    const char *many;
    // The key used when the count is 1 or -1, as countUnit() chooses.
    const char *one;
    bool bringsBlank; // the English piece opens with a blank (the code glues it to the number or
                      // trims it)
};

// A new unit piece needs a row with both keys and the right blank flag. The singular key mostly
// adds "_one" to the plural one, but register_day_suffix pairs with register_day_suffix_1, while
// the "_1" in asset_summary_count_1 is part of the plural key itself.
const CountUnit kCountUnits[] = {
    { "common_bi", "common_bi_one", true },
    { "common_tiao", "common_tiao_one", true },
    { "budget_count_suffix", "budget_count_suffix_one", true },
    { "asset_summary_count_1", "asset_summary_count_1_one", true },
    { "asset_summary_count_2", "asset_summary_count_2_one", true },
    { "asset_pay_day_x_suffix", "asset_pay_day_x_suffix_one", true },
    { "account_pay_date_xdays_suffix", "account_pay_date_xdays_suffix_one", true },
    { "category_submit_batch_confirm_suffix", "category_submit_batch_confirm_suffix_one", true },
    { "share_card_reg_start_suffix", "share_card_reg_start_suffix_one", true },
    { "register_day_suffix", "register_day_suffix_1", false },
    { "search_page_count_suffix", "search_page_count_suffix_one", false },
    { "debtloan_summary_suffix", "debtloan_summary_suffix_one", false },
    { "installment_status_count_2", "installment_status_count_2_one", true },
    { "installment_status_count_3", "installment_status_count_3_one", true },
    { "delete_bill_msg_with_refund_suffix", "delete_bill_msg_with_refund_suffix_one", false },
    { "delete_bill_msg_with_baoxiao_suffix", "delete_bill_msg_with_baoxiao_suffix_one", false },
    { "repeattask_end_by_count_suffix", "repeattask_end_by_count_suffix_one", true },
    { "repeattask_repeat_bystep_suffix", "repeattask_repeat_bystep_suffix_one", false },
    { "category_delete_count_suffix", "category_delete_count_suffix_one", true },
    { "import_preview_bill_count_suffix", "import_preview_bill_count_suffix_one", false },
};

// Pieces glued to a number of the code's without a blank between: the English piece brings it.
const char *const kBeforeNumber[] = { "alert_name_to_large_x_prefix", "card_owner_too_long_prefix",
    "card_remark_too_long_prefix", "asset_pay_day_x_prefix", "account_pay_date_xdays_prefix",
    "category_submit_batch_confirm_prefix" };
// These also follow a number but have no singular listed, so just their opening blank is checked:
// "32" and " characters" make "32 characters".
const char *const kAfterNumber[] = { "alert_name_to_large_x_suffix", "card_owner_too_long_suffix",
    "card_remark_too_long_suffix" };

TEST_F(Catalogue, EnglishKeepsNumbersApartFromWordsAndUsesAsciiPunctuation)
{
    // A digit touches a letter only in an ordinal ("31st"), a colon after a word is followed by
    // a blank, no blank stands before a question mark, an exclamation mark, a comma, a
    // semicolon, a colon or a full stop; no full-width or CJK punctuation.
    const QRegularExpression runTogether(
        QStringLiteral(R"(\d(?!(?:st|nd|rd|th)\b)\p{L}|\p{L}\d|[\p{L}.]:[\p{L}\d]|\s[?!,;:.])"));
    // The ranges are the CJK symbols and punctuation block and the half-width and full-width forms
    // block, so a full-width comma or bracket copied over from a Chinese text is caught.
    const QRegularExpression fullWidth(QStringLiteral("[\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
    for (const MessageRow &row : MessageCatalog::rows()) {
        const QString en = QString::fromUtf8(row.english);
        // "5days" and "day5" match, as do "Left:470" and "done ?". "31st" passes through the
        // lookahead, and "12:30" passes because a digit stands before the colon. These checks do
        // not stop at the first hit, so one run lists every text that breaks the rule.
        EXPECT_FALSE(runTogether.match(en).hasMatch()) << row.key << ": " << en.toStdString();
        EXPECT_FALSE(fullWidth.match(en).hasMatch()) << row.key << ": " << en.toStdString();
    }

    // The colon the code puts between a label and its value ("Left: 470.00").
    EXPECT_EQ(S::english("common_label_colon"), QStringLiteral(": "));
    // A prefix must end with a blank, a suffix must open with one. The number itself is inserted
    // bare, so a piece that loses its blank runs into the digits.
    for (const char *key : kBeforeNumber)
        EXPECT_TRUE(S::english(key).endsWith(u' ')) << key;
    for (const char *key : kAfterNumber)
        EXPECT_TRUE(S::english(key).startsWith(u' ')) << key;
    const S &z = chinese();
    for (const CountUnit &unit : kCountUnits) {
        SCOPED_TRACE(unit.many);
        // Fatal, because the comparisons below would otherwise run on the null text that an
        // unknown key gives.
        ASSERT_TRUE(S::contains(unit.one));
        const QString many = S::english(unit.many);
        const QString one = S::english(unit.one);
        // Equal texts would mean that the singular was copied from the plural, and a count of 1
        // would read "1 txns".
        EXPECT_NE(many, one);
        // The flag is checked both ways. " txns" must open with a blank, while "days" must not:
        // its line "Have used for 3 days" gets the blank elsewhere, and a second one would leave a
        // gap.
        EXPECT_EQ(many.startsWith(u' '), unit.bringsBlank);
        EXPECT_EQ(one.startsWith(u' '), unit.bringsBlank);
        EXPECT_EQ(z.text(unit.one), z.text(unit.many)); // Chinese has one form
    }
}

TEST_F(Catalogue, CountsReadAsWordsInEnglishAndStayAsTheyWereInChinese)
{
    ImportPack pack;
    // The file's name is read from the pack's info, so info is set before the name.
    pack.info = ImportPackInfo {};
    pack.info->name = QStringLiteral("small.csv");
    // The two ends differ in nothing but their count, so any difference between their texts comes
    // from the choice of singular or plural.
    RepeatEnd once;
    once.count = 1;
    RepeatEnd five;
    five.count = 5;
    struct Line
    {
        // A function instead of a finished text: the text has to be built after the language has
        // been switched. Built while the table is filled, it would keep the language of that
        // moment.
        std::function<QString()> make;
        const char *english;
        const char *chinese;
    };
    // The budget figures follow from the inputs: 500 less 30 leaves 470.00, and 530 against 500
    // exceeds by 30.00. The daily average 31.33 is passed in, and without it the part after "|" is
    // left out. The Chinese counts have one form for 1 and 24, and brackets and colons change with
    // the language too.
    const Line lines[] = {
        { [] { return billListCountText(1); }, "1 txn ", "共1笔 " },
        { [] { return billListCountText(24); }, "24 txns ", "共24笔 " },
        { [] { return side_menu::registerDayLine(1); }, "Have used for 1 day", "已使用 1 天" },
        { [] { return side_menu::registerDayLine(3); }, "Have used for 3 days", "已使用 3 天" },
        { [&] { return ImportListPresenter::fileLine(pack); }, "File: small.csv",
            "文件：small.csv" },
        { [] { return bill_sheets::countedTitle(QStringLiteral("X"), 6, 5); }, "X (6)", "X（6）" },
        { [&] { return getRepeatEnd(once); }, "End after 1 execution.", "执行 1 次后结束" },
        { [&] { return getRepeatEnd(five); }, "End after 5 executions.", "执行 5 次后结束" },
        { [] { return budgetStatusText(BudgetProgress::of(30, 500), 31.33); },
            "Left: 470.00 | Remaining Average: 31.33", "剩余:470.00 | 剩余日均:31.33" },
        { [] { return budgetStatusText(BudgetProgress::of(530, 500), std::nullopt); },
            "Exceeded: 30.00", "超支:30.00" },
        { [] { return budgetTotalText(BudgetProgress::of(30, 500)); }, "Total: 500.00",
            "总额:500.00" },
    };
    for (const Line &line : lines) {
        // Called for its effect: it makes English the current language, which the functions under
        // test read for themselves. chinese() below does the same for the second half.
        english();
        EXPECT_EQ(line.make(), QString::fromUtf8(line.english));
        chinese();
        EXPECT_EQ(line.make(), QString::fromUtf8(line.chinese));
    }
    const QString days = QStringLiteral("days");
    const QString day = QStringLiteral("day");
    // The sign does not matter: -1 takes the singular as 1 does. Zero takes the plural, as in "0
    // days".
    EXPECT_EQ(countUnit(-1, days, day), day);
    EXPECT_EQ(countUnit(0, days, day), days);
}

// A tip that tells the user to use a control names it as the control itself is labelled.
TEST_F(Catalogue, TipsNameTheControlsTheyPointAt)
{
    // Each row ties a tip to the label of the control it mentions. A new tip that names a control
    // needs its own row here, or a later change of the label would leave the tip pointing at a
    // name that is no longer on screen.
    const struct
    {
        const char *tip;
        QString (S::*tipText)() const;
        QString (S::*controlText)() const;
    } cases[] = {
        { "transfer_huankuan_tips", &S::transfer_huankuan_tips, &S::transfer_mark_as_huankuan },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        // The label must appear in the tip letter for letter, in English and in Chinese, so the
        // two texts have to be changed together. On failure the tip's full text is printed.
        for (const S *s : { &english(), &chinese() })
            EXPECT_TRUE((s->*c.tipText)().contains((s->*c.controlText)()))
                << (s->*c.tipText)().toStdString();
    }
}

TEST_F(Catalogue, UnknownKeysGiveNoText)
{
    const S &s = english();
    // isNull() asks for more than isEmpty(): an unknown key must give a null string, and an empty
    // but non-null one would fail here.
    EXPECT_TRUE(s.text("no_such_key").isNull());
    EXPECT_TRUE(S::english("no_such_key").isNull());
    EXPECT_TRUE(s.text("").isNull());
    // A known key with one more character is unknown. The lookup does not accept a key that merely
    // begins like the one asked for.
    EXPECT_TRUE(s.text("zhaiwu_shoukuan_").isNull());
    // Two keys that do exist, as a counter-check: a lookup that returned null for everything would
    // pass the lines above and fail here.
    EXPECT_EQ(s.text("a11_calculate_add"), QStringLiteral("Add"));
    EXPECT_EQ(s.text("zhaiwu_shoukuan"), QStringLiteral("Debt - Receive Payment"));
}

} // namespace
