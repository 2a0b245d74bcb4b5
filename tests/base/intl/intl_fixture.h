#pragma once

#include "base/intl/display_language.h"
#include "base/intl/s.h"

#include <QLocale>

#include <gtest/gtest.h>

// Tests that switch the display language put back the language, the holder's state and the
// default QLocale of the process when they end.
class IntlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedHolder_ = languageProvider().get(); // also loads the display language on first use
        savedLoaded_ = S::locale();
        savedDefault_ = QLocale();
    }

    void TearDown() override
    {
        languageProvider().set(savedHolder_);
        S::load(savedLoaded_);
        QLocale::setDefault(savedDefault_);
    }

    static const S &english() { return S::load(QLocale(QLocale::English)); }
    static const S &chinese() { return S::load(QLocale(QLocale::Chinese)); }

private:
    QLocale savedHolder_;
    QLocale savedLoaded_;
    QLocale savedDefault_;
};
