/*
 * Checks that the language code stored under AppLanguage::kKey decides both the provider's locale
 * and the texts of S, at init, on a choice and after the settings are reopened.
 */
#include "base/config/app_language.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

TEST(AppLanguage, StoredChoiceDecidesTheDisplayLanguage)
{
    TempSettings settings;
    KV::saveSysString(QLatin1String(AppLanguage::kKey), QStringLiteral("en"));
    AppLanguage::init();
    EXPECT_EQ(languageProvider().get().language(), QLocale::English);
    EXPECT_EQ(S::current().common_confirm(), QStringLiteral("Confirm"));

    // Only the language is stored: the Taiwan locale is written as "zh".
    AppLanguage::choose(QLocale(QLocale::Chinese, QLocale::Taiwan));
    EXPECT_EQ(KV::getSysString(QLatin1String(AppLanguage::kKey)), QStringLiteral("zh"));
    EXPECT_EQ(S::current().common_confirm(), QStringLiteral("确定")) << "switched at once";

    settings.reopen();
    // Puts the provider back to English, so only a fresh read of the stored code can make it
    // Chinese again.
    languageProvider().set(QLocale(QLocale::English));
    AppLanguage::init();
    EXPECT_EQ(languageProvider().get(), QLocale(QLocale::Chinese)) << "the choice survives";
    EXPECT_EQ(AppLanguage::stored(), QStringLiteral("zh"));
}
