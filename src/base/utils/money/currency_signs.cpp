/*
 * Finds the display sign for a currency code and decides whether a sign is shown at all. The
 * constant array is loaded once into a hash, which signOf searches without looking at the switch.
 * The getters ask MoneySettings::current() first and then go through signOf. The common sign is
 * the exception: its first answer is kept, so resetBaseCurrency has to run after the switch or the
 * base currency changes, or the old sign stays in use.
 */
#include "base/utils/money/currency_signs.h"

#include "base/utils/money/money_settings.h"

#include <QHash>

#include <iterator>

namespace {

// Plain pointers to UTF-16 literals let the array be constexpr. The literals end in a zero, which
// fromUtf16 needs because it is given no length.
struct SignEntry
{
    const char16_t *code;
    const char16_t *sign;
};

// ISO 4217 code to display sign.
constexpr SignEntry kSigns[] = {
    { u"USD", u"$" },
    { u"AUD", u"A$" },
    { u"BRL", u"R$" },
    { u"CAD", u"C$" },
    { u"CHF", u"Fr" },
    { u"CLP", u"CLP$" },
    { u"CNY", u"¥" },
    { u"CZK", u"Kč" },
    { u"DKK", u"kr" },
    { u"EUR", u"€" },
    { u"GBP", u"£" },
    { u"HKD", u"HK$" },
    { u"MOP", u"MOP$" },
    { u"HUF", u"Ft" },
    { u"IDR", u"Rp" },
    { u"ILS", u"₪" },
    { u"INR", u"₹" },
    { u"JPY", u"J¥" },
    { u"KRW", u"₩" },
    { u"MXN", u"Mex$" },
    { u"MYR", u"RM" },
    { u"NOK", u"kr" },
    { u"NZD", u"NZ$" },
    { u"PHP", u"₱" },
    { u"PKR", u"₨" },
    { u"PLN", u"zł" },
    { u"RUB", u"₽" },
    { u"SEK", u"kr" },
    { u"SGD", u"S$" },
    { u"THB", u"฿" },
    { u"TRY", u"₺" },
    { u"TWD", u"NT$" },
    { u"ZAR", u"R" },
    { u"AED", u"د.إ" },
    { u"BGN", u"лв" },
    { u"HRK", u"kn" },
    { u"MUR", u"₨" },
    { u"RON", u"L" },
    { u"ISK", u"kr" },
    { u"NGN", u"₦" },
    { u"COP", u"COP$" },
    { u"ARS", u"ARS$" },
    { u"PEN", u"S/" },
    { u"VND", u"₫" },
    { u"UAH", u"₴" },
    { u"BOB", u"Bs." },
    { u"ALL", u"L" },
    { u"AMD", u"֏" },
    { u"AZN", u"₼" },
    { u"BAM", u"KM" },
    { u"BDT", u"৳" },
    { u"BHD", u".د.ب" },
    { u"BMD", u"BD$" },
    { u"BYN", u"Br" },
    { u"CRC", u"₡" },
    { u"CUP", u"$MN" },
    { u"DOP", u"RD$" },
    { u"DZD", u"د.ج" },
    { u"EGP", u"E£" },
    { u"GEL", u"₾" },
    { u"GHS", u"₵" },
    { u"GTQ", u"Q" },
    { u"HNL", u"L" },
    { u"IQD", u"ع.د" },
    { u"IRR", u"﷼" },
    { u"JMD", u"J$" },
    { u"JOD", u"د.ا" },
    { u"KES", u"Sh" },
    { u"KGS", u"с" },
    { u"KHR", u"៛" },
    { u"KWD", u"د.ك" },
    { u"KZT", u"₸" },
    { u"LBP", u"ل.ل" },
    { u"LKR", u"Rs" },
    { u"MAD", u"د.م." },
    { u"MDL", u"L" },
    { u"MKD", u"ден" },
    { u"MMK", u"Ks" },
    { u"MNT", u"₮" },
    { u"NAD", u"N$" },
    { u"NIO", u"C$" },
    { u"NPR", u"N₨" },
    { u"OMR", u"ر.ع." },
    { u"PAB", u"B/." },
    { u"QAR", u"ر.ق" },
    { u"RSD", u"дин." },
    { u"SAR", u"ر.س" },
    { u"SSP", u"SS£" },
    { u"TND", u"د.ت" },
    { u"TTD", u"TT$" },
    { u"UGX", u"Sh" },
    { u"UYU", u"$U" },
    { u"UZS", u"so'm" },
    { u"VES", u"Bs." },
    { u"AFN", u"؋" },
    { u"AOA", u"Kz" },
    { u"BBD", u"Bds$" },
    { u"BIF", u"FBu" },
    { u"BND", u"B$" },
    { u"BSD", u"B$" },
    { u"BTN", u"Nu." },
    { u"BWP", u"P" },
    { u"CDF", u"FC" },
    { u"CVE", u"Esc" },
    { u"DJF", u"Fdj" },
    { u"ERN", u"Nfk" },
    { u"ETB", u"Br" },
    { u"BZD", u"BZ$" },
    { u"FJD", u"FJ$" },
    { u"GMD", u"D" },
    { u"PGK", u"PGK" },
    { u"GYD", u"G$" },
    { u"HTG", u"G" },
    { u"KMF", u"Com.F." },
    { u"KYD", u"CI$" },
    { u"LAK", u"₭" },
    { u"LRD", u"L$" },
    { u"LSL", u"M" },
    { u"LYD", u"LD" },
    { u"MRU", u"UM" },
    { u"MVR", u"Rf" },
    { u"MWK", u"MWK" },
    { u"MZN", u"MT" },
    { u"PYG", u"₲" },
    { u"RWF", u"FRw" },
    { u"SBD", u"SI$" },
    { u"SDG", u"£SD" },
    { u"SLE", u"Le" },
    { u"SLL", u"Le" },
    { u"SOS", u"Sh.So." },
    { u"SRD", u"SRD" },
    { u"SYP", u"£S" },
    { u"SZL", u"L" },
    { u"TMT", u"T" },
    { u"TOP", u"T$" },
    { u"TVD", u"TV$" },
    { u"VUV", u"VT" },
    { u"TZS", u"Tsh" },
    { u"WST", u"WS$" },
    { u"YER", u"YRL" },
    { u"ZMW", u"K" },
    { u"ZWD", u"Z$" },
    { u"ZWL", u"Z$" },
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// If a code were listed twice, insert would keep the later sign and tableSize would count the code
// once.
const QHash<QString, QString> &signTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> map;
        map.reserve(static_cast<qsizetype>(std::size(kSigns)));
        for (const SignEntry &entry : kSigns)
            map.insert(QString::fromUtf16(entry.code), QString::fromUtf16(entry.sign));
        return map;
    }();
    return table;
}

// No value means "not worked out yet", while an empty text is a finished answer (one currency).
// Keep the two apart, or the sign would be worked out again on every call.
std::optional<QString> &commonSign()
{
    static std::optional<QString> sign;
    return sign;
}

QString workOutCommonSign()
{
    const MoneySettings &settings = MoneySettings::current();
    if (!settings.isMultiCurrencyOpen())
        return QString();
    return CurrencySigns::signOf(settings.getBaseCurrency());
}

} // namespace

QString CurrencySigns::signOf(const QString &code)
{
    const auto &table = signTable();
    // The match is exact and adds nothing to the table: "USD" gives "$", while "usd" or an empty
    // code gives "¤".
    const auto it = table.constFind(code);
    return it == table.constEnd() ? QStringLiteral("¤") : it.value();
}

int CurrencySigns::tableSize()
{
    return static_cast<int>(signTable().size());
}

QString CurrencySigns::getCurrencySign(const QString &code)
{
    const MoneySettings &settings = MoneySettings::current();
    // The switch is tested before the code, so even an explicit "USD" gives the empty text while
    // one currency is on.
    if (!settings.isMultiCurrencyOpen())
        return QString();
    return signOf(code.isEmpty() ? settings.getBaseCurrency() : code);
}

QString CurrencySigns::getBaseCurrencySign(const std::optional<QString> &defValue)
{
    const MoneySettings &settings = MoneySettings::current();
    if (settings.isMultiCurrencyOpen())
        return signOf(settings.getBaseCurrency());
    // The default counts only with the switch off. With it on, a base currency the table lacks
    // gives "¤", not the default.
    return defValue.value_or(QString());
}

QString CurrencySigns::getCommonCurrencySign()
{
    std::optional<QString> &sign = commonSign();
    // Tests whether a value is present, not whether the text is empty.
    if (!sign)
        sign = workOutCommonSign();
    return *sign;
}

void CurrencySigns::resetBaseCurrency()
{
    // Reads the settings at once, so the new values must already be visible through
    // MoneySettings::current() when this is called.
    commonSign() = workOutCommonSign();
}
